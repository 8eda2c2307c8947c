// Output layout: the 140-cell output ring, line ends and line numbers, symbol
// emission with spacing and wrapping, and indentation.
#pragma once

#include <cstdint>
#include <cstring>

#include "driver/state.h"
#include "platform/platform.h"

// Copies n bytes; the short copies of most symbols as two overlapping moves
// of a fixed size rather than a call.
// Always inlined: a call would cost what the fixed moves save.
[[gnu::always_inline]] inline void copyShort(void* to, const void* from, size_t n) {
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    if (n >= 8 && n <= 16) {
        std::memcpy(t, f, 8);
        std::memcpy(t + n - 8, f + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(t, f, 4);
        std::memcpy(t + n - 4, f + n - 4, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) t[i] = f[i];
    } else {
        std::memcpy(t, f, n);
    }
}

// The slot of the cell numbered cellNumber.
inline uint16_t ringSlot(int64_t cellNumber) {
    return static_cast<uint16_t>(static_cast<uint64_t>(cellNumber) % ringSlots);
}
inline RingCell& ringCell(int64_t cellNumber) {
    return outputRing.cell[ringSlot(cellNumber)];
}
// The break indentation of the cell numbered cellNumber, as the formatter
// measures and moves lines with it (see OutputRing), and setting it.
inline int16_t breakIndentOf(int64_t cellNumber) {
    return outputRing.placeIndent[static_cast<uint64_t>(cellNumber) % ringSize];
}
inline void setBreakIndent(int64_t cellNumber, int16_t v) {
    ringCell(cellNumber).breakIndent = v;
    outputRing.placeIndent[static_cast<uint64_t>(cellNumber) % ringSize] = v;
}

// Writes out the line-break cell in slot i and clears its marks.
void writeBreakCell(uint16_t i);
// Writes out every cell that has left the ring and is not written yet. Called
// before the result or the result check is told anything else, and before a
// setting that writing out reads (line numbers, the right margin) changes.
void writeOutRing();

// Puts c into the next cell; a cell is written out before its slot is put
// again. A cell's marks need no clearing here: only a line break has them,
// and a line break is written out, its marks cleared, before its slot is put
// again.
inline void putChar(char c) {
    ++st.cellsWritten;
    if (st.cellsWritten - st.cellsOut >= ringSlots) writeOutRing();
    st.ringIndex = ringSlot(st.cellsWritten);
    outputRing.ch[st.ringIndex] = c;
    st.column = wrap16(st.column + 1);
    st.freshLine = false;
}
// Puts the n characters of text into the next cells, exactly as n calls of
// putChar.
void putChars(const char* text, int64_t n);
// The same with n blanks.
void putBlanks(int64_t n);
// `blanks` blanks, then the n characters of text.
void putGapAndText(int64_t blanks, const char* text, int64_t n);
void newLine();
void flushRing();
// Makes the cell just put a line break whose next line begins in column `nextColumn`.
void markLineBreak(int16_t breakIndent, int16_t nextColumn);
// Moves the cells from `first` on, all put on the current line, to a new
// line: the `gapCells` blanks before `first` give way to one line-break cell
// (breakIndent, the new line beginning in column `nextColumn`). False, with
// nothing changed, when those cells are no longer all held in the ring.
bool breakBeforeCells(int64_t first, int64_t gapCells, int16_t breakIndent, int16_t nextColumn);

// A comment's margin break: the blanks that would end the line are not
// written, and the next line begins at the current indentation. Only cells
// from firstCell on (the comment's own, with the blanks before its opener) are
// changed.
void breakCommentLine(int64_t firstCell);
// The word being copied goes to the next line: the break moves back to the
// blank before it, when that blank is on the current line, still in the ring
// and not before firstCell. False when there is no such blank (the word is
// longer than the line).
bool breakBeforeWord(int64_t firstCell);
// Makes the held cell `n`, a blank of the current line, such a break.
void breakCommentLineAt(int64_t n, int64_t firstCell);
// How many of the cells after `from` up to `upto` (held in the ring) are
// blanks that such a break dropped: they take no column.
int64_t droppedCellsAfter(int64_t from, int64_t upto);

void emitSymbol();
// The current symbol (a short one) placed as emitSymbol places it, on a new
// line when it does not fit, but put as a copied comment's text is put,
// broken at its blanks where the line is full (firstCell: the comment's first
// cell). The name in a name comment after END that holds blanks is written
// so: formatted again, it is comment text, copied so.
void emitSymbolAsComment(int64_t firstCell);
void setIndent(int16_t n);
void emitParenList();
