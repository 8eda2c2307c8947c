// The table-driven command line reader: positional parameters and /NAME:value
// options stored by kind, shortened option names, and the first error as one
// line on standard error.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "args/args.h"
#include "nls/nls.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The program's own tables: source, result, dialect level.
struct ProgramTables {
    ArgEntry params[3] = {{}, {File, false, "I", 0, ""}, {Text, false, "O", 0, ""}};
    ArgEntry options[2] = {{}, {Number, false, "VERSION", 4, ""}};
};

// A table of every kind, for the cases the program's tables cannot reach.
struct KindTables {
    ArgEntry params[6] = {{},
                          {File, false, "SRC", 0, ".PAS"},
                          {OnOff, false, "SW", 0, ""},
                          {Number, false, "N", 0, ""},
                          {UpperText, false, "U", 0, ""},
                          {7, false, "BAD", 0, ""}};
    ArgEntry options[7] = {{},
                           {File, false, "FILE", 0, ".PAS"},
                           {OnOff, false, "X", 0, "OFF"},
                           {Text, false, "I", 0, ""},
                           {UpperText, false, "IN", 0, ""},
                           {Number, false, "COUNT", 0, ""},
                           {7, false, "ODD", 0, ""}};
};

struct Outcome {
    bool ended = false; // the parser ended the run
    int status = 0;
    std::string errors;
    std::string output;
};

// Runs the parser in a fresh temporary directory that holds a few files, so
// that relative names (the only ones an option value can carry) can be tested.
class ArgumentParser : public ::testing::Test {
  protected:
    void SetUp() override {
        initCountryTables();
        resetArgs();
        oldDir = fs::current_path();
        char pattern[] = "/tmp/pasindent-args-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::current_path(dir);
        for (const char* name : {"x.pas", "prog.PAS", "prog", "progx.pas", "c:x.pas", "a.b/prog",
                                 "a/b.pas", "Dir/Prog.pas"}) {
            fs::create_directories(fs::path(name).parent_path().empty()
                                       ? fs::path(".")
                                       : fs::path(name).parent_path());
            std::ofstream(name) << "program p; begin end.\n";
        }
    }

    void TearDown() override {
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }

    template <size_t P, size_t O>
    Outcome parse(const std::vector<std::string>& args, ArgEntry (&params)[P],
                  ArgEntry (&options)[O]) {
        MemoryStreams memory;
        Outcome outcome;
        platformBeginRun(&memory, args, "");
        try {
            parseCommandLine(params, static_cast<int16_t>(P - 1), options,
                             static_cast<int16_t>(O - 1));
        } catch (const RunEnd& end) {
            outcome.ended = true;
            outcome.status = end.status;
        }
        platformFinishRun(statusUsage, nullptr); // nothing was opened: nothing to keep
        outcome.errors = memory.errors;
        outcome.output = memory.output;
        return outcome;
    }

    fs::path oldDir;
    fs::path dir;
};

void expectError(const Outcome& outcome, const std::string& line) {
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, statusUsage);
    EXPECT_EQ(outcome.errors, line + "\n");
    EXPECT_EQ(outcome.output, "");
}

void expectAccepted(const Outcome& outcome) {
    EXPECT_FALSE(outcome.ended) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.output, "");
}

struct ProgramCase {
    std::vector<std::string> args;
    std::string error; // empty: the line is accepted
    std::string source;
    std::string result;
    int32_t version;
};

TEST_F(ArgumentParser, ProgramCommandLines) {
    const ProgramCase cases[] = {
        {{"x.pas", "out.pas", "extra"}, "Parameters: Too many parameters", "", "", 0},
        {{"x.pas", "out.pas", "/V:3"}, "", "x.pas", "out.pas", 3},
        {{"/v:3"}, "", "", "", 3},
        {{"/VERS:3"}, "", "", "", 3},
        {{"/VERSION:3"}, "", "", "", 3},
        {{"/VERSIONS:3"}, "Parameters:  Option not found:  /VERSIONS", "", "", 0},
        {{"/verylongname:3"}, "Parameters:  Option not found:  /verylongname", "", "", 0},
        {{"/X:1"}, "Parameters:  Option not found:  /X", "", "", 0},
        {{"/VERSION"}, "Parameters: Illegal numeric option: /VERSION:", "", "", 0},
        {{"/VERSION:"}, "Parameters: Illegal numeric option: /VERSION:", "", "", 0},
        {{"/v:x"}, "Parameters: Illegal numeric option: /VERSION:x", "", "", 0},
        {{"/VERSION:$A"}, "", "", "", 10},
        {{"/VERSION:-2"}, "", "", "", -2},
        {{"/"}, "", "/", "", 4}, // the root directory: the file test comes later
        {{"/:3"}, "Parameters:  Option must be specifyed: /", "", "", 0},
        {{"x.pas/"}, "Parameters:  Option must be specifyed: /", "", "", 0},
        {{"/V:2/V:3"}, "", "", "", 3},
        {{"/V:2", "/V:3"}, "", "", "", 3},
        {{"x.pas/v:2", "OUT.pas"}, "", "x.pas", "OUT.pas", 2},
        {{"Prog.pas"}, "Parameters: File not known, parameter: Prog.pas", "", "", 0},
        // the parameters are tested before any option
        {{"/X:1", "missing.pas"}, "Parameters: File not known, parameter: missing.pas", "", "", 0},
        // a path that names a file or directory is taken whole, "/" and all
        {{"Dir/Prog.pas"}, "", "Dir/Prog.pas", "", 4},
        {{"Dir/Prog.pas", "/V:3"}, "", "Dir/Prog.pas", "", 3},
        {{"a.b/prog", "a/b.pas"}, "", "a.b/prog", "a/b.pas", 4},
        {{"x.pas", "Dir"}, "", "x.pas", "Dir", 4},
        // a result may be a new file in an existing directory
        {{"x.pas", "Dir/new.pas"}, "", "x.pas", "Dir/new.pas", 4},
        {{"Dir/Prog.pas", "new.pas/v:2"}, "", "Dir/Prog.pas", "new.pas", 2},
        // an argument that names nothing is read as before: cut at its first "/"
        {{"Dir/Missing.pas"}, "Parameters:  Option not found:  /Missing.pas", "", "", 0},
        {{"Dir/Prog.pas/V:3"}, "Parameters:  Option not found:  /Prog.pas", "", "", 0},
        {{"x.pas", "Nodir/new.pas"}, "Parameters:  Option not found:  /new.pas", "", "", 0},
        {{"x.pas", "Dir/new.pas/v:2"}, "Parameters:  Option not found:  /new.pas", "", "", 0},
        {{"x.pas/v:2", "x.pas/V:3"}, "", "x.pas", "x.pas", 3},
        // "/NAME" alone in the result's place is an option, not a file in "/"
        {{"x.pas", "/V:3"}, "", "x.pas", "", 3},
        {{"/V:3", "--", "Dir/Prog.pas", "/tmp/out.pas"}, "", "Dir/Prog.pas", "/tmp/out.pas", 3},
        {{"--", "/V:3"}, "Parameters: File not known, parameter: /V:3", "", "", 0},
        {{"x.pas", "--", "--"}, "", "x.pas", "--", 4},
        {{"x.pas", "--", "o", "p"}, "Parameters: Too many parameters", "", "", 0},
        {{"-", "-"}, "", "-", "-", 4},
        {{}, "", "", "", 4},
        {{"x.pas"}, "", "x.pas", "", 4},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramTables t;
        Outcome outcome = parse(c.args, t.params, t.options);
        if (!c.error.empty()) {
            expectError(outcome, c.error);
            continue;
        }
        expectAccepted(outcome);
        EXPECT_EQ(t.params[1].value, c.source);
        EXPECT_EQ(t.params[2].value, c.result);
        EXPECT_EQ(t.options[1].number, c.version);
        EXPECT_EQ(t.params[1].given, !c.source.empty());
        EXPECT_EQ(t.params[2].given, !c.result.empty());
    }
}

TEST_F(ArgumentParser, EntriesWithoutAValueKeepTheirDefaults) {
    KindTables t;
    expectAccepted(parse({}, t.params, t.options));
    for (const ArgEntry* table : {t.params, t.options})
        for (int i = 1; i < 6; ++i) EXPECT_FALSE(table[i].given) << table[i].name;
    EXPECT_EQ(t.params[1].value, ".PAS");
    EXPECT_EQ(t.options[2].value, "OFF");
}

struct KindCase {
    std::vector<std::string> args;
    std::string error;
    bool isOption; // which table the stored entry is in
    int index;     // which entry
    std::string value;
    int32_t number;
};

TEST_F(ArgumentParser, StoringByKind) {
    const KindCase cases[] = {
        // a file name without "." gets the default extension; case as typed
        {{"prog"}, "", false, 1, "prog.PAS", 0},
        {{"--", "a.b/prog"}, "", false, 1, "a.b/prog", 0},
        {{"--", "a.b/../prog"}, "", false, 1, "a.b/../prog", 0},
        {{"-"}, "", false, 1, "-", 0},
        {{"nothere"}, "Parameters: File not known, parameter: nothere", false, 0, "", 0},
        {{"x.pas", "on"}, "", false, 2, "ON", 0},
        {{"x.pas", "Off"}, "", false, 2, "OFF", 0},
        {{"x.pas", "maybe"}, "Parameters: Illegal ON/OFF parameter: maybe", false, 0, "", 0},
        {{"x.pas", "on", "$ff"}, "", false, 3, "$ff", 255},
        {{"x.pas", "on", "12x"}, "Parameters: Illegal numeric parameter: 12x", false, 0, "", 0},
        {{"x.pas", "on", "1", "m\x84x"}, "", false, 4, "M\x8EX", 0},
        {{"x.pas", "on", "1", "u", "z"},
         "Parameters: Illegal syntax, option: BAD",
         false,
         0,
         "",
         0},
        {{"/FILE:x.pas"}, "", true, 1, "x.pas", 0},
        {{"/F:prog"}, "", true, 1, "prog.PAS", 0},
        {{"/F:c:x.pas"}, "", true, 1, "c:x.pas", 0},
        // a second group without "." appends what the first one stored
        {{"/F:x.pas/F:prog"}, "", true, 1, "progx.pas", 0},
        {{"/F:nothere"}, "Parameters: File not known, option: /FILE:nothere", false, 0, "", 0},
        {{"/X"}, "", true, 2, "ON", 0},
        {{"/x:"}, "", true, 2, "ON", 0},
        {{"/X:off"}, "", true, 2, "OFF", 0},
        {{"/X:on", "/X:yes"}, "Parameters: Illegal ON/OFF option: /X:yes", false, 0, "", 0},
        {{"/i:1"}, "Parameters:  Option not unique:  /i", false, 0, "", 0},
        {{"/I:"}, "Parameters:  Option not unique:  /I", false, 0, "", 0},
        {{"/in:Mixed", "/IN:x"}, "", true, 4, "X", 0}, // the later group wins
        {{"/in:Mixed"}, "", true, 4, "MIXED", 0},
        {{"/C:$FFFFFFFF"}, "", true, 5, "$FFFFFFFF", -1},
        {{"/c:abc"}, "Parameters: Illegal numeric option: /COUNT:abc", false, 0, "", 0},
        {{"/od"}, "Parameters: Illegal syntax, option: ODD", false, 0, "", 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        KindTables t;
        Outcome outcome = parse(c.args, t.params, t.options);
        if (!c.error.empty()) {
            expectError(outcome, c.error);
            continue;
        }
        expectAccepted(outcome);
        const ArgEntry& entry = c.isOption ? t.options[c.index] : t.params[c.index];
        EXPECT_TRUE(entry.given);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.number, c.number);
    }
}

TEST_F(ArgumentParser, OptionNamesUpperCaseThroughTheCountryTable) {
    ArgEntry params[1] = {};
    ArgEntry options[2] = {{},
                           {Text, false,
                            "\x8E"
                            "BLE",
                            0, ""}};
    expectAccepted(parse({"/\x84"
                          "b:1"},
                         params, options));
    EXPECT_EQ(options[1].value, "1");
}

// A cut file name would name another file: names of any length are stored
// whole, a default extension included. Options fill at most 255 characters;
// more are refused, not dropped.
TEST_F(ArgumentParser, NamesAreNeverCutAndOverlongOptionsAreRefused) {
    ProgramTables t;
    const std::string longName(300, 'n');
    expectAccepted(parse({"-", longName}, t.params, t.options));
    EXPECT_EQ(t.params[2].value, longName);

    KindTables named;
    const std::string longPath = std::string(200, 'a') + "/" + std::string(60, 'b') + "/prog";
    fs::create_directories(fs::path(longPath).parent_path());
    std::ofstream(longPath + ".PAS") << "program p; begin end.\n";
    expectAccepted(parse({"--", longPath}, named.params, named.options));
    EXPECT_EQ(named.params[1].value, longPath + ".PAS");

    KindTables full;
    const std::string group = "/IN:" + std::string(251, 'v');
    expectAccepted(parse({group}, full.params, full.options));
    EXPECT_EQ(full.options[4].value, std::string(251, 'V'));

    KindTables over;
    expectError(parse({group, "/X:on"}, over.params, over.options),
                "Parameters: Options longer than 255 characters in all");
    expectError(parse({"x.pas" + group + "w"}, over.params, over.options),
                "Parameters: Options longer than 255 characters in all");
}

TEST_F(ArgumentParser, MessagePrefixChangesOnceTheCommandLineIsRead) {
    EXPECT_EQ(argErrorPrefix, "Environment: ");
    ProgramTables t;
    MemoryStreams memory;
    platformBeginRun(&memory, {}, "");
    EXPECT_THROW(parseOptions("/Q:1", t.options, 1), RunEnd);
    parseCommandLine(t.params, 2, t.options, 1);
    EXPECT_EQ(argErrorPrefix, "Parameters: ");
    EXPECT_THROW(parseOptions("/V:x", t.options, 1), RunEnd);
    platformFinishRun(statusUsage, nullptr);
    EXPECT_EQ(memory.errors, "Environment:  Option not found:  /Q\n"
                             "Parameters: Illegal numeric option: /VERSION:x\n");
    resetArgs();
    EXPECT_EQ(argErrorPrefix, "Environment: ");
}

TEST_F(ArgumentParser, FindOptionMatchesUniquePrefixes) {
    ArgEntry options[4] = {{},
                           {Number, false, "I", 0, ""},
                           {Number, false, "IN", 0, ""},
                           {Number, false, "VERSION", 0, ""}};
    const std::pair<const char*, int16_t> cases[] = {
        {"v", 3}, {"Version", 3}, {"in", 2}, {"i", -1}, {"inx", 0}, {"VERSIONS", 0}, {"q", 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(findOption(name, options, 3), expected) << name;

    ArgEntry longNames[2] = {{}, {Number, false, "ABCDEFGHIJ", 0, ""}};
    EXPECT_EQ(findOption("abcdefgh", longNames, 1), 1);
    EXPECT_EQ(findOption("abcdefghi", longNames, 1), 0); // 9 characters never match
}

TEST(NumberConversion, DecimalAndHexadecimalTexts) {
    const std::pair<const char*, int32_t> good[] = {
        {"0", 0},
        {"  7", 7},
        {"+5", 5},
        {"-2", -2},
        {"2147483647", 2147483647},
        {"$A", 10},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        {"-$1", -1},
        {"-$80000000", INT32_MIN},
        {"-2147483647", -2147483647},
        {"007", 7},
    };
    for (const auto& [text, expected] : good) {
        int32_t value = 12345;
        EXPECT_TRUE(convertNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text :
         {"", " ", "+", "-", "$", "-$", "12x", "12 ", "1 2", "--1", "$G", "2147483648",
          "-2147483648", "99999999999", "$100000000", "x12", "\t7"}) {
        int32_t value = 0;
        EXPECT_FALSE(convertNumber(text, value)) << '"' << text << '"';
    }
}

} // namespace
