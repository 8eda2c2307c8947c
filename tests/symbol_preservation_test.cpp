// Formatting changes blanks, line breaks and comments only: the symbols of the
// result, read by a tokenizer of the tests' own, are the symbols of the source
// up to its final END, then the closing period. Shown on every golden case that
// formats to the end with layout and output on, on the examples, and on
// sources that reach the corners where a symbol could be lost or glued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"
#include "symbol_sequence.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += "[" + s + "]";
    return out;
}

// ------------------------------------------------ the tokenizer itself

struct TokenCase {
    const char* text;
    int version;
    const char* symbols;
};

// What the tests' tokenizer reads; the checks below rely on it reading the
// source as the program's scanner does.
const TokenCase tokenCases[] = {
    {"a\tb c", 4, "[a][b][c]"},
    {"x:=a[i]+f(y);", 4, "[x][:=][a][[][i][]][+][f][(][y][)][;]"},
    {"'It''s' \"a'b\" 'x'", 4, "['It''s'][\"a'b\"]['x']"},
    {"'ab\r\ncd'", 4, "['ab  cd']"},
    {"1.5E+3 12AB 17B #9; $1F #HFF #O19 1..10 a..b", 4,
     "[1.5E+3][12][AB][17B][#9][;][$1F][#HFF][#O1][9][1..10][a][..][b]"},
    {"a_b _c", 4, "[a_b][_c]"},
    {"x<<y>>z><w**v*=u+=t-=s/=r@@q", 4,
     "[x][<<][y][>>][z][><][w][**][v][*=][u][+=][t][-=][s][/=][r][@@][q]"},
    {"%1012 &178 &begin", 4, "[%101][2][&17][8][&begin]"},
    {"a_b", 1, "[a][_][b]"},
    {"(.x.) (*) still *) <= <> >= <*x*> y", 4, "[(.][x][.)][<=][<>][>=][y]"},
    {"{ a *) b } c", 4, "[c]"},
    {"{ a *) b } c", 1, "[b][}][c]"},
    {"-- a } b\nc", 4, "[c]"},
    {"-- a } b\nc", 1, "[b][c]"},
    {"{[I 2} x ] } y", 4, "[y]"},
    {"{$R+} {$X [I 2]} z", 4, "[z]"},
    {"END.. end .) END {c} ..", 4, "[END][.][.][end][.][)][END][..]"},
    {"a\x0c"
     "b\x1a c",
     4, "[a][b]"},
    {"%1010 %159 &17 &79 &begin &_x % &", 4, "[%1010][%1][59][&17][&7][9][&begin][&_x][%][&]"},
};

TEST(TestTokenizer, ReadsSymbolsAsTheScannerDoes) {
    for (const TokenCase& c : tokenCases) {
        symbols::SymbolScan scan = symbols::scanSymbols(c.text, c.version);
        EXPECT_EQ(joined(scan.symbols), c.symbols) << "text: " << c.text;
        EXPECT_FALSE(scan.unclosed) << "text: " << c.text;
    }
}

TEST(TestTokenizer, ReadsWhichDirectivesAListSets) {
    // N passes over "I AND" looking for its numbers; the C after B is B's
    // search for a sign; a letter in a plain comment or a lower-case one is text.
    symbols::SymbolScan scan =
        symbols::scanSymbols("{[N I AND 2, 3>]} (*[B C+]*) { [D-]} {[d-]} (*[F-]*)", 4);
    std::string letters;
    for (const symbols::Directive& d : scan.directives) letters += d.letter;
    EXPECT_EQ(letters, "NBF");
    EXPECT_EQ(scan.directives[0].first, 2);
    EXPECT_EQ(scan.directives[0].second, 3);
    EXPECT_EQ(scan.directives[0].sign, '>');
    EXPECT_EQ(scan.directives[1].sign, '+');
}

// The check itself, on results written by hand: it finds a lost or glued
// symbol, and the text after the final period, which the program copies as it
// stands, must be there; directives in it were never read and do not count.
TEST(TestCheck, FindsALostOrGluedSymbolAndWantsTheTextAfterTheEnd) {
    const char kept[] = "\nprogram p;\n\nbegin\n   x := a b\nend (*p*). y\n";
    const char lost[] = "\nprogram p;\n\nbegin\n   x := a\nend (*p*). y\n";
    const char glued[] = "\nprogram p;\n\nbegin\n   x := ab\nend (*p*). y\n";
    const char tailLost[] = "\nprogram p;\n\nbegin\n   x := a b\nend (*p*).\n";
    symbols::SymbolScan plain = symbols::scanSymbols("program p; begin x := a b end. y", 4);
    EXPECT_EQ(symbols::checkSymbols(plain, kept, 4).fault, "");
    EXPECT_NE(symbols::checkSymbols(plain, lost, 4).fault, "");
    EXPECT_NE(symbols::checkSymbols(plain, glued, 4).fault, "");
    EXPECT_NE(symbols::checkSymbols(plain, tailLost, 4).fault, "");
    const char tail[] = " (*[N 1,1>]*) {[C+]}";
    symbols::SymbolScan directives =
        symbols::scanSymbols(std::string("program p; begin x := a b end.") + tail, 4);
    symbols::Verdict verdict =
        symbols::checkSymbols(directives, std::string(tailLost, sizeof tailLost - 2) + tail, 4);
    EXPECT_TRUE(verdict.applies);
    EXPECT_EQ(verdict.fault, "");
}

// ------------------------------------------------ runs of the program

struct FormatRun {
    int status = -1;
    std::string result;
    std::string errors;
};

FormatRun formatInMemory(const std::string& source, const std::vector<std::string>& args) {
    MemoryStreams memory;
    memory.input = source;
    FormatRun run;
    run.status = runPasindent(args, &memory);
    run.result = memory.output;
    run.errors = memory.errors;
    return run;
}

// The check over one source, or the reason why it does not apply. A run that
// ends with a message is a fault only where the check applies.
symbols::Verdict checkPreservation(const std::string& source, int version,
                                   const std::vector<std::string>& args) {
    symbols::SymbolScan scan = symbols::scanSymbols(source, version);
    FormatRun run = formatInMemory(source, args);
    symbols::Verdict verdict;
    if (run.status == statusOk) {
        verdict = symbols::checkSymbols(scan, run.result, version);
    } else {
        symbols::CheckPlan plan = symbols::planCheck(scan);
        verdict.applies = plan.applies;
        verdict.reason = plan.reason;
        if (plan.applies)
            verdict.fault = "status " + std::to_string(run.status) + ", errors: " + run.errors;
    }
    if (!verdict.fault.empty()) verdict.fault += "\nresult:\n" + run.result;
    return verdict;
}

// ------------------------------------------------ golden cases and examples

struct SourceFile {
    std::string name;
    fs::path path;
    int version = 4;
    std::vector<std::string> args;
    bool formatsToTheEnd = true;
};

// Shown by the test runner in place of the record's bytes.
void PrintTo(const SourceFile& file, std::ostream* os) {
    *os << file.path.string();
}

std::string testName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// The dialect that a VERSION option selects: its low 8 bits after taking 1
// away count, and a number beyond 4 selects no feature, as VERSION 1.
int versionOf(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        size_t colon = a.find(':');
        if (a.size() > 2 && a[0] == '/' && (a[1] | 0x20) == 'v' && colon != std::string::npos)
            return static_cast<int>(
                (static_cast<uint32_t>(std::atoll(a.c_str() + colon + 1)) - 1u) % 256u + 1u);
    }
    return 4;
}

std::vector<std::string> argLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<SourceFile> goldenSources() {
    std::vector<SourceFile> out;
    fs::path root = fs::path(PASINDENT_SOURCE_DIR) / "tests" / "golden" / "cases";
    if (!fs::is_directory(root)) return out;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (!fs::is_regular_file(entry.path() / "source.pas")) continue;
        SourceFile s;
        s.name = "golden_" + testName(entry.path().filename().string());
        s.path = entry.path() / "source.pas";
        s.args = argLines(entry.path() / "args");
        s.version = versionOf(s.args);
        std::string status = readFile(entry.path() / "status");
        s.formatsToTheEnd = status.find_first_not_of("0 \r\n") == std::string::npos &&
                            status.find('0') != std::string::npos;
        out.push_back(s);
    }
    fs::path examples = fs::path(PASINDENT_SOURCE_DIR) / "examples";
    if (fs::is_directory(examples))
        for (const fs::directory_entry& entry : fs::directory_iterator(examples))
            if (entry.path().extension() == ".pas") {
                SourceFile s;
                s.name = "example_" + testName(entry.path().stem().string());
                s.path = entry.path();
                out.push_back(s);
            }
    std::sort(out.begin(), out.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return out;
}

class SourceFiles : public testing::TestWithParam<SourceFile> {};

TEST_P(SourceFiles, KeepEverySymbol) {
    const SourceFile& file = GetParam();
    if (!file.formatsToTheEnd) GTEST_SKIP() << "the case ends with a message";
    symbols::Verdict verdict = checkPreservation(readFile(file.path), file.version, file.args);
    if (!verdict.applies) GTEST_SKIP() << verdict.reason;
    EXPECT_TRUE(verdict.fault.empty()) << file.path << ": " << verdict.fault;
}

INSTANTIATE_TEST_SUITE_P(GoldenAndExamples, SourceFiles, testing::ValuesIn(goldenSources()),
                         [](const testing::TestParamInfo<SourceFile>& info) {
                             return info.param.name;
                         });

// ------------------------------------------------ corners

struct CornerCase {
    const char* what;
    int version;
    const char* source;
};

// Sources whose symbols sit where the layout could glue, split or swallow them.
const CornerCase cornerCases[] = {
    {"words apart by a tabulator", 4, "program p;\nbegin\n\ta\t:=\tb\tdiv\tc\nend.\n"},
    {"pairs that would glue without a gap", 4,
     "program p; {[G 0]}\nbegin a := b - -c; x := y < = z; s := 'a' 'b'; r := 1 .. 2;\n"
     "t := ( * 5); u := a : = b; v := 1 . 5; w := < * 3 end.\n"},
    {"a string across a line end", 4, "program p;\nbegin s := 'one\ntwo' end.\n"},
    {"text after the final period", 4, "program p;\nbegin end. x := 1; end.\n"},
    {"a string label names its compound statement", 4,
     "program p;\nbegin\ncase x of '*)': begin y := 1 end end\nend.\n"},
    {"a string heading names the program", 4, "program '*)';\nbegin\nx := 3\nend.\n"},
    {"a brace label names its compound statement in VERSION 1", 1,
     "program p;\nbegin\ncase c of '}': begin y := 1 end end\nend.\n"},
    {"a double-dash comment wider than the line", 4,
     "program p;\nbegin x := 1 -- word word word word word word word word word word word "
     "word word word tail\nend.\n"},
    {"a closer whose star reaches the margin", 4,
     "program p; {[W 1,20]}\nbegin x := 1 (* a b cd*) end.\n"},
    {"a directive list that runs past a brace, its opener at the margin", 4,
     "program p; {[W 1,20]}\nbegin abcdefghi := 12 {[}]} end.\n"},
    {"an exponent letter before a sign under G 0", 4,
     "program p; {[G 0]}\nbegin x := 5C + 1; y := 17B - 2 end.\n"},
    {"a name before an underscore under G 0", 4, "program p; {[G 0]}\nbegin x := y _z end.\n"},
    {"IMPLEMENTATION between two names under G 0", 4,
     "program p; {[G 0]}\nbegin x implementation y end.\n"},
};

TEST(SymbolsAtCorners, StayAsTheSourceWroteThem) {
    for (const CornerCase& c : cornerCases) {
        // The layout itself is shown here, also where the result check would
        // refuse the result (a string across a line end).
        std::vector<std::string> args = {"--no-verify", "/VERSION:" + std::to_string(c.version)};
        symbols::Verdict verdict = checkPreservation(c.source, c.version, args);
        EXPECT_TRUE(verdict.applies) << c.what;
        EXPECT_TRUE(verdict.fault.empty()) << c.what << ": " << verdict.fault;
    }
}

} // namespace
