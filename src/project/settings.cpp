// Project settings: a ".pasindent" file found beside a source or above it. A
// line holds options as on the command line ("--extended", "/VERSION:3"), or a
// default directive list ("[A8,G1]"); "#" begins a comment line.
#include <string>
#include <string_view>
#include <vector>

#include "args/args.h"
#include "args/options.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "project/project.h"

namespace {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A line without the blanks around it (and a CR before its LF).
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    return line;
}

// Reads a directive list one directive at a time; each is put out on its own
// in a plain form ("[W1,100]"), so that one directive never swallows the next
// as it may inside a comment.
struct ListReader {
    std::string_view text;
    size_t pos = 1; // past the "["

    bool at(char c) const { return pos < text.size() && text[pos] == c; }
    void skipBlanks() {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
    }
    void skipSeparators() {
        while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ',')) ++pos;
    }
    // One to five decimal digits, after optional blanks.
    bool number(std::string& item) {
        skipBlanks();
        size_t start = pos;
        while (pos < text.size() && isDigit(text[pos])) ++pos;
        if (pos == start || pos - start > 5) return false;
        item.append(text.substr(start, pos - start));
        return true;
    }
    bool sign(std::string& item) {
        skipBlanks();
        if (!at('+') && !at('-')) return false;
        item.push_back(text[pos++]);
        return true;
    }
    bool twoNumbers(char letter, std::string& item) {
        if (!number(item)) return false;
        skipBlanks();
        if (at(',')) ++pos;
        item.push_back(',');
        if (!number(item)) return false;
        skipBlanks();
        if (letter == 'N' && (at('<') || at('>'))) item.push_back(text[pos++]);
        return true;
    }
    // The arguments of one directive letter; false when they are not there.
    bool directive(char letter, std::string& item) {
        item = std::string("[") + letter;
        bool ok = false;
        if (std::string_view("AEGILPS").find(letter) != std::string_view::npos)
            ok = number(item);
        else if (std::string_view("NRW").find(letter) != std::string_view::npos)
            ok = twoNumbers(letter, item);
        else
            ok = sign(item); // B, C
        item.push_back(']');
        // A directive ends at a separator or at the list's end.
        return ok && (pos >= text.size() || isBlank(text[pos]) || at(',') || at(']'));
    }
};

// A default directive list: the directives it holds, or a reason it is not one.
bool readDirectiveList(std::string_view line, std::vector<std::string>& lists, std::string& error) {
    ListReader reader{line};
    std::vector<std::string> found;
    for (;;) {
        reader.skipSeparators();
        if (reader.pos >= line.size()) break;
        char letter = line[reader.pos];
        if (letter == ']') {
            if (reader.pos + 1 != line.size()) break;
            lists.insert(lists.end(), found.begin(), found.end());
            return true;
        }
        if (letter == 'D' || letter == 'F') {
            error = "D and F switch the output for a part of a source; they are not defaults";
            return false;
        }
        ++reader.pos;
        std::string item;
        if (std::string_view("AEGILPSNRWBC").find(letter) == std::string_view::npos ||
            !reader.directive(letter, item))
            break;
        found.push_back(item);
    }
    error = "not understood: " + std::string(line);
    return false;
}

// An include folder in a settings file: "--include-dir=DIR".
constexpr std::string_view includeDirWord = "--include-dir=";

// The words an options line may hold: the long options that are settings,
// and classic options.
bool isSettingWord(std::string_view word) {
    return word == "--extended" || word == "--no-verify" || word.starts_with(includeDirWord) ||
           (!word.empty() && word[0] == '/');
}

// A line of options: words apart by blanks, each a long option that is a
// setting or a classic option text.
bool readOptionLine(std::string_view line, int64_t number, ProjectSettings& settings,
                    std::string& error) {
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos])) ++pos;
        std::string_view word = line.substr(start, pos - start);
        if (word.empty()) break;
        if (!isSettingWord(word)) {
            error = "not understood: " + std::string(word);
            return false;
        }
        if (word == "--extended")
            settings.extended = true;
        else if (word == "--no-verify")
            settings.noVerify = true;
        else if (word.starts_with(includeDirWord)) {
            std::string_view dir = word.substr(includeDirWord.size());
            if (dir.empty()) {
                error = "--include-dir= needs a directory";
                return false;
            }
            settings.includeDirs.emplace_back(dir);
        } else
            settings.classicOptions.push_back(SettingsOption{std::string(word), number});
    }
    return true;
}

// The directory a path stands in, as the path names it.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The directory above an absolute one ("/" is its own).
std::string parentOf(const std::string& dir) {
    return directoryOf(dir);
}

// An entry of a directory.
std::string joined(const std::string& dir, const char* name) {
    return dir == "/" ? std::string("/") + name : dir + "/" + name;
}

// The directory as an absolute path with its links resolved; a directory that
// does not exist (a new file's) gives way to the nearest one above it that does.
std::string resolvedDirectory(const std::string& dir) {
    std::string path = dir;
    if (path.empty() || path[0] != '/') path = platformCurrentDirectory() + "/" + path;
    for (;;) {
        std::string resolved = platformResolvedPath(path);
        if (!resolved.empty()) return resolved;
        if (path == "/") return "/";
        path = parentOf(path);
    }
}

} // namespace

std::string findSettingsFile(const std::string& place) {
    std::string dir = resolvedDirectory(place.empty() ? "." : directoryOf(place));
    for (;;) {
        std::string candidate = joined(dir, ".pasindent");
        if (platformPathFacts(candidate, true).kind == pathRegular) return candidate;
        if (platformPathExists(joined(dir, ".git")) || dir == "/") return "";
        dir = parentOf(dir);
    }
}

bool parseSettings(std::string_view text, ProjectSettings& settings, std::string& error) {
    int64_t number = 0;
    size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; // an editor's byte order mark
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        ++number;
        std::string problem;
        bool ok = line.empty() || line[0] == '#' ||
                  (line[0] == '[' ? readDirectiveList(line, settings.directiveLists, problem)
                                  : readOptionLine(line, number, settings, problem));
        if (!ok) {
            error = std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

std::vector<std::string> useProjectSettings(const std::string& place, ArgEntry* optionTable,
                                            int16_t optionCount) {
    if (runOptions.noConfig) return {};
    ProjectSettings settings;
    settings.file = runOptions.configFile.empty() ? findSettingsFile(place) : runOptions.configFile;
    if (settings.file.empty()) return {};
    std::string text;
    int err = platformReadFile(settings.file, text);
    if (err != 0) fileError(settings.file, err);
    std::string error;
    if (!parseSettings(text, settings, error)) {
        consoleErr("pasindent: " + settings.file + ":" + error + "\n");
        endRun(statusUsage);
    }
    if (settings.extended) runOptions.extended = true;
    if (settings.noVerify) runOptions.verify = false;
    // After the command line's; a relative directory is read from the settings file's.
    for (const std::string& dir : settings.includeDirs)
        runOptions.includeDirs.push_back(dir[0] == '/' ? dir
                                                       : directoryOf(settings.file) + "/" + dir);
    // The command line's options win: an entry it gave is put back afterwards.
    std::vector<ArgEntry> typed(optionTable, optionTable + optionCount + 1);
    for (const SettingsOption& option : settings.classicOptions) {
        argErrorPrefix = "pasindent: " + settings.file + ":" + std::to_string(option.line) + ": ";
        parseOptions(option.text, optionTable, optionCount);
    }
    argErrorPrefix = "Parameters: ";
    for (int16_t i = 1; i <= optionCount; ++i)
        if (typed[static_cast<size_t>(i)].given) optionTable[i] = typed[static_cast<size_t>(i)];
    return settings.directiveLists;
}
