// The console: a terminal driven by ANSI escape sequences, its keyboard read
// in raw mode. Columns and rows count from 1. Text goes to standard output
// (to the memory output when a run has memory streams); keys come from
// standard input (from the memory input).
#pragma once

#include <cstdint>
#include <string_view>

// Returned by terminalReadKey when standard input has ended.
constexpr int keyEndOfInput = -1;

// Switches the keyboard to raw mode when standard input is a terminal: keys
// arrive one by one, unechoed. terminalEnd, Ctrl-C and the termination signals
// give the terminal back as it was. Both may be called more than once.
void terminalBegin();
void terminalEnd(); // also writes out what is still buffered

void terminalClearScreen(); // and the cursor to column 1, row 1
void terminalGotoXY(int16_t column, int16_t row);
void terminalTextColour(uint8_t colour); // 0 to 15, as on a colour text screen
void terminalHighIntensity();
void terminalLowIntensity();
void terminalWrite(std::string_view text); // a line end is "\n"

// The next key's code, 0 to 255: Enter (CR or LF) is 13, a lone Esc 27. An
// extended key gives 0 and its scan code on the next call: PgUp 73, PgDn 81,
// Up-arrow 72, Down-arrow 80, any other escape sequence a code that no key
// of the help viewer uses. keyEndOfInput once the input has ended.
int terminalReadKey();

// The number of rows of the terminal on standard output; 25 when unknown.
int16_t terminalRows();
