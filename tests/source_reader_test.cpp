// The source reader: every line delivered as its line-start blank, its
// characters and a line end; line ends of every kind; control characters;
// the input window; the end of the source; the verbatim copy.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support.h"

namespace {

using support::MemoryRun;

struct ReaderCase {
    const char* name;
    std::string source;
    int16_t firstColumn; // input window
    int16_t lastColumn;
    std::string delivered; // a line end shows as "\n"
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

const ReaderCase readerCases[] = {
    {"CrLf", "AB\r\nCD\r\n", 1, 999, " AB\n CD\n"},
    {"LastLineWithoutLineEnd", "AB\r\nCD", 1, 999, " AB\n CD\n"},
    {"CrAlone", "AB\rCD\r", 1, 999, " AB\n CD\n"},
    {"LfAlone", "AB\nCD\n", 1, 999, " AB\n CD\n"},
    {"MixedLineEnds", "A\r\nB\rC\nD", 1, 999, " A\n B\n C\n D\n"},
    {"LfThenCrAreTwoLineEnds", "A\n\rB", 1, 999, " A\n \n B\n"},
    {"EmptyLines", "\n\r\n\r", 1, 999, " \n \n \n"},
    {"Code26EndsTheText",
     "AB\r\n\x1A"
     "CD\r\n",
     1, 999, " AB\n"},
    {"Code26InsideALine",
     "AB\x1A"
     "CD\n",
     1, 999, " AB\n"},
    {"TabulatorIsDelivered", "A\tB\n", 1, 999, " A\tB\n"},
    // Control characters are delivered as they are (the scanner takes them for
    // blanks outside strings and comments); they never hide a line end.
    {"ControlCharactersDelivered",
     "A\x01\x02"
     "B\x1B"
     "C\n",
     1, 999,
     " A\x01\x02"
     "B\x1B"
     "C\n"},
    {"FormFeedBeforeCrLf", "A\x0C\r\nB\n", 1, 999, " A\x0C\n B\n"},
    {"FormFeedBeforeLf", "A\x0C\nB", 1, 999, " A\x0C\n B\n"},
    {"SeveralControlsBeforeLineEnd", "A\x0C\x0B\x01\rB\r", 1, 999, " A\x0C\x0B\x01\n B\n"},
    {"ControlCharacterAtTheEnd", "A\x0C", 1, 999, " A\x0C\n"},
    {"CodeTwentySixEndsTheText",
     "A\x1A"
     "B\n",
     1, 999, " A\n"},
    {"Window1To10Cuts12Characters", "ABCDEFGHIJKL\nXY\n", 1, 10, " ABCDEFGHI\n XY\n"},
    {"Window1To10Cuts10Characters", "ABCDEFGHIJ\nX\n", 1, 10, " ABCDEFGHI\n X\n"},
    {"Window1To10Keeps9Characters", "ABCDEFGHI\nABCDEFGHI\n", 1, 10, " ABCDEFGHI\n ABCDEFGHI\n"},
    {"Window3To12", "ABCDEFGHIJKLMN\n", 3, 12, "BCDEFGHIJK\n"},
    {"Window2SkipsTheLineStartBlank", "ABC\nDE\n", 2, 11, "ABC\nDE\n"},
    {"LineShorterThanWindowStart", "A\nABCDEFGHIJKLMN\n", 3, 12, "\nBCDEFGHIJK\n"},
    {"EmptyLineBeforeWindowStart", "\nABC\n", 3, 12, "\nBC\n"},
    {"LineReachingWindowStart", "AB\n", 3, 12, "B\n"},
    {"ShortLastLineWithoutLineEnd", "ABCD\nA", 3, 12, "BCD\n\n"},
    // Control characters take no column of the window; a tabulator takes one.
    {"Window1To10ControlsTakeNoColumn",
     "\x0C\x0C"
     "ABCDEFGHIJ\n",
     1, 10,
     " \x0C\x0C"
     "ABCDEFGHI\n"},
    {"Window1To10TabulatorsTakeColumns", "\t\tABCDEFGHIJ\n", 1, 10, " \t\tABCDEFG\n"},
    {"Window3To12ControlsBeforeTheStart",
     "\x01"
     "A\x02"
     "BCDEFGHIJKLMN\n",
     3, 12,
     "\x02"
     "BCDEFGHIJK\n"},
};

class ReaderDelivers : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderDelivers, TheCharactersOfEveryLineThenEndsTheRun) {
    const ReaderCase& c = GetParam();
    MemoryRun run(c.source);
    st.inFirstColumn = c.firstColumn;
    st.inLastColumn = c.lastColumn;
    EXPECT_EQ(support::deliveredCharacters(run), c.delivered);
    EXPECT_EQ(run.status, statusMessage);
    EXPECT_EQ(run.message, "*** Input Exceeded ");
}

INSTANTIATE_TEST_SUITE_P(Sources, ReaderDelivers, ::testing::ValuesIn(readerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceReader, LineEndIsABlankMarkedAsLineStart) {
    MemoryRun run("A\r\nB\n");
    std::string seen;
    while (run.attempt([] { advance(); }))
        seen += st.atLineStart ? (st.curChar == ' ' ? '|' : '?') : static_cast<char>(st.curChar);
    EXPECT_EQ(seen, " A| B|");
}

TEST(SourceReader, WideWindowDeliversLongLinesWhole) {
    const std::string line(1200, 'x');
    for (int16_t last : {int16_t{999}, int16_t{1500}}) {
        MemoryRun run(line + "\n" + "y\n");
        st.inLastColumn = last;
        EXPECT_EQ(support::deliveredCharacters(run), " " + line + "\n y\n")
            << "window end " << last;
    }
}

// The source offset of each character delivered, over plain steps and the
// steps at line ends of every kind: the offsets of a comment's start and end
// that the result check is told come from here.
struct OffsetCase {
    const char* name;
    std::string source;
    std::string offsets; // "character@offset" of every character but the blanks
};

const OffsetCase offsetCases[] = {
    {"CrLf", "ABCD\r\nEFGH\r\nIJ", "A@0 B@1 C@2 D@3 E@6 F@7 G@8 H@9 I@12 J@13"},
    {"CrAlone", "ABCD\rEFGH\rIJ", "A@0 B@1 C@2 D@3 E@5 F@6 G@7 H@8 I@10 J@11"},
    {"LfAlone", "ABCD\nEFGH\nIJ", "A@0 B@1 C@2 D@3 E@5 F@6 G@7 H@8 I@10 J@11"},
    {"EmptyLinesBetween", "AB\r\n\n\rCD", "A@0 B@1 C@6 D@7"},
    {"IndentedLines", "  AB\r\n    CD", "A@2 B@3 C@10 D@11"},
    {"OneCharacterLines", "A\r\nB\nC\rD", "A@0 B@3 C@5 D@7"},
    {"ControlCharacterInALine",
     "AB\x01"
     "CD\nE",
     "A@0 B@1 C@3 D@4 E@6"},
};

TEST(SourceReader, OffsetOfEveryCharacterAcrossLineEnds) {
    for (const OffsetCase& c : offsetCases) {
        MemoryRun run(c.source);
        std::string seen;
        while (run.attempt([] { advance(); })) {
            if (st.curChar <= ' ') continue;
            if (!seen.empty()) seen += ' ';
            seen += static_cast<char>(st.curChar);
            seen += "@" + std::to_string(curCharOffset());
        }
        EXPECT_EQ(seen, c.offsets) << c.name;
    }
}

TEST(SourceReader, EndOfSourceFlushesTheRingThenWritesTheMessage) {
    MemoryRun run("A\n");
    putChar('X');
    putChar('Y');
    int advances = 0;
    while (run.attempt([] { advance(); })) ++advances;
    EXPECT_EQ(advances, 3); // the line-start blank, "A", the line end
    EXPECT_EQ(run.status, statusMessage);
    EXPECT_EQ(run.message, "*** Input Exceeded ");
    EXPECT_EQ(run.result(), "XY\n*** Input Exceeded \n");
}

TEST(SourceReader, EmptySourceEndsAtTheFirstAdvance) {
    MemoryRun run("");
    EXPECT_FALSE(run.attempt([] { advance(); }));
    EXPECT_EQ(run.status, statusMessage);
    EXPECT_EQ(run.result(), "\n*** Input Exceeded \n");
}

struct VerbatimCase {
    const char* name;
    std::string source;
    int16_t leftMargin;
    int16_t firstColumn;
    int16_t lastColumn;
    std::string result; // up to the reader's message
};

void PrintTo(const VerbatimCase& c, std::ostream* os) {
    *os << c.name;
}

const VerbatimCase verbatimCases[] = {
    {"OneBlankBeforeTheLine", "X := 1;\n", 1, 1, 999, " X := 1;\n\n"},
    {"LinesStartAtTheLeftMargin", "A\nB\n", 5, 1, 999, " A\n     B\n    \n"},
    {"TabulatorKept", "\tX\n", 1, 1, 999, " \tX\n\n"},
    {"ControlCharactersCopied",
     "A\x01"
     "B\n",
     1, 1, 999,
     " A\x01"
     "B\n\n"},
    {"OnlyTheWindowIsCopied", "ABCDEFGHIJKLMN\n", 1, 3, 12, "BCDEFGHIJK\n\n"},
};

class VerbatimCopy : public ::testing::TestWithParam<VerbatimCase> {};

TEST_P(VerbatimCopy, PutsEveryDeliveredCharacter) {
    const VerbatimCase& c = GetParam();
    MemoryRun run(c.source);
    st.verbatimMode = true;
    st.outputOn = false;
    st.leftMargin = c.leftMargin;
    st.inFirstColumn = c.firstColumn;
    st.inLastColumn = c.lastColumn;
    support::deliveredCharacters(run);
    EXPECT_EQ(support::withoutInputExceeded(run), c.result);
}

INSTANTIATE_TEST_SUITE_P(Sources, VerbatimCopy, ::testing::ValuesIn(verbatimCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
