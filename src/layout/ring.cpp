// The output ring: every character of the result passes through these 140
// cells, so that the formatter can still move a line (alignment) or turn a line
// break into blanks (joins) until 140 further characters have followed it.
#include <bit>
#include <cstring>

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

void writeBreakCell(uint16_t i) {
    RingCell& cell = outputRing.cell[i];
    outputRing.lineBreak[i] = 0;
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

namespace {

// The offset of the first line break among the n cells from slot at (at + n
// at most ringSlots), n when there is none: eight cells a load, the padding
// after the last slot holding none.
int64_t firstBreak(uint16_t at, int64_t n) {
    for (int64_t k = 0; k < n; k += 8) {
        uint64_t marks = 0;
        std::memcpy(&marks, outputRing.lineBreak + at + k, sizeof marks);
        if (marks == 0) continue;
        int64_t b = k;
        if constexpr (std::endian::native == std::endian::little)
            b += std::countr_zero(marks) / 8;
        else
            while (outputRing.lineBreak[at + b] == 0) ++b;
        return b < n ? b : n;
    }
    return n;
}

} // namespace

void writeOutRing() {
    const int64_t upto = st.cellsWritten - ringSize;
    while (st.cellsOut < upto) {
        uint16_t at = ringSlot(st.cellsOut + 1);
        int64_t run = upto - st.cellsOut < ringSlots - at ? upto - st.cellsOut : ringSlots - at;
        int64_t k = firstBreak(at, run);
        if (k > 0) {
            resultText(std::string_view(outputRing.ch + at, static_cast<size_t>(k)));
            st.outColumn = wrap16(st.outColumn + k);
            st.cellsOut += k;
        }
        if (k < run) {
            writeBreakCell(static_cast<uint16_t>(at + k));
            ++st.cellsOut;
        }
    }
}

namespace {

// n cells, filled by fill(to, i, k) with the k characters from the i-th on,
// as many at a time as there are free slots before the end of the slots.
template <typename Fill> inline void putRun(int64_t n, Fill fill) {
    int64_t i = 0;
    while (i < n) {
        int64_t free = ringSlots - (st.cellsWritten - st.cellsOut);
        if (free <= 0) {
            writeOutRing();
            continue;
        }
        uint16_t at = ringSlot(st.cellsWritten + 1);
        int64_t k = n - i;
        if (k > free) k = free;
        if (k > ringSlots - at) k = ringSlots - at;
        fill(outputRing.ch + at, i, k);
        st.cellsWritten += k;
        i += k;
    }
    st.ringIndex = ringSlot(st.cellsWritten);
    st.column = wrap16(st.column + n);
    if (n > 0) st.freshLine = false;
}

} // namespace

void putChars(const char* text, int64_t n) {
    putRun(n, [text](char* to, int64_t i, int64_t k) {
        copyShort(to, text + i, static_cast<size_t>(k));
    });
}

void putBlanks(int64_t n) {
    putRun(n, [](char* to, int64_t, int64_t k) { std::memset(to, ' ', static_cast<size_t>(k)); });
}

void putGapAndText(int64_t blanks, const char* text, int64_t n) {
    // Most symbols and their gaps fit before the end of the slots, in free
    // ones: one move.
    const int64_t total = blanks + n;
    const uint16_t at = ringSlot(st.cellsWritten + 1);
    if (total > 0 && total <= 32 && at + total <= ringSlots &&
        ringSlots - (st.cellsWritten - st.cellsOut) >= total) {
        char* to = outputRing.ch + at;
        for (int64_t j = 0; j < blanks; ++j) to[j] = ' ';
        copyShort(to + blanks, text, static_cast<size_t>(n));
        st.cellsWritten += total;
        st.ringIndex = static_cast<uint16_t>(at + total - 1);
        st.column = wrap16(st.column + total);
        st.freshLine = false;
        return;
    }
    // One run for both: the gap is mostly a single blank, not worth a run of its own.
    putRun(blanks + n, [blanks, text](char* to, int64_t i, int64_t k) {
        int64_t j = 0;
        for (; j < k && i + j < blanks; ++j) to[j] = ' ';
        if (j < k) copyShort(to + j, text + (i + j - blanks), static_cast<size_t>(k - j));
    });
}

void markLineBreak(int16_t breakIndent, int16_t nextColumn) {
    outputRing.lineBreak[st.ringIndex] = 1;
    setBreakIndent(st.cellsWritten, breakIndent);
    st.column = nextColumn;
    st.freshLine = true;
    st.lastPut = 0;
}

bool breakBeforeCells(int64_t first, int64_t gapCells, int16_t breakIndent, int16_t nextColumn) {
    const int64_t at = first - gapCells; // the cell that becomes the line break
    const int64_t shift = 1 - gapCells;
    const int64_t last = st.cellsWritten + (shift > 0 ? shift : 0);
    if (at <= 1 || last - at >= ringSize) return false;
    for (int64_t n = at; n <= st.cellsWritten; ++n)
        if (outputRing.lineBreak[ringSlot(n)]) return false;
    if (last - st.cellsOut >= ringSlots) writeOutRing();
    if (shift > 0) {
        for (int64_t n = st.cellsWritten; n >= first; --n)
            outputRing.ch[ringSlot(n + shift)] = outputRing.ch[ringSlot(n)];
    } else if (shift < 0) {
        for (int64_t n = first; n <= st.cellsWritten; ++n)
            outputRing.ch[ringSlot(n + shift)] = outputRing.ch[ringSlot(n)];
    }
    st.cellsWritten += shift;
    st.ringIndex = ringSlot(st.cellsWritten);
    uint16_t i = ringSlot(at);
    outputRing.ch[i] = ' ';
    outputRing.lineBreak[i] = 1;
    outputRing.cell[i].fixedBreak = false;
    outputRing.cell[i].dropped = false;
    setBreakIndent(at, breakIndent);
    st.column = wrap16(nextColumn + (st.cellsWritten - at));
    return true;
}

void newLine() {
    if (!st.layoutOn || !st.outputOn) return;
    putChar(' ');
    st.prevSymbol = symPeriod;
    markLineBreak(wrap16(st.leftMargin + st.indent - 1), wrap16(st.leftMargin + st.indent));
}

namespace {

// Whether the cell numbered n is a blank, not a line break.
inline bool blankCell(int64_t n) {
    uint16_t i = ringSlot(n);
    return !outputRing.lineBreak[i] && (outputRing.ch[i] == ' ' || outputRing.ch[i] == '\t');
}

// True while the cell numbered n has been put and is still held in the ring.
inline bool held(int64_t n) {
    return n > 1 && n <= st.cellsWritten && st.cellsWritten - n < ringSize;
}

} // namespace

void breakCommentLineAt(int64_t n, int64_t firstCell) {
    outputRing.lineBreak[ringSlot(n)] = 1;
    setBreakIndent(n, wrap16(st.leftMargin + st.indent - 1));
    for (int64_t before = n - 1; before >= firstCell && held(before) && blankCell(before);
         --before) {
        outputRing.lineBreak[ringSlot(before)] = 1;
        ringCell(before).dropped = true;
    }
    st.prevSymbol = symPeriod;
    st.lastPut = 0;
    st.freshLine = n == st.cellsWritten;
    st.column = wrap16(st.leftMargin + st.indent + (st.cellsWritten - n));
}

int64_t droppedCellsAfter(int64_t from, int64_t upto) {
    int64_t count = 0;
    for (int64_t n = upto < st.cellsWritten ? upto : st.cellsWritten; n > from && held(n); --n) {
        uint16_t i = ringSlot(n);
        if (outputRing.lineBreak[i] && outputRing.cell[i].dropped) ++count;
    }
    return count;
}

void breakCommentLine(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return;
    if (st.cellsWritten >= firstCell && held(st.cellsWritten) && blankCell(st.cellsWritten)) {
        breakCommentLineAt(st.cellsWritten, firstCell);
        return;
    }
    newLine();
}

// True when the line holds a character other than a blank before the cell numbered n.
bool textBefore(int64_t n) {
    for (int64_t before = n - 1; held(before); --before) {
        if (outputRing.lineBreak[ringSlot(before)]) return false;
        if (!blankCell(before)) return true;
    }
    return false;
}

bool breakBeforeWord(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return true;
    int32_t room = static_cast<int32_t>(st.rightMargin) - st.leftMargin - st.indent + 1;
    for (int64_t n = st.cellsWritten; n >= firstCell && held(n); --n) {
        if (outputRing.lineBreak[ringSlot(n)]) return false;
        char c = outputRing.ch[ringSlot(n)];
        if (c != ' ' && c != '\t') continue;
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
    putBlanks(ringSize);
    writeOutRing();
}
