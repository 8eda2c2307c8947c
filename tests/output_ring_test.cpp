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

TEST(OutputRing, The141stPutWritesTheFirstCharacter) {
    MemoryRun run("");
    putText("a" + std::string(139, 'x') + "b");
    EXPECT_EQ(run.result(), "a");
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
    for (int i = 0; i < 300; ++i) {
        putChar('z');
        ASSERT_EQ(st.ringIndex, st.cellsWritten % 140) << "after put " << i + 1;
    }
}

TEST(OutputRing, NegativeBreakIndentJoinsWithThatManyBlanks) {
    MemoryRun run("");
    putText("ab");
    newLine();
    int64_t brk = st.cellsWritten;
    putText("cd");
    ringCell(brk).breakIndent = -3;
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
    ringCell(brk).breakIndent = -3;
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
    // The put that reused the line break's cell wrote it out and cleared the mark.
    EXPECT_FALSE(ringCell(brk).lineBreak);
    EXPECT_EQ(ringCell(brk).ch, 'x');
    EXPECT_EQ(ringCell(brk).breakIndent, 5);
}

} // namespace
