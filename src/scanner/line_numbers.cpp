// The compiler directives the layout must know of, read as they are copied,
// and in the files the source includes: macro definitions (macros.cpp), and
// what says that the program compiles line numbers in. An assertion compiles
// its line's number into the code while assertions are switched on, and so
// does an include of %LINE%; an include is where a project usually switches
// assertions on. An include that cannot be read, and a switch inside
// conditional compilation, leave it open whether assertions are on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "args/options.h"
#include "nls/nls.h"
#include "platform/system.h"
#include "scanner/scanner.h"

namespace {

// The source's directory: its includes are looked up there, and it is taken
// as the directory the compiler runs in, which the compiler searches after
// the including file's own and against which the include path is read.
std::string includeDirectory = ".";

// The include path named by {$INCLUDEPATH dir1;dir2} so far, in its order,
// each directory as the compiler searches it. Entries beyond the limit are
// not searched, and the run tests no more paths than the probe budget allows
// (an include not found is one whose text is not known).
std::vector<std::string> includePath;
constexpr size_t includePathLimit = 32;
constexpr int64_t includeProbeBudget = 1 << 16;
int64_t includeProbes = 0;

// An included file is read up to this size, included files up to this depth,
// and all of them in one run up to the budget; beyond, what they say is not known.
constexpr size_t includeLimit = 4 * 1024 * 1024;
constexpr int includeDepthLimit = 8;
constexpr size_t includeBudget = 64 * 1024 * 1024;
size_t includeBytesRead = 0;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string upper(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(static_cast<char>(upperChar(static_cast<unsigned char>(c))));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The name at the start of the text (letters, digits, "_"), upper case; the
// text is left after it.
std::string takeName(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && (isLetter(s[n]) || (n > 0 && s[n] >= '0' && s[n] <= '9'))) ++n;
    std::string name = upper(s.substr(0, n));
    s.remove_prefix(n);
    return name;
}

// The state a switch is set to: "+" or ON 1, "-" or OFF 0, anything else -1.
int switchState(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') return 1;
    if (!s.empty() && s.front() == '-') return 0;
    std::string word = takeName(s);
    return word == "ON" ? 1 : word == "OFF" ? 0 : -1;
}

// Conditional compilation open around the directives read ($IFDEF ... $ENDIF):
// a switch inside may or may not be compiled.
int conditionalDepth = 0;

// Assertions switched on (1) or off (0): outside conditional compilation
// that is what holds from here on; inside, either may hold after it.
void switchAssertions(int state) {
    if (conditionalDepth == 0) {
        st.assertionsOn = state == 1;
        st.assertionsUnknown = false;
    } else if (state == 1 || st.assertionsOn) {
        st.assertionsUnknown = true;
        st.assertionsOn = false;
    }
}

// The switches of a directive ("C+", "C+,R-", "ASSERTIONS ON", "ASSERTIONS+"):
// those that turn assertions on or off.
void noteSwitches(std::string_view s) {
    for (;;) {
        s = trimmed(s);
        size_t comma = s.find(',');
        std::string_view item = s.substr(0, comma);
        std::string name = takeName(item);
        if (name == "C" || name == "ASSERTIONS") {
            int state = switchState(item);
            if (state >= 0) switchAssertions(state);
        }
        if (comma == std::string_view::npos) return;
        s.remove_prefix(comma + 1);
    }
}

// The assertion states that $PUSH saved, for $POP to bring back.
struct SavedSwitches {
    bool on;
    bool unknown;
};
std::vector<SavedSwitches> pushed;
constexpr size_t pushLimit = 256;

// $PUSH and $POP; true when the directive was one of those. A $POP with
// nothing saved leaves it open whether assertions are on.
bool notePushPop(const std::string& name) {
    if (name == "PUSH") {
        if (pushed.size() < pushLimit) pushed.push_back({st.assertionsOn, st.assertionsUnknown});
        return true;
    }
    if (name != "POP") return false;
    if (pushed.empty()) {
        st.assertionsUnknown = st.assertionsUnknown || st.assertionsOn;
        return true;
    }
    st.assertionsOn = pushed.back().on;
    st.assertionsUnknown = pushed.back().unknown;
    pushed.pop_back();
    return true;
}

// Opens or closes conditional compilation; true when the directive was one of those.
bool noteConditional(const std::string& name) {
    if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") {
        if (conditionalDepth < INT32_MAX) ++conditionalDepth;
        return true;
    }
    if (name == "ENDIF" || name == "IFEND") {
        if (conditionalDepth > 0) --conditionalDepth;
        return true;
    }
    return name == "ELSE" || name == "ELSEIF";
}

void noteDirective(std::string_view text, int64_t line, const std::string& dir, int depth);

// The directory part of a path ("." for a bare name).
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// True when `path` is a regular file, while the run's probe budget lasts.
bool isIncludable(const std::string& path) {
    if (includeProbes >= includeProbeBudget) return false;
    ++includeProbes;
    return platformPathFacts(path, true).kind == pathRegular;
}

// The directories an include is looked for in, in the compiler's order: the
// including file's, the one the compiler runs in, the include path, then the
// folders the run was given.
std::vector<std::string> includeSearch(const std::string& dir) {
    std::vector<std::string> dirs{dir};
    if (includeDirectory != dir) dirs.push_back(includeDirectory);
    for (const std::string& entry : includePath)
        dirs.push_back(entry[0] == '/' ? entry : includeDirectory + "/" + entry);
    // The folders given to the run (--include-dir), as the compiler's own -Fi.
    for (const std::string& entry : runOptions.includeDirs) dirs.push_back(entry);
    return dirs;
}

// The name in ASCII lower case (to 'a') or upper case (to 'A').
std::string spelledIn(std::string name, char to) {
    char from = to == 'a' ? 'A' : 'a';
    for (char& c : name)
        if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
    return name;
}

// The file an include names, as the compiler looks for it: the name as it
// stands, then (when its last part has none) with each extension it adds in
// turn; each of those in every directory of the search (an absolute name
// only where it leads), as written, in lower case and in upper case. "" when
// there is none.
std::string includedFile(std::string name, const std::string& dir) {
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty()) return "";
    bool hasExtension = name.find('.', name.rfind('/') + 1) != std::string::npos;
    std::vector<std::string> dirs =
        name[0] == '/' ? std::vector<std::string>{""} : includeSearch(dir);
    const char* tries[] = {"", ".inc", ".pp", ".pas"};
    for (const char* extension : tries) {
        if (*extension != '\0' && hasExtension) break;
        std::string asWritten = name + extension;
        std::string spellings[] = {asWritten, spelledIn(asWritten, 'a'), spelledIn(asWritten, 'A')};
        for (const std::string& d : dirs) {
            for (size_t i = 0; i < 3; ++i) {
                if (i > 0 && spellings[i] == spellings[i - 1]) continue;
                std::string path = d.empty() ? spellings[i] : d + "/" + spellings[i];
                if (isIncludable(path)) return path;
            }
        }
    }
    return "";
}

// {$INCLUDEPATH dir1;dir2}: directories separated by ";" (blanks around each
// one, and quotes around it, are dropped), added after those named before.
// A directory with a wildcard is not searched.
void noteIncludePath(std::string_view rest) {
    for (;;) {
        size_t semicolon = rest.find(';');
        std::string_view item = trimmed(rest.substr(0, semicolon));
        if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'')
            item = item.substr(1, item.size() - 2);
        std::string entry(item);
        for (char& c : entry)
            if (c == '\\') c = '/';
        bool wild = entry.find_first_of("*?") != std::string::npos;
        if (!entry.empty() && !wild && includePath.size() < includePathLimit)
            includePath.push_back(entry);
        if (semicolon == std::string_view::npos) return;
        rest.remove_prefix(semicolon + 1);
    }
}

// The compiler directives in an included file's text: "{$" and "(*$" up to
// their closers. Blanks, comments and strings are not told apart: a directive
// mentioned in a comment is taken as one, which can only make a refusal more likely.
void noteIncludedText(const std::string& text, int64_t line, const std::string& dir, int depth) {
    size_t at = 0;
    while (at < text.size()) {
        size_t brace = text.find("{$", at);
        size_t paren = text.find("(*$", at);
        if (brace == std::string::npos && paren == std::string::npos) return;
        bool isBrace = paren == std::string::npos || (brace != std::string::npos && brace < paren);
        size_t start = isBrace ? brace + 1 : paren + 2;
        size_t end = text.find(isBrace ? "}" : "*)", start);
        if (end == std::string::npos) end = text.size();
        noteDirective(std::string_view(text).substr(start, end - start), line, dir, depth);
        at = end;
    }
}

void noteInclude(std::string_view arg, int64_t line, const std::string& dir, int depth) {
    if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'')
        arg = arg.substr(1, arg.size() - 2);
    bool readable = depth < includeDepthLimit && includeBytesRead < includeBudget;
    std::string path = readable ? includedFile(std::string(arg), dir) : "";
    std::string text;
    if (path.empty() || platformReadFileHead(path, text, includeLimit) != 0 ||
        text.size() > includeLimit) {
        st.assertionsUnknown = true;
        return;
    }
    includeBytesRead += text.size();
    noteIncludedText(text, line, directoryOf(path), depth + 1);
}

// One compiler directive, its text from the "$" (on `line` of the source, or
// in a file the source includes there).
void noteDirective(std::string_view text, int64_t line, const std::string& dir, int depth) {
    if (text.empty() || text.front() != '$') return;
    text.remove_prefix(1);
    std::string_view rest = text;
    std::string name = takeName(rest);
    if (noteConditional(name) || notePushPop(name)) return;
    if (name == "DEFINE") {
        noteMacroDefinition(rest);
        return;
    }
    if (name == "INCLUDEPATH") {
        noteIncludePath(rest);
        return;
    }
    if (name == "I" || name == "INCLUDE") {
        std::string_view arg = trimmed(rest);
        // %LINE% in an included file is a line of that file, which stays where it is.
        if (!arg.empty() && arg.front() == '%') {
            if (depth == 0 && upper(arg).rfind("%LINE", 0) == 0 && st.lineNumberUsedAt == 0)
                st.lineNumberUsedAt = line;
            return;
        }
        if (!arg.empty() && arg.front() != '+' && arg.front() != '-' && arg.front() != ',') {
            noteInclude(arg, line, dir, depth);
            return;
        }
    }
    noteSwitches(text);
}

} // namespace

void beginDirectiveNotes(const std::string& sourcePath) {
    includeDirectory = sourcePath.empty() ? "." : directoryOf(sourcePath);
    includeBytesRead = 0;
    includePath.clear();
    includeProbes = 0;
    conditionalDepth = 0;
    pushed.clear();
    resetMacros();
}

void noteLineNumberDirective(const std::string& text, int64_t line) {
    // The directive's text is taken up to a "*": one that follows a "(" opens
    // a comment in the text ({$define OLD := (*}), which the macro then opens,
    // unless a second "*" follows, as in the empty comment of "(**)".
    if (st.curChar == '*' && st.nextChar != '*' && !text.empty() && text.back() == '(') {
        noteDirective(text + "*", line, includeDirectory, 0);
        return;
    }
    noteDirective(text, line, includeDirectory, 0);
}

void noteAssertionName(int from) {
    static const char assert[] = "ASSERT";
    if (st.symIsLong || st.lineNumberUsedAt != 0) return;
    bool isAssert = st.symLength == from + 5;
    for (int i = 0; isAssert && i < 6; ++i)
        isAssert = upperChar(static_cast<unsigned char>(st.symText[from + i])) ==
                   static_cast<unsigned char>(assert[i]);
    const MacroText* macro = from == 1 ? scannedMacro() : nullptr;
    if (!isAssert && !(macro != nullptr && macro->callsAssert)) return;
    st.lineNumberUsedAt = st.symLine;
    st.lineNumberUnsure = !st.assertionsOn;
}

void noteBlockCommentMacro() {
    const MacroText* m = scannedMacro();
    if (m != nullptr && m->opensBlockComment && st.blockCommentMacroAt == 0)
        st.blockCommentMacroAt = st.symLine;
}

void refuseMovedLineNumbers() {
    if (!resultCheckOn()) return;
    if (st.blockCommentMacroAt != 0)
        resultRefuse(" *** Formatting would change the program's symbols at line " +
                     std::to_string(st.blockCommentMacroAt) + "; the result is not kept.");
    if (st.lineNumberUsedAt == 0) return;
    std::string line = std::to_string(st.lineNumberUsedAt);
    if (st.lineNumberUnsure)
        resultRefuse(" *** Formatting would move line " + line +
                     ", whose number the program may compile in (an assertion, where "
                     "assertions may be on); the result is not kept.");
    else
        resultRefuse(" *** Formatting would move line " + line +
                     ", whose number the program compiles in (an assertion or %LINE%); the "
                     "result is not kept.");
}
