// The output ring: every character of the result passes through these 140
// cells, so that the formatter can still move a line (alignment) or turn a line
// break into blanks (joins) until 140 further characters have followed it.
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

// The bit set of the ring's line-break cells, st.ringBreaks, kept beside the
// cells' own marks so that a run of cells can learn at once that it holds no
// line break (see putRun).
static_assert(ringSize <= 3 * 64, "one bit per ring cell in st.ringBreaks");

inline void setBreakBit(size_t index) {
    st.ringBreaks[index / 64] |= uint64_t{1} << (index % 64);
}

inline void clearBreakBit(size_t index) {
    st.ringBreaks[index / 64] &= ~(uint64_t{1} << (index % 64));
}

// Whether one of the `count` cells from ring index `at` on is a line break
// (0 < count < 64, at < ringSize): the 64 bits from `at` on, taken from two words
// of the set (the last word stays 0), without a branch.
inline bool breakAmong(uint32_t at, int64_t count) {
    uint32_t word = at / 64, shift = at % 64;
    uint64_t bits =
        (st.ringBreaks[word] >> shift) | ((st.ringBreaks[word + 1] << 1) << (63 - shift));
    return (bits & ((uint64_t{1} << count) - 1)) != 0;
}

} // namespace

void writeBreakCell(RingCell& cell) {
    cell.lineBreak = false;
    clearBreakBit(static_cast<size_t>(&cell - outputRing));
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
            *p.out++ = static_cast<unsigned char>(st.ringChars[p.index]);
            ++p.outColumn;
        } else {
            storePutState(p);
            writeBreakCell(cell);
            p.out = resultPos;
            p.limit = resultLimit;
            p.outColumn = st.outColumn;
        }
    }
    st.ringChars[p.index] = c;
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
            const RingCell* cell = outputRing + at;
            char* chars = st.ringChars + at;
            int64_t k = 0;
            for (; k < stretch && !cell[k].lineBreak; ++k) {
                p.out[k] = static_cast<unsigned char>(chars[k]);
                chars[k] = next(i + k);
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

// Copies n bytes (0 < n <= plainRunMax) between places that do not overlap,
// as two loads and two stores of the widest size n fills, overlapping in the
// middle: a symbol is a few bytes, and a call of memcpy would cost more than
// the copy.
constexpr int64_t plainRunMax = 16;
inline void copyShort(char* to, const char* from, int64_t n) {
    if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n >= 2) {
        uint16_t head, tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + n - 2, 2);
        std::memcpy(to, &head, 2);
        std::memcpy(to + n - 2, &tail, 2);
    } else {
        *to = *from;
    }
}

// Blanks to copy a gap from.
constexpr char blankRow[plainRunMax] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// `blanks` blanks and the n characters of text in the common case, where
// they change nothing but the cells and the result: the ring is full, the run
// ends before the ring does, holds no line break and fits the result buffer.
// Then the cells' old characters go out to the result and the new ones in as
// two block copies, with no test per cell. False, with nothing done, in every
// other case.
inline bool putPlainRun(int64_t blanks, const char* text, int64_t n) {
    int64_t count = blanks + n;
    uint32_t at = st.ringIndex == ringSize - 1 ? 0 : st.ringIndex + 1u;
    if (blanks < 0 || n < 0 || count <= 0 || count > plainRunMax ||
        st.cellsWritten < ringSize + 1 || count > ringSize - static_cast<int64_t>(at) ||
        resultLimit - resultPos < count || breakAmong(at, count))
        return false;
    char* chars = st.ringChars + at;
    unsigned char* out = resultPos;
    copyShort(reinterpret_cast<char*>(out), chars, count);
    if (blanks > 0) copyShort(chars, blankRow, blanks);
    if (n > 0) copyShort(chars + blanks, text, n);
    resultPos = out + count;
    st.outColumn = wrap16(st.outColumn + static_cast<int32_t>(count));
    st.cellsWritten += count;
    st.ringIndex = static_cast<uint8_t>(at + count - 1);
    st.column = wrap16(st.column + static_cast<int32_t>(count));
    st.freshLine = false;
    return true;
}

// The general ways, kept out of line so that the plain run's path stays short.
[[gnu::noinline]] void putCharsByRules(const char* text, int64_t n) {
    PutState p = loadPutState();
    putRun(p, n, [text](int64_t i) { return text[i]; });
    finishPut(p);
}

[[gnu::noinline]] void putGapAndTextByRules(int64_t blanks, const char* text, int64_t n) {
    PutState p = loadPutState();
    // One run for both: the gap is mostly a single blank, not worth a run of its own.
    putRun(p, blanks + n,
           [blanks, text](int64_t i) { return i < blanks ? ' ' : text[i - blanks]; });
    finishPut(p);
}

} // namespace

void putChars(const char* text, int64_t n) {
    if (!putPlainRun(0, text, n)) putCharsByRules(text, n);
}

void putBlanks(int64_t n) {
    PutState p = loadPutState();
    putRun(p, n, [](int64_t) { return ' '; });
    finishPut(p);
}

void putGapAndText(int64_t blanks, const char* text, int64_t n) {
    if (!putPlainRun(blanks, text, n)) putGapAndTextByRules(blanks, text, n);
}

void markLineBreak(int16_t breakIndent, int16_t nextColumn) {
    RingCell& cell = outputRing[st.ringIndex];
    cell.lineBreak = true;
    setBreakBit(st.ringIndex);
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

// Whether the cell at ring index i is a blank or a tab, not a line break.
inline bool blankCell(size_t i) {
    return !outputRing[i].lineBreak && (st.ringChars[i] == ' ' || st.ringChars[i] == '\t');
}

// True while the cell numbered n has been put and is still held in the ring.
inline bool held(int64_t n) {
    return n > 1 && n <= st.cellsWritten && st.cellsWritten - n < ringSize;
}

} // namespace

void breakCommentLineAt(int64_t n, int64_t firstCell) {
    RingCell& cell = ringCell(n);
    cell.lineBreak = true;
    setBreakBit(ringIndexOf(n));
    cell.breakIndent = wrap16(st.leftMargin + st.indent - 1);
    for (int64_t before = n - 1;
         before >= firstCell && held(before) && blankCell(ringIndexOf(before)); --before) {
        ringCell(before).lineBreak = true;
        setBreakBit(ringIndexOf(before));
        ringCell(before).dropped = true;
    }
    st.prevSymbol = symPeriod;
    st.lastPut = 0;
    st.freshLine = n == st.cellsWritten;
    st.column = wrap16(st.leftMargin + st.indent + (st.cellsWritten - n));
}

void breakCommentLine(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return;
    if (st.cellsWritten >= firstCell && held(st.cellsWritten) && blankCell(st.ringIndex)) {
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
        if (!blankCell(ringIndexOf(before))) return true;
    }
    return false;
}

bool breakBeforeWord(int64_t firstCell) {
    if (!st.layoutOn || !st.outputOn) return true;
    int32_t room = static_cast<int32_t>(st.rightMargin) - st.leftMargin - st.indent + 1;
    for (int64_t n = st.cellsWritten; n >= firstCell && held(n); --n) {
        const RingCell& cell = ringCell(n);
        if (cell.lineBreak) return false;
        if (ringChar(n) != ' ' && ringChar(n) != '\t') continue;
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
