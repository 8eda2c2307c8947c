// Output layout: the 140-cell output ring, line ends and line numbers, symbol
// emission with spacing and wrapping, and indentation.
#pragma once

#include <cstdint>

#include "driver/state.h"
#include "platform/platform.h"

// Writes out a line-break cell that is about to be reused, and clears its marks.
void writeBreakCell(RingCell& cell);

// Puts c into the next cell; the cell put 140 puts ago is written out first.
// A cell's marks need no clearing here: only a line break has them, and a line
// break is written out, its marks cleared, before its cell is put again.
inline void putChar(char c) {
    ++st.cellsWritten;
    st.ringIndex = st.ringIndex == ringSize - 1 ? 0 : static_cast<uint8_t>(st.ringIndex + 1);
    RingCell& cell = outputRing[st.ringIndex];
    if (st.cellsWritten > ringSize + 1) {
        if (!cell.lineBreak) {
            resultChar(cell.ch);
            st.outColumn = wrap16(st.outColumn + 1);
        } else {
            writeBreakCell(cell);
        }
    }
    cell.ch = c;
    st.column = wrap16(st.column + 1);
    st.freshLine = false;
}
// Puts the n characters of text into the next cells, exactly as n calls of
// putChar: the reused cells are written out as they go, with the ring's and
// the result's positions held in locals for the run.
void putChars(const char* text, int64_t n);
// The same with n blanks.
void putBlanks(int64_t n);
// `blanks` blanks, then the n characters of text.
void putGapAndText(int64_t blanks, const char* text, int64_t n);
void newLine();
void flushRing();
// Makes the cell just put a line break whose next line begins in column `nextColumn`.
void markLineBreak(int16_t breakIndent, int16_t nextColumn);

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

void emitSymbol();
void setIndent(int16_t n);
void emitParenList();

inline RingCell& ringCell(int64_t cellNumber) {
    return outputRing[static_cast<uint64_t>(cellNumber) % ringSize];
}
