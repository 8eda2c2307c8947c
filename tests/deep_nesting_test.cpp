// Nesting: statements, routines and records nested 10,000 levels deep are
// formatted; one level more ends the run with its message, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"

namespace {

std::string repeat(const std::string& text, int times) {
    std::string all;
    all.reserve(text.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct NestingCase {
    const char* what;
    std::string open;  // one level's opening text
    std::string close; // one level's closing text
    std::string inner; // what the deepest level holds
    std::string head;
    std::string tail;
};

const NestingCase nestingCases[] = {
    {"compound statements", "begin ", " end", "x", "program p;\nbegin ", " end.\n"},
    {"if statements", "if a then ", "", "x", "program p;\nbegin ", " end.\n"},
    {"routines", "procedure q; ", " begin end;", "", "program p;\n", " begin end.\n"},
    {"records", "r: record ", " end;", "x: integer;", "program p;\ntype t = record ",
     " end;\nbegin end.\n"},
};

int formatNested(const NestingCase& c, int depth, MemoryStreams& memory) {
    std::string source = c.head + repeat(c.open, depth) + c.inner + repeat(c.close, depth) + c.tail;
    memory.input = source;
    return runPasindent({}, &memory);
}

TEST(DeepNesting, NineThousandLevelsFormat) {
    for (const NestingCase& c : nestingCases) {
        MemoryStreams memory;
        EXPECT_EQ(formatNested(c, 9000, memory), 0) << c.what << ": " << memory.errors;
        EXPECT_EQ(memory.output.find("***"), std::string::npos) << c.what;
    }
}

TEST(DeepNesting, TwentyThousandLevelsEndWithTheNestingMessage) {
    for (const NestingCase& c : nestingCases) {
        MemoryStreams memory;
        EXPECT_EQ(formatNested(c, 20000, memory), 1) << c.what;
        const std::string last = " *** Nesting too deep.\n";
        ASSERT_GE(memory.output.size(), last.size()) << c.what;
        EXPECT_EQ(memory.output.substr(memory.output.size() - last.size()), last) << c.what;
    }
}

// The 10,000th level is the last one laid out; the 10,001st ends the run. With
// n nested compound statements the body and the innermost statement add two.
TEST(DeepNesting, TheLimitLiesAfterTenThousandLevels) {
    const NestingCase& c = nestingCases[0];
    MemoryStreams atLimit;
    EXPECT_EQ(formatNested(c, 9998, atLimit), 0);
    MemoryStreams beyond;
    EXPECT_EQ(formatNested(c, 9999, beyond), 1);
}

} // namespace
