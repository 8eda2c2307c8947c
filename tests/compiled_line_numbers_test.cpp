// Which compiler directives switch assertions on or off (an assertion then
// compiles its line's number into the program), in every form the compiler
// takes, in conditional compilation, behind $PUSH and $POP, and in the files
// a source includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "scanner/scanner.h"

namespace {

enum Outcome { off, on, maybe };

struct SwitchCase {
    const char* name;
    std::vector<std::string> directives; // each one's text from its "$"
    Outcome outcome;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

const SwitchCase switchCases[] = {
    {"ShortSwitch", {"$C+"}, on},
    {"ShortSwitchOff", {"$C+", "$C-"}, off},
    {"LongSwitchWithSign", {"$ASSERTIONS+"}, on},
    {"LongSwitchInLowerCase", {"$assertions on"}, on},
    {"TextAfterTheSwitch", {"$ASSERTIONS ON - keep this"}, on},
    {"ShortSwitchAmongOthers", {"$R-,C+,Q+"}, on},
    {"PastTheFortiethCharacter", {"$A+,B-,E-,F-,G+,I+,N+,O-,P-,Q+,R+,S+,T-,V+,X+,C+"}, on},
    {"OtherSwitchesOnly", {"$R+,Q+", "$CODEPAGE UTF8", "$COPERATORS ON"}, off},
    {"IoChecksAreNoInclude", {"$I+", "$I-,C+"}, on},
    {"OnInsideConditional", {"$IFDEF DEBUG", "$C+", "$ENDIF"}, maybe},
    {"OffInsideConditional", {"$C+", "$IFDEF RELEASE", "$C-", "$ENDIF"}, maybe},
    {"OffOutsideAfterMaybe", {"$IFDEF DEBUG", "$C+", "$ENDIF", "$C-"}, off},
    {"PopBringsBackOn", {"$C+", "$PUSH", "$ASSERTIONS OFF", "$POP"}, on},
    {"PopBringsBackOff", {"$PUSH", "$C+", "$POP"}, off},
    {"IncludeThatIsNotThere", {"$I no-such-file.inc"}, maybe},
    {"IncludeNotThereThenOff", {"$INCLUDE no-such-file", "$C-"}, off},
};

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, SetWhetherAssertionsAreOn) {
    const SwitchCase& c = GetParam();
    st = FormatterState{};
    beginDirectiveNotes("/nonexistent-directory/prog.pas");
    for (const std::string& d : c.directives) noteLineNumberDirective(d, 1);
    EXPECT_EQ(st.assertionsOn, c.outcome == on);
    EXPECT_EQ(assertionsMayBeOn(), c.outcome != off);
}

INSTANTIATE_TEST_SUITE_P(Directives, Switches, testing::ValuesIn(switchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory of include files for one test, removed afterwards.
struct IncludeDir {
    std::filesystem::path dir;
    IncludeDir() {
        dir = std::filesystem::temp_directory_path() /
              ("pasindent-includes-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "sub");
    }
    ~IncludeDir() { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void startRun() const {
        st = FormatterState{};
        beginDirectiveNotes((dir / "prog.pas").string());
    }
};

TEST(IncludedFiles, AreReadForTheirSwitches) {
    IncludeDir d;
    d.write("on.inc", "{ switches }\n{$R+}\n(*$ASSERTIONS ON*)\n");
    d.write("off.inc", "{$C-}\n");
    d.write("sub/deep.inc", "{$C+}\n");
    d.write("nested.inc", "{$I sub\\deep.inc}\n");
    d.write("plain.inc", "{$R+,Q+} const Limit = 3;\n");

    d.startRun();
    noteLineNumberDirective("$I on.inc", 2);
    EXPECT_TRUE(st.assertionsOn);
    noteLineNumberDirective("$INCLUDE 'off'", 3); // the compiler tries .inc
    EXPECT_FALSE(assertionsMayBeOn());
    noteLineNumberDirective("$I nested.inc", 4); // includes deep.inc beside itself
    EXPECT_TRUE(st.assertionsOn);

    d.startRun();
    noteLineNumberDirective("$I plain.inc", 2);
    EXPECT_FALSE(assertionsMayBeOn());
}

TEST(IncludedFiles, ThatIncludeThemselvesEndInDoubt) {
    IncludeDir d;
    d.write("loop.inc", "{$I loop.inc}\n");
    d.startRun();
    noteLineNumberDirective("$I loop.inc", 2);
    EXPECT_TRUE(assertionsMayBeOn());
}

// The source's own %LINE% is a line that formatting moves; one in an
// included file is a line of that file, which stays.
TEST(IncludedFiles, KeepTheirOwnLineNumbers) {
    IncludeDir d;
    d.write("where.inc", "const Here = {$I %LINE%};\n");
    d.startRun();
    noteLineNumberDirective("$I %FILE%", 3);
    noteLineNumberDirective("$I where.inc", 5);
    EXPECT_EQ(st.lineNumberUsedAt, 0);
    noteLineNumberDirective("$INCLUDE %LINE%", 7);
    EXPECT_EQ(st.lineNumberUsedAt, 7);
}

} // namespace
