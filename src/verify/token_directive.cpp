// Where a compiler directive's text ends, as the compiler reads it: at its
// first closer, but for the text of $MESSAGE (after a level word or none) and
// a quoted file or library name, each one string, and a conditional's
// expression, read as symbols: a closer inside their quotes is text. A string
// ends at a line end.
#include "verify/token_scan.h"

#include <cstring>

namespace {

bool isWordByte(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool wordIs(const DirectiveRead& d, const char* const* names) {
    for (; *names != nullptr; ++names)
        if (std::strlen(*names) == d.length && std::memcmp(*names, d.word, d.length) == 0)
            return true;
    return false;
}

uint8_t kindOfName(const DirectiveRead& d) {
    static const char* const message[] = {"MESSAGE", nullptr};
    static const char* const argument[] = {"L",         "LINK",     "LINKLIB",   "LINKFRAMEWORK",
                                           "R",         "RESOURCE", "EXTENSION", "LIBPREFIX",
                                           "LIBSUFFIX", nullptr};
    static const char* const expression[] = {"IF",   "ELSEIF",     "IFC",           "ELIFC",
                                             "SETC", "SETPEFLAGS", "SETPEOPTFLAGS", nullptr};
    if (wordIs(d, message)) return directiveMessage;
    if (wordIs(d, argument)) return directiveArgument;
    if (wordIs(d, expression)) return directiveExpression;
    return directivePlain;
}

bool isLevelWord(const DirectiveRead& d) {
    static const char* const levels[] = {"WARNING", "WARN",  "NOTE",  "HINT",
                                         "INFO",    "ERROR", "FATAL", nullptr};
    return wordIs(d, levels);
}

void addToWord(DirectiveRead& d, uint8_t c) {
    if (d.length < sizeof d.word) d.word[d.length] = static_cast<char>(c & ~0x20);
    if (d.length <= sizeof d.word) ++d.length; // one more: too long for any name
}

// Before a message's or a name's string: blanks, at most one level word (a
// message's), then the quote; anything else makes the text plain.
void readLead(DirectiveRead& d, uint8_t c, bool lineEnd) {
    bool blank = lineEnd || c == ' ' || c == '\t';
    if (blank) {
        if (d.length > 0) d.levelDone = true;
    } else if (isWordByte(c) && !d.levelDone) {
        addToWord(d, c);
    } else if (c == '\'' && (d.length == 0 || isLevelWord(d))) {
        d.inString = true;
    } else {
        d.kind = directivePlain;
    }
}

} // namespace

void readDirectiveByte(DirectiveRead& d, uint8_t c, bool lineEnd) {
    if (d.kind == directiveName) {
        if (c == '$' && d.length == 0) return;
        if (isWordByte(c) && !lineEnd) {
            addToWord(d, c);
            return;
        }
        d.kind = kindOfName(d);
        d.length = 0;
        d.levelDone = d.kind == directiveArgument;
    }
    if (d.kind == directivePlain) return;
    if (d.inString) {
        d.inString = !lineEnd && c != '\'';
        d.justClosed = c == '\'';
        if (lineEnd && d.kind != directiveExpression) d.kind = directivePlain;
    } else if (d.kind == directiveExpression) {
        d.inString = c == '\'' && !lineEnd;
    } else if (d.justClosed) {
        d.justClosed = false;
        if (c == '\'' && !lineEnd)
            d.inString = true; // a doubled quote is one in the string
        else
            d.kind = directivePlain;
    } else {
        readLead(d, c, lineEnd);
    }
}
