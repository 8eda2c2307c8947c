// Country case mapping and collation: three tables of 256 entries (upper case,
// lower case, collating weight) with the contents of code page 865. This
// platform reports no country case map, so the built-in contents serve alone;
// initCountryTables puts them back at the start of every run.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "nls/nls.h"

unsigned char upperTable[256];
unsigned char lowerTable[256];
unsigned char collateTable[256];

namespace {

using Table = std::array<unsigned char, 256>;

struct CodePair {
    unsigned char from;
    unsigned char to;
};

// Accented small letters without a capital of their own map to the plain capital.
constexpr CodePair upperExtras[] = {
    {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA6, 0xA7}, {0xA9, 0xAA},
};

constexpr CodePair lowerExtras[] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94},
    {0x9A, 0x81}, {0x9D, 0x9B}, {0x9E, 0x9F}, {0xA7, 0xA6}, {0xAA, 0xA9},
};

// Letters weigh without case or accent; the Danish and Norwegian letters sort
// after "Z"; brackets weigh as parentheses, backslash and bar as "/", the
// currency signs as "$".
constexpr CodePair collateExtras[] = {
    {0x5B, 0x28}, {0x5C, 0x2F}, {0x5D, 0x29}, {0x7B, 0x28}, {0x7C, 0x2F}, {0x7D, 0x29},
    {0x80, 0x43}, {0x81, 0x59}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x5B}, {0x85, 0x41},
    {0x86, 0x5D}, {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49},
    {0x8C, 0x49}, {0x8D, 0x49}, {0x8E, 0x5B}, {0x8F, 0x5D}, {0x90, 0x45}, {0x91, 0x5B},
    {0x92, 0x5B}, {0x93, 0x4F}, {0x94, 0x5C}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55},
    {0x98, 0x59}, {0x99, 0x5C}, {0x9A, 0x59}, {0x9B, 0x5C}, {0x9C, 0x24}, {0x9D, 0x5C},
    {0x9E, 0x24}, {0x9F, 0x24}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
    {0xA4, 0x4E}, {0xA5, 0x4E}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xA8, 0x3F}, {0xAD, 0x21},
    {0xAE, 0x22}, {0xAF, 0x24}, {0xE1, 0x53},
};

// Every entry maps to itself except a shifted run of ASCII letters and the extras.
template <size_t N>
constexpr Table buildTable(unsigned char first, unsigned char last, int shift,
                           const CodePair (&extras)[N]) {
    Table table{};
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = first; c <= last; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c + shift);
    for (const CodePair& pair : extras) table[pair.from] = pair.to;
    return table;
}

constexpr Table builtInUpper = buildTable('a', 'z', -32, upperExtras);
constexpr Table builtInLower = buildTable('A', 'Z', 32, lowerExtras);
constexpr Table builtInCollate = buildTable('a', 'z', -32, collateExtras);

std::string mapThrough(const std::string& text, const unsigned char* table) {
    std::string mapped = text;
    for (char& c : mapped) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return mapped;
}

} // namespace

void initCountryTables() {
    std::memcpy(upperTable, builtInUpper.data(), sizeof upperTable);
    std::memcpy(lowerTable, builtInLower.data(), sizeof lowerTable);
    std::memcpy(collateTable, builtInCollate.data(), sizeof collateTable);
}

namespace {
// The tables hold their built-in contents from the program's load on, so that
// nothing upper-cases through an empty table.
const bool tablesLoaded = (initCountryTables(), true);
} // namespace

std::string upperString(const std::string& text) {
    return mapThrough(text, upperTable);
}

std::string lowerString(const std::string& text) {
    return mapThrough(text, lowerTable);
}

// The first differing weight decides; a text that ends first, within the
// count, comes first.
int compareCollated(const std::string& a, const std::string& b, int start, int count) {
    size_t position = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    for (int done = 0; done < count; ++done, ++position) {
        bool aEnded = position >= a.size();
        bool bEnded = position >= b.size();
        if (aEnded || bEnded) return aEnded == bEnded ? 1 : (aEnded ? 0 : 2);
        unsigned char wa = collateTable[static_cast<unsigned char>(a[position])];
        unsigned char wb = collateTable[static_cast<unsigned char>(b[position])];
        if (wa != wb) return wa < wb ? 0 : 2;
    }
    return 1;
}
