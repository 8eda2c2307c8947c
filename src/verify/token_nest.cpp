// The watch over comments that nest: the source read with comments one level
// deep (as the check reads it) and with comments counted (as the compiler does
// in its default and ObjFPC modes), from the first comment that holds an
// opener of its own kind, until the two readings are both in code again.
#include "verify/token_scan.h"

namespace {

enum : uint8_t { readCode, readQuoted, readBrace, readParen, readLine };

// One byte of a reading; `counts` tells whether inner openers nest. True when
// a comment ended with this byte.
bool readByte(CommentReading& r, uint8_t b, bool counts) {
    uint8_t last = r.last;
    r.last = b;
    switch (r.state) {
    case readCode:
        if (last == '(' && b == '*') {
            r.state = readParen, r.depth = 1, r.last = 0;
        } else if (last == '/' && b == '/') {
            r.state = readLine;
        } else if (b == '\'') {
            r.state = readQuoted;
        } else if (b == '{') {
            r.state = readBrace, r.depth = 1;
        }
        return false;
    case readQuoted:
        if (b == '\'' || b == '\r' || b == '\n') r.state = readCode, r.last = 0;
        return false;
    case readBrace:
        if (b == '{' && counts) ++r.depth;
        if (b != '}' || --r.depth > 0) return false;
        r.state = readCode, r.last = 0;
        return true;
    case readParen:
        if (last == '(' && b == '*' && counts) {
            ++r.depth, r.last = 0;
        } else if (last == '*' && b == ')') {
            r.last = 0;
            if (--r.depth > 0) return false;
            r.state = readCode;
            return true;
        }
        return false;
    default: // a line comment
        if (b == '\r' || b == '\n') r.state = readCode, r.last = 0;
        return false;
    }
}

} // namespace

void nestStart(NestWatch& w, bool brace, int64_t line) {
    uint8_t state = brace ? readBrace : readParen;
    uint8_t last = brace ? 0 : '('; // a "(*" is met at its "*"
    w.active = true;
    w.single = CommentReading{state, last, 1};
    w.nested = CommentReading{state, last, 1};
    w.line = line;
}

int64_t nestRead(NestWatch& w, const uint8_t* p, const uint8_t* end, uint8_t before) {
    for (; p < end; before = *p++) {
        uint8_t b = *p;
        // CR, or LF not right after a CR, wherever the parts were cut.
        if (b == '\r' || (b == '\n' && before != '\r')) ++w.line;
        readByte(w.single, b, false);
        // A nested comment may end inside a "//" comment of the other reading:
        // the formatter keeps such a comment's text and its line end as they
        // are, so the code after the closer stays where it was. Inside a
        // string or another comment it does not.
        if (readByte(w.nested, b, true) && w.single.state != readCode && w.single.state != readLine)
            return w.line;
    }
    // Both in code: the readings agree from here on, as the check reads it.
    if (w.single.state == readCode && w.nested.state == readCode) w.active = false;
    return 0;
}
