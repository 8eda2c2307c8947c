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
        writeRightNumber(st.lineNumber);
        int32_t next = static_cast<int32_t>(st.lineNumber) - st.lineNumberStep;
        if (next > 9999) next -= 10000;
        st.lineNumber = wrap16(next);
        resultLineEnd();
    } else {
        resultLineEnd();
        if (st.lineNumberStep > 0) {
            writeLeftNumber(st.lineNumber);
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

void flushRing() {
    putChar(' ');
    markLineBreak(0, 0);
    for (int i = 0; i < ringSize; ++i) putChar(' ');
}
