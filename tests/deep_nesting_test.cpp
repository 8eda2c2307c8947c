// Nesting: statements, routines and records nested 10,000 levels deep are
// formatted; one level more ends the run with its message, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "nesting_cases.h"

namespace {

using nesting::NestingCase;
const auto& nestingCases = nesting::cases;

int formatNested(const NestingCase& c, int depth, MemoryStreams& memory) {
    std::string source = nesting::nestedSource(c, depth);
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
