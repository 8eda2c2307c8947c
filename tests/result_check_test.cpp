// The result check in whole runs: what the formatter writes besides the
// program's text is never read as text, wherever the result is cut into the
// pieces that reach the check.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"

namespace {

// The result reaches the check in pieces of this size (the result buffer).
constexpr size_t resultPiece = 256 * 1024;

struct Formatted {
    int status;
    std::string output;
    std::string errors;
};

Formatted format(const std::string& source, const std::vector<std::string>& args) {
    MemoryStreams memory;
    memory.input = source;
    int status = runPasindent(args, &memory);
    return Formatted{status, memory.output, memory.errors};
}

// A program of a few thousand equal lines after a comment of one word `width`
// characters long, under the directive given.
std::string numberedProgram(const std::string& directive, size_t width) {
    std::string text = "program p;\n" + directive + "\n{" + std::string(width, 'x') + "}\nbegin\n";
    for (int i = 0; i < 20000; ++i) text += "a := 1;\n";
    return text + "a := 2\nend.\n";
}

// Where the first piece ends, counted from the start of its line.
size_t columnOfCut(const std::string& output) {
    size_t lineStart = output.rfind('\n', resultPiece - 1);
    return resultPiece - (lineStart == std::string::npos ? 0 : lineStart + 1);
}

struct NumberCase {
    const char* name;
    const char* directive;
    size_t wantedColumn; // a place inside the line's number
};

const NumberCase numberCases[] = {
    {"right", "{[N 1,1>]}", 75}, // the number at columns 73 to 78, behind the margin
    {"left", "{[N 1,1]}", 2},    // the number at columns 1 to 5
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class LineNumbersOfTheResult : public testing::TestWithParam<NumberCase> {};

// The comment's width moves every later line, and so the place of the cut:
// a first run finds it, a second puts it inside a line number.
TEST_P(LineNumbersOfTheResult, CutByThePiecesAreNoText) {
    const NumberCase& c = GetParam();
    size_t width = 100;
    Formatted probe = format(numberedProgram(c.directive, width), {"--no-verify"});
    ASSERT_EQ(probe.status, statusOk) << probe.errors;
    ASSERT_GT(probe.output.size(), resultPiece + 1000);
    size_t lineLength =
        probe.output.find('\n', resultPiece) - probe.output.rfind('\n', resultPiece - 1);
    width += (columnOfCut(probe.output) + lineLength - c.wantedColumn) % lineLength;

    std::string source = numberedProgram(c.directive, width);
    Formatted checked = format(source, {});
    EXPECT_EQ(checked.status, statusOk) << checked.errors;
    EXPECT_EQ(checked.errors, "");
    ASSERT_EQ(columnOfCut(checked.output), c.wantedColumn);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(checked.output[resultPiece - 1])) &&
                std::isdigit(static_cast<unsigned char>(checked.output[resultPiece])))
        << "the cut is not inside a number";
    EXPECT_TRUE(checked.output == format(source, {"--no-verify"}).output)
        << "the result differs from the one without the check";
}

INSTANTIATE_TEST_SUITE_P(Sides, LineNumbersOfTheResult, testing::ValuesIn(numberCases),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                             return info.param.name;
                         });

// A program longer than the source buffer (256 KiB) with its output switched
// off on the user's word near its start, after enough text to leave the ring.
std::string suppressedProgram(const char* rest) {
    std::string text = "program p;\nbegin\n";
    for (int i = 0; i < 50; ++i) text += "a := 1;\n";
    text += "(*[D-]*)\n";
    for (int i = 0; i < 40000; ++i) text += "a := 1;\n";
    return text + rest;
}

struct SuppressedCase {
    const char* name;
    const char* rest; // after the suppressed statements
};

// Text after the program's end is copied as it stands, whatever the output.
const char textAfterTheEnd[] = "a := 2\nend.\n"
                               "Text after the end { in braces }, a line of it\n"
                               "and more text, { again in braces }, to fill the ring:\n"
                               "one two three four five six seven eight nine ten\n"
                               "eleven twelve thirteen fourteen fifteen sixteen.\n";

const SuppressedCase suppressedCases[] = {
    {"back_on", "(*[D+]*)\na := 2\nend.\n"},
    {"to_the_end", "a := 2\nend.\n"},
    {"to_the_end_and_text_after_it", textAfterTheEnd},
};

void PrintTo(const SuppressedCase& c, std::ostream* os) {
    *os << c.name;
}

class SuppressedOutput : public testing::TestWithParam<SuppressedCase> {};

// The source read from a file while the output is off is compared once the
// result check knows where the dropped text ends, though the source buffer is
// filled again before that.
TEST_P(SuppressedOutput, AcrossSourceBuffersIsNoParting) {
    std::string source = suppressedProgram(GetParam().rest);
    ASSERT_GT(source.size(), size_t{300} * 1024);
    std::string path = testing::TempDir() + "suppressed-" + GetParam().name + ".pas";
    std::ofstream(path, std::ios::binary) << source;
    Formatted checked = format("", {"--", path});
    EXPECT_EQ(checked.status, statusOk);
    EXPECT_EQ(checked.errors, "");
    EXPECT_EQ(checked.output, format("", {"--no-verify", "--", path}).output);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Directives, SuppressedOutput, testing::ValuesIn(suppressedCases),
                         [](const testing::TestParamInfo<SuppressedCase>& info) {
                             return info.param.name;
                         });

// A result that parts from its source far into a long run, where the check
// goes beside the formatter: the result buffers written before the one that
// holds the parting are written as they are, the rest is not, and standard
// error names the source line.
TEST(LongRun, PartingFarIntoItKeepsTheBuffersBefore) {
    std::string source = "program p;\nbegin\n";
    for (int i = 0; i < 40000; ++i) source += "  a := 1;\n";
    source += "  s := 'abc\n  def';\n  b := 2\nend.\n";
    std::string path = testing::TempDir() + "parting-far.pas";
    std::ofstream(path, std::ios::binary) << source;
    Formatted checked = format("", {"--", path});
    Formatted unchecked = format("", {"--no-verify", "--", path});
    std::remove(path.c_str());
    EXPECT_EQ(checked.status, statusMessage);
    EXPECT_EQ(checked.errors, " *** Formatting would change the program's symbols at line 40003; "
                              "the result is not kept.\n");
    ASSERT_EQ(unchecked.status, statusOk);
    EXPECT_GT(checked.output.size(), size_t{0});
    EXPECT_EQ(checked.output.size() % resultPiece, size_t{0});
    EXPECT_TRUE(unchecked.output.compare(0, checked.output.size(), checked.output) == 0)
        << "the written part is not the start of the result";
    EXPECT_EQ(checked.output.find("abc"), std::string::npos);
}

} // namespace
