// Country case mapping and collation, and read access to the environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------- case tables

extern unsigned char upperTable[256];
extern unsigned char lowerTable[256];
extern unsigned char collateTable[256];

// Builds the three tables. This platform reports no country case map, so the
// built-in code page 865 contents serve alone.
void initCountryTables();

inline unsigned char upperChar(unsigned char c) {
    return upperTable[c];
}
inline unsigned char lowerChar(unsigned char c) {
    return lowerTable[c];
}
std::string upperString(const std::string& text);
std::string lowerString(const std::string& text);
// 0: a before b, 1: equal, 2: a after b; compares from position `start` (1 for 0)
// over at most `count` characters through the collating weights.
int compareCollated(const std::string& a, const std::string& b, int start, int count);

// ---------------------------------------------------------- environment

int16_t envStringCount();
std::string envString(int16_t n); // the n-th NAME=value string, from 1
std::string envValue(const std::string& name);
std::string ownProgramPath();
// Makes envStringCount, envString and envValue read `strings` instead of the
// process environment (nullptr: the process environment again). For tests.
void envUseStrings(const std::vector<std::string>* strings);
