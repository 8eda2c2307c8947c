// A small Pascal tokenizer of the tests' own, written apart from the program's
// scanner, and the check built on it: a formatted result must hold the same
// symbols, in the same order, as the source it was made from. Only blanks,
// line breaks and comments may differ, and the result adds nothing but the name
// comments after END and the closing period.
//
// The tokenizer reads the source as the program's reader delivers it: a line
// ends at CR LF, CR or LF; code 26 ends the text; every other character is
// delivered, and control characters outside strings and comments separate
// symbols like blanks; every line comes as a line-start blank, its characters
// and a line-end blank. Symbols are identifiers and keywords,
// numbers in the scanner's forms, strings in either quote with doubled quotes,
// and the one- and two-character symbols. Comments of the four forms are
// skipped, with the closing rules of the dialect, and the directive list at a
// comment's start is read far enough to know which directives it sets.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace symbols {

// One directive of a comment's directive list as the program reads it.
struct Directive {
    char letter;
    int16_t first = -1;  // -1: absent
    int16_t second = -1; // -1: absent
    char sign = 0;       // '+' or '-' for B, C, D, F; '<' or '>' after N
    size_t offset = 0;   // source byte offset of the letter
    size_t end = 0;      // source byte offset after the last character it read
};

struct SymbolScan {
    std::vector<std::string> symbols;
    std::vector<size_t> offsets; // source byte offset of each symbol
    std::vector<Directive> directives;
    bool unclosed = false;                // a string, comment or directive list runs to the end
    size_t unclosedAt = SIZE_MAX;         // where that string or comment begins
    size_t stringAcrossLineAt = SIZE_MAX; // where the first string that holds a line end begins
};

// ------------------------------------------------------------ delivery

// The characters as the reader delivers them: "\n" stands for the line-end
// blank; `offsets` gives the source byte offset of each delivered character.
struct Delivered {
    std::string chars;
    std::vector<size_t> offsets;
};

inline Delivered deliver(std::string_view text) {
    Delivered out;
    out.chars.reserve(text.size() + text.size() / 8 + 2);
    out.offsets.reserve(out.chars.capacity());
    bool lineOpen = false;
    auto put = [&out](char c, size_t at) {
        out.chars.push_back(c);
        out.offsets.push_back(at);
    };
    size_t i = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 26) break;
        if (!lineOpen) {
            put(' ', i);
            lineOpen = true;
        }
        if (c == '\r' || c == '\n') {
            put('\n', i);
            lineOpen = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            put(static_cast<char>(c), i);
        }
    }
    if (lineOpen) put('\n', i);
    return out;
}

// ------------------------------------------------------------ scanning

struct Scanner {
    const Delivered* in = nullptr;
    size_t pos = 0;
    int version = 4;
    SymbolScan out;
    bool afterEnd = false;      // the last symbol was END, with no comment since
    size_t start = 0;           // source offset of the symbol or comment being read
    size_t pieceEnd = SIZE_MAX; // position right after the last piece of a string constant

    bool atEnd() const { return pos >= in->chars.size(); }
    char cur() const { return atEnd() ? '\0' : in->chars[pos]; }
    char peek() const { return pos + 1 < in->chars.size() ? in->chars[pos + 1] : '\0'; }
    size_t offset() const { return atEnd() ? SIZE_MAX : in->offsets[pos]; }
};

inline bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isBlankOrLineEnd(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline bool underscoreInWords(int version) {
    return version >= 2 && version <= 4;
}
inline bool ownClosers(int version) {
    return version >= 2 && version <= 4;
}

inline bool isIdentChar(char c, int version) {
    return isLetter(c) || isDigit(c) || (c == '_' && underscoreInWords(version));
}

// The digits allowed after the start of a number: 'd' decimal, 'h' hex,
// 'o' octal, 'b' binary.
inline bool isInDigitSet(char c, char set) {
    switch (set) {
    case 'h':
        return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    case 'o':
        return c >= '0' && c <= '7';
    case 'b':
        return c == '0' || c == '1';
    default:
        return isDigit(c);
    }
}

inline void markUnclosed(Scanner& s) {
    if (!s.out.unclosed) s.out.unclosedAt = s.start;
    s.out.unclosed = true;
}

// Takes the current character into a symbol; a line end counts as a blank.
inline void take(Scanner& s, std::string& text) {
    text.push_back(s.cur() == '\n' ? ' ' : s.cur());
    ++s.pos;
}

inline bool isEndWord(const std::string& text) {
    return text.size() == 3 && (text[0] | 0x20) == 'e' && (text[1] | 0x20) == 'n' &&
           (text[2] | 0x20) == 'd';
}

// Whether a word is a keyword of the dialect: compared on its first ten
// letters in either case, as the keyword table holds them.
inline bool isKeyword(const std::string& word, int version) {
    static const char* const everyDialect[] = {
        "PROGRAM", "BEGIN",     "END",      "CONST", "TYPE",  "VAR", "RECORD",
        "CASE",    "IF",        "THEN",     "ELSE",  "DO",    "OF",  "FOR",
        "WHILE",   "WITH",      "REPEAT",   "UNTIL", "LABEL", "IN",  "MOD",
        "DIV",     "PROCEDURE", "FUNCTION", "AND",   "OR",    "NOT", "ARRAY",
    };
    struct Switched {
        const char* word;
        bool inVersion[4]; // VERSION 1 to 4
    };
    static const Switched switched[] = {
        {"UNIT", {false, true, true, true}},         {"USES", {false, true, true, true}},
        {"IMPLEMENTA", {false, false, false, true}}, {"LOOP", {false, true, false, false}},
        {"ENDLOOP", {false, true, false, false}},    {"LOCK", {false, true, false, false}},
        {"LOCKMES", {false, true, false, false}},    {"PROCESS", {false, true, false, false}},
        {"POOL", {false, true, false, false}},       {"EXPORT", {false, true, false, false}},
        {"OTHERWISE", {false, true, false, false}},
    };
    std::string key;
    for (size_t i = 0; i < word.size() && i < 10; ++i)
        key.push_back(static_cast<char>(word[i] >= 'a' && word[i] <= 'z' ? word[i] - 32 : word[i]));
    for (const char* k : everyDialect)
        if (key == k) return true;
    int v = ((version - 1) & 0xFF) + 1;
    if (v > 4) v = 1;
    for (const Switched& k : switched)
        if (key == k.word) return k.inVersion[v - 1];
    return false;
}

// A blank or a line end ends a string constant's pieces.
inline bool isPieceBreak(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Whether "^" and the character after it make a control character, by that
// character and the one after it.
inline bool controlCharacterFollows(const Scanner& s) {
    char next = s.peek();
    // A blank or a line end after the caret leaves it alone.
    if (isPieceBreak(next) || s.pos + 1 >= s.in->chars.size()) return false;
    char after = s.pos + 2 < s.in->chars.size() ? s.in->chars[s.pos + 2] : '\0';
    // Here "_" counts as a name character in every VERSION, as for a compiler.
    return !(isIdentChar(next, 2) && isIdentChar(after, 2));
}

// A caret points after a name, ")", "]" or another caret; elsewhere it and the
// character after it are a control character: any character but a blank or a
// line end, and a name character only where no name character follows it
// ("^M" but "^Integer").
inline bool controlCharacterAt(const Scanner& s) {
    // Right after a piece of a string constant, any character but a blank
    // makes the next piece ("'a'^Mthen").
    if (s.pos == s.pieceEnd) return s.pos + 1 < s.in->chars.size() && !isPieceBreak(s.peek());
    if (!controlCharacterFollows(s)) return false;
    if (s.out.symbols.empty()) return true;
    const std::string& prev = s.out.symbols.back();
    bool name = isLetter(prev[0]) || (prev[0] == '_' && underscoreInWords(s.version)) ||
                (prev[0] == '&' && prev.size() > 1 && !isDigit(prev[1]));
    if (name) return isKeyword(prev, s.version);
    // A constant that begins with a "#" code is read as a number: a caret
    // never points after it. After another string constant (that may end in
    // a control character "^]" or "^)") a caret points only where the
    // constant ends in a caret, as it does after a caret alone.
    if (prev[0] == '#') return true;
    bool piece = prev[0] == '\'' || prev[0] == '"' || (prev[0] == '^' && prev.size() > 1);
    if (piece) return prev.back() != '^';
    return prev.back() != ')' && prev.back() != ']' && prev.back() != '^';
}

inline void scanWord(Scanner& s, std::string& text) {
    while (!s.atEnd() && isIdentChar(s.cur(), s.version)) take(s, text);
}

// True when nothing but blanks and line ends is left of the text.
inline bool onlyBlanksFollow(const Scanner& s) {
    for (size_t i = s.pos; i < s.in->chars.size(); ++i)
        if (!isBlankOrLineEnd(s.in->chars[i])) return false;
    return true;
}

inline void scanNumber(Scanner& s, std::string& text) {
    char set = 'd';
    if (s.cur() == '#') {
        take(s, text);
        char c = s.cur();
        char r = static_cast<char>(c | 0x20); // a letter's small form
        if (r == 'h')
            set = 'h';
        else if (r == 'o')
            set = 'o';
        else if (r == 'b')
            set = 'b';
        // "#" takes the character after it whatever it is, a blank too ("# e-"
        // is one code: a blank, then a suffix and its sign); only the blanks
        // and line ends that run to the end of the text are not kept.
        if (!s.atEnd() && !(isBlankOrLineEnd(s.cur()) && onlyBlanksFollow(s))) take(s, text);
        if (c == '$') set = 'h'; // "#$" and hexadecimal digits: one code (not "#" and code 4)
    } else if (s.cur() == '$') {
        take(s, text);
        set = 'h';
    }
    // Only a period among the digits counts as a range's: the period that a
    // code takes as its character ("#.c") does not.
    bool endsInRange = false, endsInPeriod = false;
    while (!s.atEnd() && (isInDigitSet(s.cur(), set) || s.cur() == '.')) {
        bool period = s.cur() == '.';
        endsInRange = period && endsInPeriod;
        endsInPeriod = period;
        take(s, text);
    }
    // A suffix letter belongs to the number only where a name cannot go on
    // after it (42div is 42 and div), or an exponent's digit or sign follows;
    // after a range's periods it always begins a name, after a single period
    // it is an exponent's (1.E5).
    char e = static_cast<char>(s.cur() | 0x20);
    char after = s.peek();
    bool suffix = e >= 'b' && e <= 'e' && !endsInRange &&
                  (isInDigitSet(after, set) || after == '+' || after == '-' ||
                   !isIdentChar(after, s.version));
    if (!s.atEnd() && suffix) {
        take(s, text);
        if (!s.atEnd() && (isInDigitSet(s.cur(), set) || s.cur() == '+' || s.cur() == '-')) {
            take(s, text);
            while (!s.atEnd() && isInDigitSet(s.cur(), set)) take(s, text);
        }
    }
}

inline void scanString(Scanner& s, std::string& text) {
    char quote = s.cur();
    take(s, text);
    for (;;) {
        while (!s.atEnd() && s.cur() != quote) {
            if (s.cur() == '\n' && s.out.stringAcrossLineAt == SIZE_MAX)
                s.out.stringAcrossLineAt = s.start;
            take(s, text);
        }
        if (s.atEnd()) return markUnclosed(s);
        take(s, text);
        if (s.cur() != quote) return;
        take(s, text);
    }
}

// ------------------------------------------------------------ comments

inline bool atDirectiveEnd(const Scanner& s) {
    return s.atEnd() || s.cur() == '*' || s.cur() == ']';
}

// Reads one directive number: non-digits are passed over up to a digit or the
// list's end; the digits accumulate in 16 bits, wrapping at each digit.
inline int16_t readDirectiveNumber(Scanner& s) {
    while (!atDirectiveEnd(s) && !isDigit(s.cur())) ++s.pos;
    if (atDirectiveEnd(s)) return -1;
    uint16_t v = 0;
    while (!s.atEnd() && isDigit(s.cur())) {
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(s.cur() - '0'));
        ++s.pos;
    }
    return static_cast<int16_t>(v);
}

inline bool isDirectiveLetter(char c) {
    return c != 0 && std::string_view("ABCDEFGILNPRSW").find(c) != std::string_view::npos;
}

// The list starts at its '['; it ends at the first '*' or ']'.
inline void readDirectiveList(Scanner& s) {
    while (!atDirectiveEnd(s)) {
        char c = s.cur();
        if (!isDirectiveLetter(c)) {
            ++s.pos;
            continue;
        }
        Directive d{c};
        d.offset = s.offset();
        if (std::string_view("AEGILPS").find(c) != std::string_view::npos) {
            d.first = readDirectiveNumber(s);
        } else if (c == 'N' || c == 'R' || c == 'W') {
            d.first = readDirectiveNumber(s);
            d.second = readDirectiveNumber(s);
            if (c == 'N') {
                while (!atDirectiveEnd(s) && s.cur() != '<' && s.cur() != '>') ++s.pos;
                if (s.cur() == '<' || s.cur() == '>') d.sign = s.cur();
            }
        } else {
            ++s.pos;
            while (!atDirectiveEnd(s) && s.cur() != '+' && s.cur() != '-') ++s.pos;
            if (s.cur() == '+' || s.cur() == '-') d.sign = s.cur();
        }
        d.end = s.offset();
        s.out.directives.push_back(d);
    }
    if (s.cur() == ']') ++s.pos;
}

// Skips to and past the closer of a comment of the given form (0 "{", 1 "(*",
// 2 "<*", 3 "--", 4 "//"); the current character is the first after the list.
inline void skipToCloser(Scanner& s, int form) {
    if (form == 4 || (form == 3 && ownClosers(s.version))) {
        while (!s.atEnd() && s.cur() != '\n') ++s.pos;
        if (!s.atEnd()) return void(++s.pos);
    } else if (!ownClosers(s.version)) {
        for (;;) {
            while (!s.atEnd() && s.cur() != '*' && s.cur() != '}') ++s.pos;
            if (s.atEnd()) break;
            if (s.cur() == '}') return void(++s.pos);
            ++s.pos;
            if (s.cur() == ')' || s.cur() == '}') return void(++s.pos);
        }
    } else if (form == 0) {
        while (!s.atEnd() && s.cur() != '}') ++s.pos;
        if (!s.atEnd()) return void(++s.pos);
    } else {
        char closer = form == 1 ? ')' : '>';
        for (;;) {
            while (!s.atEnd() && s.cur() != '*') ++s.pos;
            if (s.atEnd()) break;
            ++s.pos;
            if (s.cur() == closer) return void(++s.pos);
        }
    }
    markUnclosed(s);
}

// Past a quoted string at the current quote, up to its closing quote (a
// doubled one is inside it) or its line's end.
inline void passDirectiveString(Scanner& s) {
    ++s.pos;
    while (!s.atEnd() && s.cur() != '\n') {
        bool quote = s.cur() == '\'';
        ++s.pos;
        if (quote && s.cur() != '\'') return;
        if (quote) ++s.pos;
    }
}

// The name of a directive, or a word, upper case, passed.
inline std::string directiveWord(Scanner& s) {
    std::string word;
    while (isLetter(s.cur()) || isDigit(s.cur()) || s.cur() == '_') {
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s.cur()))));
        ++s.pos;
    }
    return word;
}

// Past blanks and line ends.
inline void passDirectiveBlanks(Scanner& s) {
    while (s.cur() == ' ' || s.cur() == '\t' || s.cur() == '\n' || s.cur() == '\r') ++s.pos;
}

// After the '$' of a directive in a "{" or "(*" comment: past the strings that
// the compiler reads as one, whose closers are text: the text of $MESSAGE
// (after one level word or none), a quoted name after $L, $R and the like, and
// the strings of the expression of $IF, $ELSEIF and the like up to its first
// closer (or "[") outside them.
inline void passDirectiveStrings(Scanner& s) {
    std::string name = directiveWord(s);
    static const std::set<std::string> names = {
        "L",        "LINK",      "LINKLIB",   "LINKFRAMEWORK", "R",
        "RESOURCE", "EXTENSION", "LIBPREFIX", "LIBSUFFIX"};
    if (name == "MESSAGE" || names.count(name)) {
        passDirectiveBlanks(s);
        if (name == "MESSAGE") {
            std::string level = directiveWord(s);
            static const std::set<std::string> levels = {"",     "WARNING", "WARN",  "NOTE",
                                                         "HINT", "INFO",    "ERROR", "FATAL"};
            if (!levels.count(level)) return;
            passDirectiveBlanks(s);
        }
        if (s.cur() == '\'') passDirectiveString(s);
        return;
    }
    static const std::set<std::string> conditions = {"IF",   "ELSEIF",     "IFC",          "ELIFC",
                                                     "SETC", "SETPEFLAGS", "SETPEOPTFLAGS"};
    if (!conditions.count(name)) return;
    while (!s.atEnd() && s.cur() != '*' && s.cur() != '}' && s.cur() != '[') {
        if (s.cur() == '\'')
            passDirectiveString(s);
        else
            ++s.pos;
    }
}

// The opener has been passed: a '$' compiler directive runs to the first '*',
// '[' or '}' outside the strings the compiler reads as one; a '[' right after
// the opener or the compiler directive starts a directive list.
inline void skipComment(Scanner& s, int form) {
    if (s.cur() == '$') {
        size_t from = s.pos;
        ++s.pos;
        if (form <= 1) passDirectiveStrings(s);
        // A '[' inside a quoted string of the directive, or in a macro's text
        // ($DEFINE and a blank), starts no directive list.
        std::string head;
        for (size_t i = from; i < from + 8 && i < s.in->chars.size(); ++i)
            head.push_back(
                static_cast<char>(std::toupper(static_cast<unsigned char>(s.in->chars[i]))));
        bool macroText = head.size() == 8 && head.compare(0, 7, "$DEFINE") == 0 &&
                         (head[7] == ' ' || head[7] == '\t');
        bool quoted = false;
        for (size_t i = from; i < s.pos; ++i)
            if (s.in->chars[i] == '\'') quoted = !quoted;
        while (!s.atEnd() && s.cur() != '*' && s.cur() != '}' &&
               (s.cur() != '[' || quoted || macroText)) {
            if (s.cur() == '\'') quoted = !quoted;
            ++s.pos;
        }
    }
    if (s.cur() == '[') readDirectiveList(s);
    if (s.atEnd()) return markUnclosed(s);
    skipToCloser(s, form);
    s.afterEnd = false;
}

// ------------------------------------------------------------ symbols

// A two-character symbol when the next character is `second`.
inline void takePair(Scanner& s, std::string& text, char second) {
    take(s, text);
    if (!s.atEnd() && s.cur() == second) take(s, text);
}

// Reads one symbol or comment at the current character (not a blank).
inline void scanOne(Scanner& s) {
    std::string text;
    s.start = s.offset();
    char c = s.cur();
    char n = s.peek();
    if (isLetter(c) || (c == '_' && underscoreInWords(s.version))) {
        scanWord(s, text);
    } else if (isDigit(c) || c == '#' || c == '$') {
        scanNumber(s, text);
    } else if (c == '\'' || c == '"') {
        scanString(s, text);
    } else if ((c == '%' && (n == '0' || n == '1')) || (c == '&' && n >= '0' && n <= '7')) {
        // A binary or an octal number: its prefix and the digits of its radix.
        char last = c == '%' ? '1' : '7';
        take(s, text);
        while (!s.atEnd() && s.cur() >= '0' && s.cur() <= last) take(s, text);
    } else if (c == '&' && (isLetter(n) || (n == '_' && s.version >= 2 && s.version <= 4))) {
        take(s, text); // a keyword used as a name
        scanWord(s, text);
    } else if ((c == '(' || c == '<') && n == '*') {
        s.pos += 2;
        return skipComment(s, c == '(' ? 1 : 2);
    } else if (c == '-' && n == '-') {
        s.pos += 2;
        return skipComment(s, 3);
    } else if (c == '/' && n == '/') {
        s.pos += 2;
        return skipComment(s, 4);
    } else if (c == '{') {
        s.pos += 1;
        return skipComment(s, 0);
    } else if (c == '(') {
        takePair(s, text, '.');
    } else if (c == '<') {
        take(s, text);
        if (s.cur() == '=' || s.cur() == '>' || s.cur() == '<') take(s, text);
    } else if (c == '>') {
        take(s, text);
        if (s.cur() == '=' || s.cur() == '>' || s.cur() == '<') take(s, text);
    } else if (c == ':') {
        takePair(s, text, '=');
    } else if ((c == '*' && (n == '*' || n == '=')) ||
               ((c == '+' || c == '-' || c == '/') && n == '=') || (c == '@' && n == '@')) {
        take(s, text);
        take(s, text);
    } else if (c == '^' && controlCharacterAt(s)) {
        // Control characters that touch are pieces of one string constant:
        // a caret right after one begins the next ("^M^J", "^^^*"), whatever
        // follows its character ("^_^ar" is "^_^a" and a name).
        do {
            take(s, text);
            take(s, text);
        } while (s.cur() == '^' && s.pos + 1 < s.in->chars.size() && !isPieceBreak(s.peek()));
    } else if (c == '.' && s.afterEnd) {
        take(s, text);
    } else if (c == '.') {
        take(s, text);
        if (s.cur() == '.' || s.cur() == ')') take(s, text);
    } else {
        take(s, text);
    }
    s.afterEnd = isLetter(text[0]) && isEndWord(text);
    bool piece =
        text[0] == '\'' || text[0] == '"' || text[0] == '#' || (text[0] == '^' && text.size() > 1);
    s.pieceEnd = piece ? s.pos : SIZE_MAX;
    s.out.symbols.push_back(std::move(text));
    s.out.offsets.push_back(s.start);
}

// The symbols of a text in a dialect (VERSION 1 to 4), comments skipped.
inline SymbolScan scanSymbols(std::string_view text, int version) {
    Delivered delivered = deliver(text);
    Scanner s;
    s.in = &delivered;
    s.version = version;
    while (!s.atEnd()) {
        if (isBlankOrLineEnd(s.cur()))
            ++s.pos;
        else
            scanOne(s);
    }
    return std::move(s.out);
}

// ------------------------------------------------------------ the check

enum class LineNumbers { none, left, right };

struct CheckPlan {
    bool applies = false;
    LineNumbers numbers = LineNumbers::none;
    std::string reason; // why the check does not apply
};

// An input window that the reader applies cuts source lines; the default
// window (from the first position, 999 or more wide) cuts nothing.
inline bool cutsLines(const Directive& d) {
    return d.second != -1 && d.first > 0 && d.second - d.first > 8 &&
           !(d.first == 1 && d.second >= 999);
}

// Line numbers can be taken off the result only when one N directive, read
// before the first line end leaves the output ring, numbers every line.
inline bool numbersEveryLine(const SymbolScan& scan, const Directive& d) {
    if (d.end > 80) return false;
    for (const Directive& other : scan.directives) {
        if (other.offset >= d.offset) break;
        if (other.letter == 'G' || other.letter == 'W' || other.letter == 'I') return false;
    }
    return true;
}

// Decides whether the symbols of a run that read the source up to `limit` (a
// byte offset) can be compared: the layout and the output stay on (no C, D or
// F directive), no input window cuts lines, line numbers, if any, number every
// line of the result, and no string or comment runs to the end of the text.
inline CheckPlan planCheck(const SymbolScan& scan, size_t limit = SIZE_MAX) {
    CheckPlan plan;
    if (scan.unclosedAt < limit) return plan.reason = "a string or comment is not closed", plan;
    const Directive* numbering = nullptr;
    for (const Directive& d : scan.directives) {
        if (d.offset >= limit) break;
        if (d.letter == 'C' || d.letter == 'D' || d.letter == 'F')
            return plan.reason = std::string("directive ") + d.letter, plan;
        if (d.letter == 'R' && cutsLines(d)) return plan.reason = "directive R", plan;
        if (d.letter != 'N' || d.second == -1) continue;
        if (numbering != nullptr) return plan.reason = "two N directives", plan;
        numbering = &d;
    }
    if (numbering != nullptr) {
        if (!numbersEveryLine(scan, *numbering)) return plan.reason = "late N directive", plan;
        int32_t step = numbering->sign == '>' ? -numbering->second : numbering->second;
        plan.numbers = step > 0   ? LineNumbers::left
                       : step < 0 ? LineNumbers::right
                                  : LineNumbers::none;
    }
    // Text after the program's end keeps its line ends, and a number at the
    // right pads each of its lines: a string there that holds a line end
    // gets those blanks.
    if (plan.numbers == LineNumbers::right && scan.stringAcrossLineAt < limit)
        return plan.reason = "a string holds a line end, with numbers at the right", plan;
    plan.applies = true;
    return plan;
}

// Takes the line numbers off a result: the number at the start of every line
// after a line end (right-aligned, then one blank), or the six digits at the
// end of every line.
inline std::string stripLineNumbers(std::string_view result, LineNumbers numbers) {
    if (numbers == LineNumbers::none) return std::string(result);
    std::string out;
    out.reserve(result.size());
    size_t i = 0;
    while (i < result.size()) {
        size_t end = result.find_first_of("\r\n", i);
        size_t lineEnd = end == std::string_view::npos ? result.size() : end;
        std::string_view line = result.substr(i, lineEnd - i);
        if (numbers == LineNumbers::right && end != std::string_view::npos) {
            line = line.substr(0, line.size() >= 6 ? line.size() - 6 : 0);
            // The blanks that carry a short line out to its number are the
            // formatter's too (they matter inside a string that a line end
            // cuts, as text after the program's end may hold).
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        }
        if (numbers == LineNumbers::left && i > 0) {
            size_t k = line.find_first_not_of(' ');
            if (k != std::string_view::npos && line[k] == '-') ++k;
            while (k < line.size() && isDigit(line[k])) ++k;
            if (k < line.size() && line[k] == ' ') ++k;
            line = line.substr(k == std::string_view::npos ? line.size() : k);
        }
        out.append(line);
        if (end == std::string_view::npos) break;
        size_t next = end + 1;
        if (result[end] == '\r' && next < result.size() && result[next] == '\n') ++next;
        out.append(result.substr(end, next - end));
        i = next;
    }
    return out;
}

inline std::string showSymbols(const std::vector<std::string>& list, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < list.size(); ++i) out += "[" + list[i] + "]";
    return out;
}

// The first difference between the source's symbols and the result's, which
// must be the source's: those up to an END and its period, then those of the
// text after it, which is kept as it stands.
inline std::string describeDifference(const std::vector<std::string>& s,
                                      const SymbolScan& formatted) {
    const std::vector<std::string>& r = formatted.symbols;
    if (formatted.unclosed) return "the result has an unclosed string or comment";
    for (size_t i = 0; i < r.size() || i < s.size(); ++i) {
        if (i < s.size() && i < r.size() && s[i] == r[i]) continue;
        size_t from = i < 4 ? 0 : i - 4;
        return "symbol " + std::to_string(i + 1) + " differs: source " +
               showSymbols(s, from, i + 5) + ", result " + showSymbols(r, from, i + 5);
    }
    return "";
}

struct Verdict {
    bool applies = false;
    std::string reason; // why no comparison was possible
    std::string fault;  // empty when every symbol was kept
};

// Compares the result of a run that formatted to the end with its source.
// The run stopped at an END followed by a period, so the result must be the
// source's symbols up to one such END, its period, and the source's symbols
// after it. What the source holds after that period was never read: its
// directives do not count.
inline Verdict checkSymbols(const SymbolScan& source, std::string_view result, int version) {
    Verdict verdict;
    const std::vector<std::string>& s = source.symbols;
    SymbolScan formatted[3];
    bool scanned[3] = {false, false, false};
    size_t lastMode = 0;
    for (size_t j = 1; j < s.size(); ++j) {
        if (s[j] != "." || !isEndWord(s[j - 1])) continue;
        CheckPlan plan = planCheck(source, source.offsets[j]);
        if (!plan.applies) {
            // The run may have gone on to this END or beyond: nothing to compare.
            verdict.applies = false;
            verdict.reason = plan.reason;
            return verdict;
        }
        verdict.applies = true;
        size_t mode = static_cast<size_t>(plan.numbers);
        if (!scanned[mode]) {
            formatted[mode] = scanSymbols(stripLineNumbers(result, plan.numbers), version);
            scanned[mode] = true;
        }
        lastMode = mode;
        // The text after the program's end is kept as it stands: the result
        // holds every symbol of the source.
        const std::vector<std::string>& r = formatted[mode].symbols;
        if (!formatted[mode].unclosed && r == s) return verdict;
    }
    // No END matched. Where a directive or an unclosed comment further on
    // changes what the program reads, its final END may be one that this
    // tokenizer never sees: nothing to compare.
    CheckPlan whole = planCheck(source);
    if (!whole.applies) {
        verdict.applies = false;
        verdict.reason = whole.reason;
        return verdict;
    }
    if (!verdict.applies) {
        lastMode = static_cast<size_t>(whole.numbers);
        formatted[lastMode] = scanSymbols(stripLineNumbers(result, whole.numbers), version);
        verdict.applies = true;
    }
    verdict.fault = describeDifference(s, formatted[lastMode]);
    return verdict;
}

} // namespace symbols
