// The country case tables of code page 865: upper case, lower case and the
// collating weights, and the string operations built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "nls/nls.h"

namespace {

using CodeMap = std::map<int, int>;

// Every code not in `changed` must map to itself.
void expectTable(const unsigned char* table, const CodeMap& changed) {
    for (int c = 0; c < 256; ++c) {
        auto it = changed.find(c);
        int expected = it == changed.end() ? c : it->second;
        EXPECT_EQ(table[c], expected) << "code " << std::hex << c;
    }
}

CodeMap withLetters(int first, int shift, CodeMap extras) {
    for (int c = first; c < first + 26; ++c) extras[c] = c + shift;
    return extras;
}

class CaseTables : public ::testing::Test {
  protected:
    void SetUp() override { initCountryTables(); }
};

TEST_F(CaseTables, UpperTableMapsSmallLettersAndAccentsOfCodePage865) {
    expectTable(
        upperTable,
        withLetters('a', -32, {{0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
                               {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
                               {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
                               {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
                               {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA6, 0xA7}, {0xA9, 0xAA}}));
}

TEST_F(CaseTables, LowerTableMapsCapitalsBackToTheirSmallLetters) {
    expectTable(lowerTable, withLetters('A', 32,
                                        {{0x80, 0x87},
                                         {0x8E, 0x84},
                                         {0x8F, 0x86},
                                         {0x92, 0x91},
                                         {0x99, 0x94},
                                         {0x9A, 0x81},
                                         {0x9D, 0x9B},
                                         {0x9E, 0x9F},
                                         {0xA7, 0xA6},
                                         {0xAA, 0xA9}}));
}

TEST_F(CaseTables, CollatingWeightsIgnoreCaseAndAccents) {
    expectTable(
        collateTable,
        withLetters('a', -32, {{0x5B, 0x28}, {0x5C, 0x2F}, {0x5D, 0x29}, {0x7B, 0x28}, {0x7C, 0x2F},
                               {0x7D, 0x29}, {0x80, 0x43}, {0x81, 0x59}, {0x82, 0x45}, {0x83, 0x41},
                               {0x84, 0x5B}, {0x85, 0x41}, {0x86, 0x5D}, {0x87, 0x43}, {0x88, 0x45},
                               {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49},
                               {0x8E, 0x5B}, {0x8F, 0x5D}, {0x90, 0x45}, {0x91, 0x5B}, {0x92, 0x5B},
                               {0x93, 0x4F}, {0x94, 0x5C}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55},
                               {0x98, 0x59}, {0x99, 0x5C}, {0x9A, 0x59}, {0x9B, 0x5C}, {0x9C, 0x24},
                               {0x9D, 0x5C}, {0x9E, 0x24}, {0x9F, 0x24}, {0xA0, 0x41}, {0xA1, 0x49},
                               {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0x4E}, {0xA5, 0x4E}, {0xA6, 0x41},
                               {0xA7, 0x4F}, {0xA8, 0x3F}, {0xAD, 0x21}, {0xAE, 0x22}, {0xAF, 0x24},
                               {0xE1, 0x53}}));
}

TEST_F(CaseTables, SingleCharactersThroughTheTables) {
    EXPECT_EQ(upperChar(0x84), 0x8E); // a with diaeresis has its own capital
    EXPECT_EQ(upperChar(0x82), 0x45); // e acute has none: plain E
    EXPECT_EQ(upperChar(0x90), 0x90); // already a capital, and nobody's upper case
    EXPECT_EQ(lowerChar(0x90), 0x90);
    for (int c = 0xA0; c <= 0xA5; ++c) EXPECT_EQ(upperChar(static_cast<unsigned char>(c)), c);
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(upperChar(static_cast<unsigned char>(c)), c);
        EXPECT_EQ(lowerChar(static_cast<unsigned char>(c)), c);
    }
    for (int c = 32; c < 128; ++c) {
        if (c >= 'a' && c <= 'z') continue;
        EXPECT_EQ(upperChar(static_cast<unsigned char>(c)), c);
    }
}

TEST_F(CaseTables, StringsKeepTheirLength) {
    EXPECT_EQ(upperString(""), "");
    EXPECT_EQ(lowerString(""), "");
    EXPECT_EQ(upperString("Pr\x84v 1-z\x90"), "PR\x8EV 1-Z\x90");
    EXPECT_EQ(lowerString("PR\x8EV 1-Z\x90"), "pr\x84v 1-z\x90");
    std::string withZero("a\0b", 3);
    EXPECT_EQ(upperString(withZero), std::string("A\0B", 3));
}

TEST_F(CaseTables, EveryRunStartsFromTheBuiltInContents) {
    upperTable[0x85] = 0x85;
    lowerTable[0x41] = 0x85;
    collateTable[0x41] = 0;
    initCountryTables();
    EXPECT_EQ(upperChar(0x85), 0x41);
    EXPECT_EQ(lowerChar(0x41), 0x61);
    EXPECT_EQ(collateTable[0x41], 0x41);
}

struct CollateCase {
    const char* a;
    const char* b;
    int start;
    int count;
    int expected; // 0 before, 1 equal, 2 after
};

TEST_F(CaseTables, CompareCollatedFromStartOverCount) {
    const CollateCase cases[] = {
        {"ABC", "ABD", 1, 3, 0},
        {"ABD", "ABC", 1, 3, 2},
        {"ABC", "ABD", 1, 2, 1}, // the difference lies beyond the count
        {"AB", "ABC", 1, 5, 0},  // the shorter text comes first
        {"ABC", "AB", 1, 5, 2},
        {"AB", "ABC", 1, 2, 1},        // both still have characters within the count
        {"XBC", "YBC", 2, 2, 1},       // compared from position 2
        {"abc", "ABD", 0, 3, 0},       // start 0 counts as 1
        {"Hello", "hELLO", 1, 255, 1}, // case does not weigh
        {"\x82t\x82", "ETE", 1, 3, 1}, // nor do accents
        {"[x]", "(X)", 1, 3, 1},       // brackets weigh as parentheses
        {"\x9C", "$", 1, 1, 1},        // a currency sign weighs as "$"
        {"", "", 1, 5, 1},
        {"", "A", 1, 1, 0},
        {"A", "", 1, 1, 2},
        {"A", "B", 1, 0, 1},   // nothing compared
        {"AB", "AC", 3, 4, 1}, // both end before the start
        {"AB", "ABC", 3, 4, 0},
    };
    for (const CollateCase& c : cases)
        EXPECT_EQ(compareCollated(c.a, c.b, c.start, c.count), c.expected)
            << '"' << c.a << "\" vs \"" << c.b << "\" from " << c.start << " over " << c.count;
}

TEST_F(CaseTables, NordicLettersSortAfterZInTheirOrder) {
    // ae, AE, a-diaeresis, o-slash, o-diaeresis, a-ring, after Z; u-diaeresis as Y.
    std::vector<std::string> words = {"\x86r", "\x9Bl", "Zoo",   "\x91g", "\x94m", "\x92x",
                                      "\x84z", "Yz",    "\x81y", "Alpha", "\x8Fs", "Mitte"};
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return compareCollated(a, b, 1, 255) == 0;
    });
    const std::vector<std::string> expected = {"Alpha", "Mitte", "\x81y", "Yz",
                                               "Zoo",   "\x91g", "\x92x", "\x84z",
                                               "\x9Bl", "\x94m", "\x86r", "\x8Fs"};
    EXPECT_EQ(words, expected);
}

} // namespace
