// The long options beyond the classic command line ("--name", "-i", "-j N"),
// read before the classic reader sees the arguments, so that its messages and
// results stay as they are when none is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    bool verify;   // compare the result's symbols with the source's before it is kept
    bool extended; // lay out the wider Pascal of real code
    // The project forms: many files and directories at once.
    bool inPlace; // -i, --in-place: replace each file by its result
    bool check;   // --check: name the files whose result differs
    bool diff;    // --diff: show each difference as a unified diff
    int32_t jobs; // -j N: files formatted side by side; 0 means one per processor
    // Project settings.
    bool noConfig;          // --no-config: no settings file is read
    std::string configFile; // --config FILE: this settings file for every source
    // --stdin-name NAME: the source comes on standard input and is taken for
    // NAME when settings are looked up; its result is held back until the run
    // has succeeded.
    bool stdinNameGiven;
    std::string stdinName;
    // --include-dir DIR, -I DIR: where the files a source includes are looked
    // for after the directories the compiler searches first, in their order.
    std::vector<std::string> includeDirs;
    std::string error; // the first long option given wrongly, as a message
};
extern RunOptions runOptions;

// Resets runOptions and takes the long options it knows out of args (only those
// before "--"). Anything else is left for the classic reader.
void takeLongOptions(std::vector<std::string>& args);

// Ends the run with the usage status when a long option was given wrongly or
// together with one it cannot go with.
void checkLongOptions();

// True when -i, --check or --diff asks for the project form.
bool projectFormWanted();

// The long options that one file's run of a project form repeats: those that
// change how a source is read and formatted.
std::vector<std::string> perFileLongOptions();
