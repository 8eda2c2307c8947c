// Formatting a whole project: many files and directories at once (-i, --check,
// --diff), each file formatted by a worker process that runs the program's
// entry on it; the unified diff of a file's change; and the project settings
// kept in a ".pasindent" file of the tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "args/args.h"

// ------------------------------------------------------------ many files

struct ProjectRequest {
    std::vector<std::string> paths;    // files and directories, as typed
    std::vector<std::string> fileArgs; // the options each file's run repeats
};

// Formats every file that the paths name and every Pascal file in the
// directories they name, as runOptions ask (-i, --check, --diff, -j), and
// returns the run's status: 0 when every file formatted (and, with --check,
// none would change), otherwise the highest status of any file; with
// --check, files the formatter refuses (status 1) count for nothing.
int formatProject(const ProjectRequest& request);

// True for the names the walk takes: *.pas *.pp *.p *.inc *.dpr *.lpr, in any
// letter case.
bool isPascalFileName(std::string_view name);

// The files a walk over these paths takes, in order: a named file as it is,
// a directory's Pascal files by name, its subdirectories too, except hidden
// ones; symbolic links inside a directory are not followed. A path that cannot
// be walked is reported in `problems` as "pasindent: NAME: REASON".
struct WalkResult {
    std::vector<std::string> files;
    std::vector<std::string> problems;
};
WalkResult walkPaths(const std::vector<std::string>& paths);

// ------------------------------------------------------------ differences

// A unified diff from before to after with 3 lines of context, headed
// "--- a/NAME" and "+++ b/NAME" (quoted, or ended by a tab, where the name
// needs it); empty when they are the same.
std::string unifiedDiff(const std::string& name, std::string_view before, std::string_view after);

// ------------------------------------------------------------ settings

struct SettingsOption {
    std::string text; // a classic option as on the command line: "/VERSION:3"
    int64_t line;
};

struct ProjectSettings {
    std::string file; // the settings file read; empty when none
    bool extended = false;
    bool noVerify = false;
    std::vector<SettingsOption> classicOptions;
    std::vector<std::string> includeDirs;    // --include-dir=DIR, as written
    std::vector<std::string> directiveLists; // one directive each: "[A8]", "[W1,100]"
};

// The settings file that holds for a source at `place` (a path; empty for
// standard input, which stands in the current directory): ".pasindent" in the
// source's directory or the nearest parent directory, up to the file system's
// root or the first directory that holds ".git". Empty when there is none.
std::string findSettingsFile(const std::string& place);

// Reads the text of a settings file. On the first line it does not understand
// it returns false with error "LINE: WHAT".
bool parseSettings(std::string_view text, ProjectSettings& settings, std::string& error);

// The settings for a source at `place`, as the long options say (--no-config,
// --config FILE) or looked up: their long options go into runOptions, their
// classic options into optionTable beneath the command line's (an entry that
// the command line gave keeps its value). Returns the default directive
// lists. A settings file that cannot be read ends the run with status 3, a
// line not understood with status 2.
std::vector<std::string> useProjectSettings(const std::string& place, ArgEntry* optionTable,
                                            int16_t optionCount);

// ------------------------------------------------------------ the pieces

// What a project form does with each file; copied before the first file's run,
// which resets runOptions.
struct ProjectMode {
    bool inPlace;
    bool check;
    bool diff;
};

// What became of one file.
struct FileOutcome {
    int status = 0;       // the file's run: 0 formatted, else why not
    bool changed = false; // its result differs from it
    std::string errors;   // for standard error, each line naming the file
    std::string diff;     // with --diff: the change
};

// Formats one file in this process (a worker's job).
FileOutcome formatOneFile(const std::string& name, const ProjectMode& mode,
                          const std::vector<std::string>& fileArgs);
// An outcome as the worker sends it, and back: decodeOutcome takes a whole
// outcome off the front of inbox (1), finds it incomplete (0) or malformed (-1).
std::string encodeOutcome(const FileOutcome& outcome);
// The lines of text, each with its line end (the last one may have none).
std::vector<std::string> linesOf(const std::string& text);
int decodeOutcome(std::string& inbox, FileOutcome& outcome);
