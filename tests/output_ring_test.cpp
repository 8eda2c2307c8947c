// The output ring: a character reaches the result only after 140 more have
// followed it; line breaks become line ends with line numbers at the left or
// at the right, or runs of blanks when their indentation is negative.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support.h"

namespace {

using support::MemoryRun;

void putText(const std::string& text) {
    for (char c : text) putChar(c);
}

// The result of: a line break, "a", a line break, "b", the flush.
std::string twoNumberedLines(int16_t first, int16_t step) {
    MemoryRun run("");
    st.lineNumber = first;
    st.lineNumberStep = step;
    newLine();
    putText("a");
    newLine();
    putText("b");
    flushRing();
    return run.result();
}

TEST(OutputRing, NothingIsWrittenBefore141Puts) {
    MemoryRun run("");
    putText(std::string(139, 'x') + "y");
    resultFlushBuffer();
    EXPECT_EQ(run.result(), "");
}

// What the ring has written out after the characters of text.
std::string writtenOut(const std::string& text) {
    MemoryRun run("");
    putText(text);
    writeOutRing();
    return run.result();
}

TEST(OutputRing, ACharacterLeavesTheRingOnceAHundredAndFortyFollowIt) {
    EXPECT_EQ(writtenOut("a" + std::string(139, 'x')), "");
    EXPECT_EQ(writtenOut("a" + std::string(139, 'x') + "b"), "a");
}

TEST(OutputRing, CellsAreWrittenOutBeforeTheirSlotsArePutAgain) {
    MemoryRun run("");
    std::string text;
    for (int i = 0; i < 3 * ringSlots + 77; ++i) text += static_cast<char>('a' + i % 26);
    putText(text);
    // Without being asked, the ring has written out all but the last slots' worth.
    EXPECT_GE(resultOffsetNow(), static_cast<int64_t>(text.size()) - ringSlots);
    flushRing();
    EXPECT_EQ(run.result(), text + "\n");
}

TEST(OutputRing, FlushWritesEverythingAndEndsWithABareLineEnd) {
    MemoryRun run("");
    setIndent(6);
    newLine();
    putText("abc");
    flushRing();
    EXPECT_EQ(run.result(), "\n      abc\n");
}

TEST(OutputRing, RingIndexFollowsTheCellCount) {
    MemoryRun run("");
    for (int i = 0; i < 2 * ringSlots + 300; ++i) {
        putChar('z');
        ASSERT_EQ(st.ringIndex, st.cellsWritten % ringSlots) << "after put " << i + 1;
    }
}

TEST(OutputRing, NegativeBreakIndentJoinsWithThatManyBlanks) {
    MemoryRun run("");
    putText("ab");
    newLine();
    int64_t brk = st.cellsWritten;
    putText("cd");
    setBreakIndent(brk, -3);
    flushRing();
    EXPECT_EQ(run.result(), "ab   cd\n");
}

TEST(OutputRing, JoinedLineKeepsCountingColumnsForTheNumberAtTheRight) {
    MemoryRun run("");
    st.lineNumber = 10;
    st.lineNumberStep = -10;
    putText("ab");
    newLine();
    int64_t brk = st.cellsWritten;
    putText("cd");
    setBreakIndent(brk, -3);
    flushRing();
    EXPECT_EQ(run.result(), "ab   cd" + std::string(65, ' ') + "000010\n");
}

struct NumberCase {
    const char* name;
    int16_t first;
    int16_t step;
    std::string result;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string pad72(72, ' ');
const std::string pad71(71, ' ');

const NumberCase numberCases[] = {
    {"LeftFromOne", 1, 1, "\n   1 a\n   2 b\n   3 "},
    {"LeftPast9999TakesFiveColumns", 9999, 1, "\n9999 a\n10000 b\n10001 "},
    {"LeftInStepsOfTen", 100, 10, "\n 100 a\n 110 b\n 120 "},
    {"RightInStepsOfTen", 10, -10,
     pad72 + "000010\n" + "a" + pad71 + "000020\n" + "b" + pad71 + "000030\n"},
    {"RightWrapsAfter9990", 9980, -10,
     pad72 + "009980\n" + "a" + pad71 + "009990\n" + "b" + pad71 + "000000\n"},
};

class LineNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LineNumbers, AreWrittenWithTheirLineEnds) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(twoNumberedLines(c.first, c.step), c.result);
}

INSTANTIATE_TEST_SUITE_P(Directives, LineNumbers, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputRing, LongLineGetsItsRightNumberRightAfterItsText) {
    MemoryRun run("");
    st.lineNumber = 10;
    st.lineNumberStep = -10;
    putText(std::string(80, 'x'));
    flushRing();
    EXPECT_EQ(run.result(), std::string(80, 'x') + "000010\n");
}

TEST(OutputRing, NumbersAtTheRightFollowTheRightMarginWhenWritten) {
    MemoryRun run("");
    st.lineNumber = 1;
    st.lineNumberStep = -1;
    putText("a");
    newLine();
    st.rightMargin = 10; // read when the line break leaves the ring
    flushRing();
    EXPECT_EQ(run.result(),
              "a" + std::string(9, ' ') + "000001\n" + std::string(10, ' ') + "000002\n");
}

TEST(OutputRing, NewLineDoesNothingInCompressedOutput) {
    MemoryRun run("");
    st.layoutOn = false;
    putText("a");
    int16_t column = st.column;
    newLine();
    EXPECT_EQ(st.column, column);
    putText("b");
    flushRing();
    EXPECT_EQ(run.result(), "ab\n");
}

TEST(OutputRing, PutClearsOnlyTheLineBreakMark) {
    MemoryRun run("");
    setIndent(5);
    newLine();
    int64_t brk = st.cellsWritten;
    for (int i = 0; i < 140; ++i) putChar('x');
    ASSERT_EQ(st.cellsWritten - brk, 140);
    // Writing the line break out cleared its mark, and nothing else.
    writeOutRing();
    EXPECT_EQ(run.result(), "\n     ");
    EXPECT_FALSE(outputRing.lineBreak[ringSlot(brk)]);
    EXPECT_EQ(breakIndentOf(brk), 5);
}

// A gap and a symbol put as one run must leave the result and the state
// exactly as putting their characters one by one does, wherever the run
// starts in the slots (it may wrap at their end, or find them all taken),
// whatever its length and wherever line breaks lie among the cells before it.
struct RunCase {
    int lead;      // characters put before the last 140
    int breakAt;   // which of those 140 is the first line break; -1 for none
    int breaks;    // how many line breaks follow one another from there
    int64_t gap;   // blanks before the text
    int64_t count; // characters of text
};

struct RunOutcome {
    std::string result;
    int64_t cellsWritten;
    int ringIndex, column, outColumn;
    bool freshLine;
};

RunOutcome putRunCase(const RunCase& c, bool asOneRun) {
    MemoryRun run("");
    setIndent(3);
    for (int i = 0; i < c.lead + 140; ++i) {
        if (c.breakAt >= 0 && i - c.lead >= c.breakAt && i - c.lead < c.breakAt + c.breaks)
            newLine();
        else
            putChar(static_cast<char>('a' + i % 26));
    }
    std::string text;
    for (int64_t i = 0; i < c.count; ++i) text += static_cast<char>('A' + i % 26);
    if (asOneRun) {
        putGapAndText(c.gap, text.data(), c.count);
    } else {
        for (int64_t i = 0; i < c.gap; ++i) putChar(' ');
        putText(text);
    }
    writeOutRing();
    RunOutcome o{"", st.cellsWritten, st.ringIndex, st.column, st.outColumn, st.freshLine};
    flushRing();
    o.result = run.result();
    return o;
}

TEST(OutputRing, GapAndTextRunActsAsThatManyPuts) {
    for (int lead :
         {0, 3, 125, 139, ringSlots - 150, ringSlots - 145, ringSlots - 141, 2 * ringSlots - 143})
        for (int breakAt : {-1, 0, 1, 7, 15, 16, 30})
            for (int breaks : {1, 2})
                for (int64_t gap : {0, 1, 3})
                    for (int64_t count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 15, 16, 17, 40}) {
                        RunCase c{lead, breakAt, breaks, gap, count};
                        RunOutcome want = putRunCase(c, false);
                        RunOutcome got = putRunCase(c, true);
                        std::string where =
                            "lead " + std::to_string(lead) + ", break at " +
                            std::to_string(breakAt) + " (" + std::to_string(breaks) + "), gap " +
                            std::to_string(gap) + ", " + std::to_string(count) + " characters";
                        ASSERT_EQ(got.result, want.result) << where;
                        ASSERT_EQ(got.cellsWritten, want.cellsWritten) << where;
                        ASSERT_EQ(got.ringIndex, want.ringIndex) << where;
                        ASSERT_EQ(got.column, want.column) << where;
                        ASSERT_EQ(got.outColumn, want.outColumn) << where;
                        ASSERT_EQ(got.freshLine, want.freshLine) << where;
                    }
}

} // namespace
