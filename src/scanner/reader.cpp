// The source character reader: one character of look-ahead, every line end
// delivered as one blank and every line begun by one (the line-start blank),
// control characters dropped, the input column window, and the verbatim copy.
#include <bit>
#include <cstring>
#include <string>

#include "args/options.h"
#include "extended/extended.h"
#include "layout/layout.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

// The next source byte, or -1 at the end of the text (the end of the file or
// code 26). Nothing is consumed. Control characters are text: inside strings,
// comments and verbatim text they are kept, elsewhere the scanner takes them
// for blanks.
inline int peekText() {
    if (st.textEnded) return -1;
    int c = sourcePeek();
    if (c == 26) {
        st.textEnded = true;
        return -1;
    }
    return c;
}

inline bool atLineEnd() {
    int c = peekText();
    return c < 0 || c == '\r' || c == '\n';
}

// Passes over one line end: CR LF, CR alone, or LF alone.
void consumeLineEnd() {
    int c = peekText();
    if (c == '\r') {
        ++sourcePos;
        if (sourcePeek() == '\n') ++sourcePos;
    } else if (c == '\n') {
        ++sourcePos;
    }
    ++st.nextCharLine;
}

void skipRestOfLine() {
    for (;;) {
        int c = peekText();
        if (c < 0) return;
        if (c == '\r' || c == '\n') {
            consumeLineEnd();
            return;
        }
        ++sourcePos;
    }
}

// Control characters other than the tabulator take no reader position: the
// input window counts the line's printing characters (and tabulators) only.
inline bool takesPosition(unsigned char c) {
    return c >= 32 || c == '\t';
}

bool exhausted() {
    return st.nextIsLineStart && peekText() < 0;
}

[[noreturn]] void inputExceeded() {
    // The wider grammar takes fragments: its text may end anywhere.
    if (runOptions.extended) endAtTextEnd();
    static const char message[] = "*** Input Exceeded ";
    flushRing();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}

// The window's right edge: the rest of a line beyond inLastColumn is dropped.
void rightEdge() {
    if (st.inLastColumn >= 999) {
        st.inColumn = 2;
        return;
    }
    if (st.lineEndPending) return;
    st.lineEndPending = true;
    skipRestOfLine();
    st.nextChar = ' ';
    st.nextIsLineStart = true;
}

// The window's left edge: positions before inFirstColumn are read past. A line
// that ends before the window delivers only its line end.
void leftEdge() {
    if (exhausted()) return;
    while (st.inColumn < st.inFirstColumn) {
        if (atLineEnd()) {
            st.lineEndPending = true;
            fetchChar();
            return;
        }
        bool counted = takesPosition(st.nextChar);
        fetchChar();
        if (counted) st.inColumn = wrap16(st.inColumn + 1);
    }
}

void deliverLineEnd() {
    st.curChar = ' ';
    st.curCharOffset = st.nextCharOffset;
    st.lineEndPending = false;
    st.atLineStart = true;
    st.curIsLineStartBlank = false;
    st.inColumn = 1;
    if (st.verbatimMode) {
        putChar(' ');
        markLineBreak(wrap16(st.leftMargin - 1), st.leftMargin);
        outputRing.cell[st.ringIndex].fixedBreak = true;
    }
}

} // namespace

void fetchChar() {
    int c = peekText();
    st.nextCharOffset = sourceOffsetAt(sourcePos);
    if (c < 0) {
        st.nextChar = ' ';
        st.nextIsLineStart = true;
        return;
    }
    if (c == '\r' || c == '\n') {
        consumeLineEnd();
        st.nextChar = ' ';
        st.nextIsLineStart = true;
        return;
    }
    ++sourcePos;
    st.nextChar = static_cast<unsigned char>(c);
    st.nextIsLineStart = false;
}

namespace {

// How many plain steps the column allows from `column`: each needs a column
// other than 1 (the left edge) and not beyond `last` (the right edge). A last
// column of 32767 is never passed: the column wraps round to 1 instead.
int64_t columnRoom(int16_t column, int16_t last) {
    if (column == 1 || column > last) return 0;
    if (column < 1) return static_cast<int64_t>(last < 0 ? last : 0) - column + 1;
    if (last < INT16_MAX) return static_cast<int64_t>(last) - column + 1;
    return static_cast<int64_t>(INT16_MAX) - column + 1 + (INT16_MAX + 2);
}

// The first byte below 32 (a control character, line end, tabulator or code
// 26) in [from, end), or end; eight bytes at a time where they fit.
const unsigned char* firstControl(const unsigned char* from, const unsigned char* end) {
    constexpr uint64_t ones = 0x0101010101010101u;
    while (end - from >= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        // A byte's high bit is left when it is below 32; nothing borrows into
        // the bytes before the first such byte, so the lowest mark is exact.
        uint64_t marks = (bytes - ones * 32) & ~bytes & ones * 0x80;
        if (marks != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return from + std::countr_zero(marks) / 8;
            break;
        }
        from += 8;
    }
    while (from != end && *from >= 32) ++from;
    return from;
}

// One step by all the rules: the window's edges, the line end, the end of the
// text and the verbatim copy.
void stepSlowly() {
    if (st.inColumn > st.inLastColumn)
        rightEdge();
    else if (st.inColumn == 1)
        leftEdge();
    if (st.lineEndPending) {
        deliverLineEnd();
        return;
    }
    if (exhausted()) inputExceeded();
    st.curChar = st.nextChar;
    st.curCharOffset = st.nextCharOffset;
    st.curCharLine = st.nextCharLine;
    st.curIsLineStartBlank = st.nextIsLineStart;
    if (takesPosition(st.curChar)) st.inColumn = wrap16(st.inColumn + 1);
    st.lineEndPending = atLineEnd();
    fetchChar();
    st.atLineStart = false;
    if (st.verbatimMode) putChar(static_cast<char>(st.curChar));
}

} // namespace

void aimFastPath() {
    // A plain step counts a position for the character it makes current.
    if (st.verbatimMode || st.lineEndPending || st.nextIsLineStart || st.textEnded ||
        !takesPosition(st.nextChar)) {
        sourceFastEnd = sourcePos;
        return;
    }
    const unsigned char* end = sourceEnd;
    int64_t room = columnRoom(st.inColumn, st.inLastColumn);
    if (end - sourcePos > room) end = sourcePos + room;
    sourceFastEnd = firstControl(sourcePos, end);
}

namespace {

// The steps at a line end where no window, verbatim copy or end of the text
// takes part and the bytes looked at are in the buffer: the step onto the
// line-end blank, and the step that fetches the next byte (the first one of
// a line, or one before a line end or a control character). They do what
// stepSlowly does in that case, and what advanceSlowly does after it: the
// bytes consumed noted, and the fast path aimed (at once where the next
// character begins a line, since no plain step can follow then). False,
// with nothing done, when a step needs stepSlowly.
bool stepAtLineEnd() {
    if (st.verbatimMode || st.textEnded || st.inFirstColumn > 1 || st.inColumn > st.inLastColumn)
        return false;
    if (st.lineEndPending) {
        if (st.inColumn == 1) return false;
        st.curChar = ' ';
        st.curCharOffset = st.nextCharOffset;
        st.lineEndPending = false;
        st.atLineStart = true;
        st.curIsLineStartBlank = false;
        st.inColumn = 1;
        st.slowConsumed = sourceOffsetAt(sourcePos);
        if (st.nextIsLineStart)
            sourceFastEnd = sourcePos;
        else
            aimFastPath();
        return true;
    }
    // Two bytes at hand: the next one, and the one after a CR.
    if (sourceEnd - sourcePos < 2) return false;
    unsigned char c = *sourcePos;
    if (c == 26) return false;
    st.curChar = st.nextChar;
    st.curCharLine = st.nextCharLine;
    st.curIsLineStartBlank = st.nextIsLineStart;
    if (takesPosition(st.curChar)) st.inColumn = wrap16(st.inColumn + 1);
    st.atLineStart = false;
    const unsigned char* const from = sourcePos;
    int64_t consumed = sourceOffsetAt(from);
    // The character taken was the next one: after plain steps, the byte
    // before the consumed ones; otherwise where the last slow step left it.
    st.curCharOffset = consumed > st.slowConsumed ? consumed - 1 : st.nextCharOffset;
    st.nextCharOffset = consumed;
    bool lineEnd = c == '\r' || c == '\n';
    st.lineEndPending = lineEnd;
    st.nextIsLineStart = lineEnd;
    if (!lineEnd) {
        ++sourcePos;
        st.nextChar = c;
        st.slowConsumed = st.nextCharOffset + 1;
        aimFastPath();
        return true;
    }
    ++sourcePos;
    if (c == '\r' && *sourcePos == '\n') ++sourcePos;
    ++st.nextCharLine;
    st.nextChar = ' ';
    st.slowConsumed = st.nextCharOffset + (sourcePos - from);
    sourceFastEnd = sourcePos;
    return true;
}

} // namespace

namespace {

// The current character's offset when the source is consumed up to
// `consumed`: the plain steps since the last slow step keep no offsets of
// their own.
int64_t curOffsetAt(int64_t consumed) {
    int64_t plainSteps = consumed - st.slowConsumed;
    if (plainSteps <= 0) return st.curCharOffset;
    return plainSteps == 1 ? st.nextCharOffset : consumed - 2;
}

// The offsets of the current and the next character as the plain steps since
// the last slow step left them, so that the steps by all the rules start from
// the true ones.
void settleOffsets() {
    int64_t consumed = sourceOffsetAt(sourcePos);
    if (consumed <= st.slowConsumed) return;
    st.curCharOffset = curOffsetAt(consumed);
    st.nextCharOffset = consumed - 1;
}

// A step by all the rules, and what follows every slow step. Kept out of
// advanceSlowly so that the line-end steps, nearly all of the slow ones, run
// without the register saves this path needs.
[[gnu::noinline]] void stepByAllRules() {
    settleOffsets();
    stepSlowly();
    st.slowConsumed = sourceOffsetAt(sourcePos);
    aimFastPath();
}

} // namespace

void advanceSlowly() {
    if (!stepAtLineEnd()) stepByAllRules();
}

int64_t curCharOffset() {
    return curOffsetAt(sourceOffsetAt(sourcePos));
}

bool sourceIsEmpty() {
    return peekText() < 0;
}

void resetReader() {
    st.textEnded = false;
    sourceFastEnd = sourcePos;
}

int peekAfterNext() {
    if (st.nextIsLineStart) return ' ';
    int c = peekText();
    return c < 0 || c == '\r' || c == '\n' ? ' ' : c;
}

namespace {

// The tail after the program's end goes into the ring as it stands; the blanks
// and line ends that would end the result are held back and dropped.
struct TailCopy {
    std::string pending; // blanks, tabulators and line ends ("\n") not yet put
};

void putHeld(TailCopy& tail) {
    for (char c : tail.pending) {
        if (c == '\n') {
            putChar(' ');
            markLineBreak(0, 1);
        } else {
            putChar(c);
        }
    }
    tail.pending.clear();
}

void tailChar(TailCopy& tail, int c) {
    if (c == ' ' || c == '\t' || c == '\n') {
        tail.pending.push_back(static_cast<char>(c));
        return;
    }
    putHeld(tail);
    putChar(static_cast<char>(c));
}

} // namespace

void copySourceTail() {
    // A ")" or "." right after the closing period is read apart from it only
    // right after END: the name comment is left out there (joins.cpp), so the
    // tail follows the period as it did in the source.
    TailCopy tail;
    if (st.atLineStart) {
        tailChar(tail, '\n');
    } else {
        tailChar(tail, st.curChar);
        if (!st.nextIsLineStart)
            tailChar(tail, st.nextChar);
        else if (peekText() >= 0)
            tailChar(tail, '\n');
    }
    for (;;) {
        int c = peekText();
        if (c < 0) break;
        ++sourcePos;
        if (c == '\r' && sourcePeek() == '\n') ++sourcePos;
        tailChar(tail, c == '\r' ? '\n' : c);
    }
}

bool passByteOrderMark() {
    if (sourceEnd - sourcePos < 3 || sourcePos[0] != 0xEF || sourcePos[1] != 0xBB ||
        sourcePos[2] != 0xBF)
        return false;
    sourcePos += 3;
    sourceFastEnd = sourcePos;
    return true;
}

const char* wideTextName() {
    ptrdiff_t n = sourceEnd - sourcePos;
    const unsigned char* p = sourcePos;
    if (n >= 4 && ((p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) ||
                   (p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF)))
        return "UTF-32";
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return "UTF-16";
    if (n < 4) return nullptr;
    // Without a mark: text of the ASCII range has a NUL beside every
    // character, which no 8-bit or UTF-8 text has among its first bytes.
    if ((p[0] != 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) ||
        (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] != 0))
        return "UTF-32";
    if ((p[0] != 0 && p[1] == 0 && p[2] != 0 && p[3] == 0) ||
        (p[0] == 0 && p[1] != 0 && p[2] == 0 && p[3] != 0))
        return "UTF-16";
    return nullptr;
}
