// The environment as the program sees it: its strings in order, the value of a
// variable found by a case-blind prefix of its name, and the program's own path.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nls/nls.h"

namespace {

class EnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override { initCountryTables(); }
    void TearDown() override { envUseStrings(nullptr); }
    void use(std::vector<std::string> strings) {
        strings_ = std::move(strings);
        envUseStrings(&strings_);
    }
    std::vector<std::string> strings_;
};

TEST_F(EnvironmentTest, StringsAreCountedAndNumberedFromOne) {
    use({"PATH=/usr/bin", "HELPDIR=/usr/share/help/"});
    EXPECT_EQ(envStringCount(), 2);
    EXPECT_EQ(envString(1), "PATH=/usr/bin");
    EXPECT_EQ(envString(2), "HELPDIR=/usr/share/help/");
    for (int outside : {0, 3, -1, INT16_MAX, INT16_MIN})
        EXPECT_EQ(envString(static_cast<int16_t>(outside)), "") << outside;
}

struct ValueCase {
    std::vector<std::string> strings;
    std::string name;
    std::string value;
};

TEST_F(EnvironmentTest, ValueOfTheFirstStringThatBeginsWithTheName) {
    const ValueCase cases[] = {
        {{"PATH=/usr/bin", "HELPDIR=/usr/share/help/"}, "HelpDir", "/usr/share/help/"},
        {{"PATH=/usr/bin", "HELPDIR=/usr/share/help/"}, "helpdir", "/usr/share/help/"},
        {{"PATH=/usr/bin", "HELPDIR=/usr/share/help/"}, "TERM", ""},
        // the name is matched letter case aside on both sides
        {{"HelpDir=/opt/help/"}, "HELPDIR", "/opt/help/"},
        {{"helpdir=/opt/help/"}, "HelpDir", "/opt/help/"},
        // a prefix is enough, and the first string in order wins
        {{"HELPDIRS=X", "HELPDIR=Y"}, "HelpDir", "X"},
        {{"HELPDIR=Y", "HELPDIRS=X"}, "HelpDir", "Y"},
        {{"HELP=Z"}, "HelpDir", ""},
        // the value is what follows the first "="
        {{"A=B=C"}, "A", "B=C"},
        {{"X="}, "X", ""},
        {{"NOEQUALS"}, "NOEQ", "NOEQUALS"},
        {{}, "PATH", ""},
    };
    for (const ValueCase& c : cases) {
        use(c.strings);
        EXPECT_EQ(envValue(c.name), c.value) << c.name << " in " << c.strings.size();
    }
}

TEST_F(EnvironmentTest, LongStringsAreCutTo255Characters) {
    std::string longValue(300, 'v');
    use({"LONG=" + longValue});
    EXPECT_EQ(envString(1).size(), 255u);
    EXPECT_EQ(envValue("long"), std::string(250, 'v'));
}

TEST_F(EnvironmentTest, WithoutStringsThePathIsStillKnown) {
    use({});
    EXPECT_EQ(envStringCount(), 0);
    EXPECT_EQ(envValue("PATH"), "");
    std::string own = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ownProgramPath(), own);
}

TEST_F(EnvironmentTest, TheProcessEnvironmentIsReadInOrder) {
    setenv("PASINDENT_ENV_PROBE", "probe=value", 1);
    int16_t count = envStringCount();
    ASSERT_GT(count, 0);
    bool found = false;
    for (int16_t n = 1; n <= count; ++n)
        found = found || envString(n) == "PASINDENT_ENV_PROBE=probe=value";
    EXPECT_TRUE(found);
    EXPECT_EQ(envValue("pasindent_env_probe"), "probe=value");
    unsetenv("PASINDENT_ENV_PROBE");
    EXPECT_EQ(envValue("PASINDENT_ENV_PROBE"), "");
}

} // namespace
