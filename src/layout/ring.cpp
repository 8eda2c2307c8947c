// The output ring: every character of the result passes through these 140
// cells, so that the formatter can still move a line (alignment) or turn a line
// break into blanks (joins) until 140 further characters have followed it.
#include "layout/layout.h"
#include "platform/platform.h"

namespace {

// Room for a line number's text: a sign, five digits, padding and a blank.
struct NumberText {
    char text[8];
    size_t length;
};

// A line number at the right: zero-filled to six places.
NumberText rightNumber(int16_t n) {
    NumberText t{};
    int32_t v = n;
    bool negative = v < 0;
    if (negative) v = -v;
    size_t width = negative ? 5 : 6;
    t.length = 6;
    if (negative) t.text[0] = '-';
    for (size_t i = t.length; i > t.length - width; --i) {
        t.text[i - 1] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return t;
}

// A line number at the left: right-aligned in four places (more when longer), a blank.
NumberText leftNumber(int16_t n) {
    char digits[8];
    size_t count = 0;
    int32_t v = n;
    bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (negative) digits[count++] = '-';
    NumberText t{};
    while (t.length + count < 4) t.text[t.length++] = ' ';
    while (count > 0) t.text[t.length++] = digits[--count];
    t.text[t.length++] = ' ';
    return t;
}

// Writes a line number; the result check learns first that these bytes are
// no text of the program, so that it never reads a part of them as text,
// wherever the result buffer is cut.
void writeNumber(const NumberText& t) {
    int64_t from = resultOffsetNow();
    resultCheckCut(from, from + static_cast<int64_t>(t.length));
    resultText(std::string_view(t.text, t.length));
}

void endLine(RingCell& cell) {
    if (st.lineNumberStep < 0) {
        int32_t blanks = static_cast<int32_t>(st.rightMargin) - st.outColumn + 1;
        if (blanks > 0) resultBlanks(blanks);
        writeNumber(rightNumber(st.lineNumber));
        int32_t next = static_cast<int32_t>(st.lineNumber) - st.lineNumberStep;
        if (next > 9999) next -= 10000;
        st.lineNumber = wrap16(next);
        resultLineEnd();
    } else {
        resultLineEnd();
        if (st.lineNumberStep > 0) {
            writeNumber(leftNumber(st.lineNumber));
            st.lineNumber = wrap16(static_cast<int32_t>(st.lineNumber) + st.lineNumberStep);
        }
    }
    resultBlanks(cell.breakIndent);
    st.outColumn = wrap16(static_cast<int32_t>(cell.breakIndent) + 1);
}

} // namespace

void writeBreakCell(RingCell& cell) {
    cell.lineBreak = false;
    cell.fixedBreak = false;
    if (cell.dropped) {
        cell.dropped = false;
        return;
    }
    if (cell.breakIndent < 0) {
        resultBlanks(-static_cast<int32_t>(cell.breakIndent));
        st.outColumn = wrap16(static_cast<int32_t>(st.outColumn) - cell.breakIndent);
        return;
    }
    endLine(cell);
}

void markLineBreak(int16_t breakIndent, int16_t nextColumn) {
    RingCell& cell = outputRing[st.ringIndex];
    cell.lineBreak = true;
    cell.breakIndent = breakIndent;
    st.column = nextColumn;
    st.freshLine = true;
    st.lastPut = 0;
}

void newLine() {
    if (!st.layoutOn || !st.outputOn) return;
    putChar(' ');
    st.prevSymbol = symPeriod;
    markLineBreak(wrap16(st.leftMargin + st.indent - 1), wrap16(st.leftMargin + st.indent));
}

namespace {

inline bool blankCell(const RingCell& cell) {
    return !cell.lineBreak && (cell.ch == ' ' || cell.ch == '\t');
}

// True while the cell numbered n has been put and is still held in the ring.
inline bool held(int64_t n) { return n > 1 && n <= st.cellsWritten && st.cellsWritten - n < ringSize; }

} // namespace

void breakCommentLineAt(int64_t n, int64_t firstCell) {
    RingCell& cell = ringCell(n);
    cell.lineBreak = true;
    cell.breakIndent = wrap16(st.leftMargin + st.indent - 1);
    for (int64_t before = n - 1; before >= firstCell && held(before) && blankCell(ringCell(before));
         --before) {
        ringCell(before).lineBreak = true;
        ringCell(before).dropped = true;
    }
    st.prevSymbol = symPeriod;
    st.lastPut = 0;
    st.freshLine = n == st.cellsWritten;
    st.column = wrap16(st.leftMargin + st.indent + (st.cellsWritten - n));
}

void breakCommentLine(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return;
    if (st.cellsWritten >= firstCell && held(st.cellsWritten) && blankCell(outputRing[st.ringIndex])) {
        breakCommentLineAt(st.cellsWritten, firstCell);
        return;
    }
    newLine();
}

// True when the line holds a character other than a blank before the cell numbered n.
bool textBefore(int64_t n) {
    for (int64_t before = n - 1; held(before); --before) {
        const RingCell& cell = ringCell(before);
        if (cell.lineBreak) return false;
        if (!blankCell(cell)) return true;
    }
    return false;
}

bool breakBeforeWord(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return true;
    int32_t room = static_cast<int32_t>(st.rightMargin) - st.leftMargin - st.indent + 1;
    for (int64_t n = st.cellsWritten; n >= firstCell && held(n); --n) {
        const RingCell& cell = ringCell(n);
        if (cell.lineBreak) return false;
        if (cell.ch != ' ' && cell.ch != '\t') continue;
        // Moving a word that cannot fit the next line either, or leaving a
        // line of blanks behind, gains nothing: the word runs on instead.
        if (st.cellsWritten - n >= room || !textBefore(n)) return false;
        breakCommentLineAt(n, firstCell);
        return true;
    }
    return false;
}

void flushRing() {
    putChar(' ');
    markLineBreak(0, 0);
    for (int i = 0; i < ringSize; ++i) putChar(' ');
}
