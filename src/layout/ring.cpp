// The output ring: every character of the result passes through these 140
// cells, so that the formatter can still move a line (alignment) or turn a line
// break into blanks (joins) until 140 further characters have followed it.
#include "layout/layout.h"
#include "platform/platform.h"

namespace {

// A line number at the right: zero-filled to six places.
void writeRightNumber(int16_t n) {
    char digits[8];
    int32_t v = n;
    bool negative = v < 0;
    if (negative) v = -v;
    int width = negative ? 5 : 6;
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    if (negative) resultChar('-');
    resultText(std::string_view(digits, static_cast<size_t>(width)));
}

// A line number at the left: right-aligned in four places (more when longer), a blank.
void writeLeftNumber(int16_t n) {
    std::string text = std::to_string(static_cast<int32_t>(n));
    if (text.size() < 4) resultBlanks(static_cast<int64_t>(4 - text.size()));
    resultText(text);
    resultChar(' ');
}

void endLine(RingCell& cell) {
    if (st.lineNumberStep < 0) {
        int32_t blanks = static_cast<int32_t>(st.rightMargin) - st.outColumn + 1;
        if (blanks > 0) resultBlanks(blanks);
        int64_t from = resultOffsetNow();
        writeRightNumber(st.lineNumber);
        resultCheckCut(from, resultOffsetNow());
        int32_t next = static_cast<int32_t>(st.lineNumber) - st.lineNumberStep;
        if (next > 9999) next -= 10000;
        st.lineNumber = wrap16(next);
        resultLineEnd();
    } else {
        resultLineEnd();
        if (st.lineNumberStep > 0) {
            int64_t from = resultOffsetNow();
            writeLeftNumber(st.lineNumber);
            resultCheckCut(from, resultOffsetNow());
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
