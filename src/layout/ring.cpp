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

// The bit set of the ring's line-break cells, st.ringBreaks, kept beside the
// cells' own marks so that a run of cells can learn at once how far it goes
// before a line break (see plainReach).
static_assert(ringSize <= 3 * 64, "one bit per ring cell in st.ringBreaks");

inline void setBreakBit(size_t index) {
    st.ringBreaks[index / 64] |= uint64_t{1} << (index % 64);
}

inline void clearBreakBit(size_t index) {
    st.ringBreaks[index / 64] &= ~(uint64_t{1} << (index % 64));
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

// A run of cells goes into the ring in plain pieces where it can: while the
// ring is full, each cell put writes out the one it reuses, and where none of
// those is a line break and the result buffer has room, a piece of the run
// changes nothing but the cells' characters and the result. Such a piece goes
// out and in as two short block copies, with no test per cell; the cells
// around a line break go one at a time by putChar's rules.

// The longest plain piece: a symbol and its gap are mostly shorter.
constexpr int64_t plainRunMax = 16;

// Copies n bytes (0 < n <= plainRunMax) between places that do not overlap,
// as two loads and two stores of the widest size n fills, overlapping in the
// middle: a call of memcpy would cost more than these few bytes.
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

// The ring index of the next cell to put.
inline uint32_t nextRingIndex() {
    return st.ringIndex == ringSize - 1 ? 0 : st.ringIndex + 1u;
}

// The line-break bits of the 64 cells from ring index `at` on (the cells
// past the ring's end read as none): two words of the set (the last word
// stays 0), shifted into one without a branch.
inline uint64_t breaksFrom(uint32_t at) {
    uint32_t word = at / 64, shift = at % 64;
    return (st.ringBreaks[word] >> shift) | ((st.ringBreaks[word + 1] << 1) << (63 - shift));
}

// How many of the next `count` cells (count > 0), from ring index `at` on, a
// plain piece can take: none while the ring is not yet full, else up to
// plainRunMax, the ring's end, the result buffer's room and the first line
// break.
inline int64_t plainReach(uint32_t at, int64_t count) {
    if (st.cellsWritten < ringSize + 1) return 0;
    int64_t reach = count < plainRunMax ? count : plainRunMax;
    int64_t toRingEnd = ringSize - static_cast<int64_t>(at);
    if (toRingEnd < reach) reach = toRingEnd;
    int64_t room = resultLimit - resultPos;
    if (room < reach) reach = room;
    int64_t beforeBreak = std::countr_zero(breaksFrom(at)); // 64 when there is none
    return beforeBreak < reach ? beforeBreak : reach;
}

// Whether one of the `count` cells from ring index `at` on is a line break
// (0 < count < 64).
inline bool breakAmong(uint32_t at, int64_t count) {
    return (breaksFrom(at) & ((uint64_t{1} << count) - 1)) != 0;
}

// A plain piece of `count` cells from ring index `at` on, as plainReach
// allows: `blanks` blanks, then the rest from text. The cells' old characters
// go to the result, the new ones in.
inline void putPlain(uint32_t at, int64_t blanks, const char* text, int64_t count) {
    char* chars = st.ringChars + at;
    unsigned char* out = resultPos;
    copyShort(reinterpret_cast<char*>(out), chars, count);
    if (blanks > 0) copyShort(chars, blankRow, blanks);
    if (count > blanks) copyShort(chars + blanks, text, count - blanks);
    resultPos = out + count;
    st.outColumn = wrap16(st.outColumn + static_cast<int32_t>(count));
    st.cellsWritten += count;
    st.ringIndex = static_cast<uint8_t>(at + count - 1);
    st.column = wrap16(st.column + static_cast<int32_t>(count));
    st.freshLine = false;
}

// `blanks` blanks, then the n characters of text (blanks, n >= 0), in plain
// pieces and single cells. Kept out of line, so that the common case of
// putGapAndText, one plain piece, stays short.
[[gnu::noinline]] void putInPieces(int64_t blanks, const char* text, int64_t n) {
    while (blanks + n > 0) {
        uint32_t at = nextRingIndex();
        int64_t reach = plainReach(at, blanks + n);
        if (reach > 0) {
            int64_t b = blanks < reach ? blanks : reach;
            putPlain(at, b, text, reach);
            blanks -= b;
            text += reach - b;
            n -= reach - b;
        } else if (blanks > 0) {
            putChar(' ');
            --blanks;
        } else {
            putChar(*text++);
            --n;
        }
    }
}

} // namespace

void putChars(const char* text, int64_t n) {
    if (n > 0) putInPieces(0, text, n);
}

void putBlanks(int64_t n) {
    if (n > 0) putInPieces(n, nullptr, 0);
}

void putGapAndText(int64_t blanks, const char* text, int64_t n) {
    // The common case tested as plainly as it can be: one plain piece.
    int64_t count = blanks + n;
    uint32_t at = nextRingIndex();
    if (blanks >= 0 && n >= 0 && count > 0 && count <= plainRunMax &&
        st.cellsWritten >= ringSize + 1 && count <= ringSize - static_cast<int64_t>(at) &&
        count <= resultLimit - resultPos && !breakAmong(at, count)) {
        putPlain(at, blanks, text, count);
        return;
    }
    // A negative gap (a gap width past 127 wraps to one) leaves out that many
    // of the text's first characters: blanks + n cells are put.
    if (blanks < 0) {
        text -= blanks;
        n += blanks;
        blanks = 0;
    }
    if (n > 0 || blanks > 0) putInPieces(blanks, text, n > 0 ? n : 0);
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
