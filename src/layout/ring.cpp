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

namespace {

// The state that putting a run of cells changes, held in locals for the run.
struct PutState {
    uint8_t index;     // the ring index of the cell put last
    int64_t written;   // st.cellsWritten
    int32_t outColumn; // st.outColumn, not yet wrapped
    unsigned char* out;
    unsigned char* limit;
    int64_t put; // cells put by this run
};

PutState loadPutState() {
    return PutState{st.ringIndex, st.cellsWritten, st.outColumn, resultPos, resultLimit, 0};
}

void storePutState(const PutState& p) {
    st.ringIndex = p.index;
    st.cellsWritten = p.written;
    st.outColumn = wrap16(p.outColumn);
    resultPos = p.out;
}

// One cell by all the rules of putChar: the cell it reuses is written out,
// a line-break cell by writeBreakCell, with the state stored around the call.
void putCell(PutState& p, char c) {
    p.index = p.index == ringSize - 1 ? 0 : static_cast<uint8_t>(p.index + 1);
    ++p.written;
    RingCell& cell = outputRing[p.index];
    if (p.written > ringSize + 1) {
        if (!cell.lineBreak) {
            if (p.out == p.limit) {
                resultPos = p.out;
                resultLimitReached();
                p.out = resultPos;
                p.limit = resultLimit;
            }
            *p.out++ = static_cast<unsigned char>(cell.ch);
            ++p.outColumn;
        } else {
            storePutState(p);
            writeBreakCell(cell);
            p.out = resultPos;
            p.limit = resultLimit;
            p.outColumn = st.outColumn;
        }
    }
    cell.ch = c;
    ++p.put;
}

// n cells, the i-th holding next(i). Where the ring is full (every cell put
// writes out the one it reuses) and the result buffer has room, the cells up
// to the ring's end or the next line break go in a plain loop: the old
// character out, the new one in.
template <typename Next> inline void putRun(PutState& p, int64_t n, Next next) {
    int64_t i = 0;
    while (i < n) {
        uint8_t at = p.index == ringSize - 1 ? 0 : static_cast<uint8_t>(p.index + 1);
        int64_t stretch = n - i < ringSize - at ? n - i : ringSize - at;
        if (p.written >= ringSize + 1 && p.limit - p.out >= stretch) {
            RingCell* cell = outputRing + at;
            int64_t k = 0;
            for (; k < stretch && !cell[k].lineBreak; ++k) {
                p.out[k] = static_cast<unsigned char>(cell[k].ch);
                cell[k].ch = next(i + k);
            }
            if (k > 0) {
                p.out += k;
                p.outColumn += static_cast<int32_t>(k);
                p.written += k;
                p.put += k;
                p.index = static_cast<uint8_t>(at + k - 1);
                i += k;
                continue;
            }
        }
        putCell(p, next(i));
        ++i;
    }
}

void finishPut(const PutState& p) {
    storePutState(p);
    st.column = wrap16(st.column + p.put);
    if (p.put > 0) st.freshLine = false;
}

} // namespace

void putChars(const char* text, int64_t n) {
    PutState p = loadPutState();
    putRun(p, n, [text](int64_t i) { return text[i]; });
    finishPut(p);
}

void putBlanks(int64_t n) {
    PutState p = loadPutState();
    putRun(p, n, [](int64_t) { return ' '; });
    finishPut(p);
}

void putGapAndText(int64_t blanks, const char* text, int64_t n) {
    PutState p = loadPutState();
    // One run for both: the gap is mostly a single blank, not worth a run of its own.
    putRun(p, blanks + n,
           [blanks, text](int64_t i) { return i < blanks ? ' ' : text[i - blanks]; });
    finishPut(p);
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
inline bool held(int64_t n) {
    return n > 1 && n <= st.cellsWritten && st.cellsWritten - n < ringSize;
}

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
    if (st.cellsWritten >= firstCell && held(st.cellsWritten) &&
        blankCell(outputRing[st.ringIndex])) {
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
    putBlanks(ringSize);
}
