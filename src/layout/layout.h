// Output layout: the 140-cell output ring, line ends and line numbers, symbol
// emission with spacing and wrapping, and indentation.
#pragma once

#include <cstdint>

#include "driver/state.h"

void putChar(char c);
void newLine();
void flushRing();
// Makes the cell just put a line break whose next line begins in column `nextColumn`.
void markLineBreak(int16_t breakIndent, int16_t nextColumn);

void emitSymbol();
void setIndent(int16_t n);
void emitParenList();

inline RingCell& ringCell(int64_t cellNumber) {
    return outputRing[static_cast<uint64_t>(cellNumber) % ringSize];
}
