// A table-driven reader of positional parameters and "/NAME:value" options.
#pragma once

#include <cstdint>
#include <string>

enum ArgKind : uint8_t { OnOff = 0, Number = 1, Text = 2, UpperText = 3, File = 4 };

struct ArgEntry {
    uint8_t kind;
    bool given;
    std::string name; // at most 8 characters, upper case
    int32_t number;
    std::string value; // parameters whole, option values at most 255 characters
};

// Both tables are indexed from 1 (element 0 is unused).
void parseCommandLine(ArgEntry* paramTable, int16_t paramCount, ArgEntry* optionTable,
                      int16_t optionCount);
void parseOptions(const std::string& text, ArgEntry* optionTable, int16_t optionCount);
int16_t findOption(const std::string& name, const ArgEntry* optionTable, int16_t optionCount);
[[noreturn]] void argError(const std::string& message);
bool fileExists(const std::string& name);

// Text to number: optional blanks, sign, then "$" and hex digits or decimal digits.
bool convertNumber(const std::string& text, int32_t& result);

extern std::string argErrorPrefix;
void resetArgs(); // start-of-run state: argErrorPrefix is "Environment: " again
