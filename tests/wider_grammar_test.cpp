// The corners of --extended where a construct's end is found by looking at the
// source's characters or symbols: where an asm block and the fallback's copy
// stop, which headings have a body, what a text that ends early gives, and that
// without the option the same sources give what the classic grammar gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"

namespace {

// The result and the errors are kept apart because a run can succeed and still report: a fallback
// copy gives status 0 and a message in errors.
struct FormatRun {
    int status;
    std::string result;
    std::string errors;
};

// Runs the whole formatter in memory. The source goes in through the streams, not as an argument,
// so args holds the option or nothing at all. The texts are copied out before memory goes out of
// scope.
FormatRun format(const std::string& source, bool extended) {
    MemoryStreams memory;
    memory.input = source;
    std::vector<std::string> args;
    if (extended) args.push_back("--extended");
    FormatRun run;
    run.status = runPasindent(args, &memory);
    run.result = memory.output;
    run.errors = memory.errors;
    return run;
}

struct WiderCase {
    const char* what;
    const char* source;
    const char* result; // with --extended
    int status;
    // Compared as a whole, so an empty string demands that nothing is reported. The message for an
    // unclosed string is expected in result instead, together with status 1.
    const char* errors;
};

// In the fallback row the copy starts at odd. The ';' and END within the parentheses do not stop
// it, nor does the ';' inside begin x; end, so it runs on to the ';' after y. In the asm row only
// the END that stands alone as a word closes the block, and the lines before it keep their own
// indentation.
const WiderCase widerCases[] = {
    {"an END in an asm block's comments, string and labels ends nothing",
     "begin\nasm\n  {end} (* end *) // end\n  db 'end'\n  @end: jmp .end\nend\nend.\n",
     "\nbegin\n   asm\n  {end} (* end *) // end\n  db 'end'\n  @end: jmp .end\nend\nend "
     "(*MAIN*).\n",
     0, ""},
    {"the fallback's copy takes a ';' and an END inside brackets, and a block's, for text",
     "procedure p;\n  procedure q; begin end;\n  odd (a; end) begin x; end y;\nbegin\nend;\n",
     "\n\nprocedure p;\n   \n   \n   procedure q;\n      \n      begin\n      end (*q*);\n"
     "   \n   odd (a; end) begin x; end y;\n   \n   begin\n   end (*p*);\n",
     0, " *** Line 3 copied as it stands: no layout for \"odd\" there.\n"},
    {"the fallback stops before the END it stands in and leaves its blanks out",
     "type t = record a: integer;\n  case boolean of true: (b: integer)\nend;\n",
     "\ntype\n   t = record\n          a: integer;\n          case boolean of\n"
     "             true: (b: integer)\n       end;\n",
     0, ""},
    {"a method declared in its type has no body: the next heading is not nested in it",
     "procedure a; virtual; abstract;\nprocedure b; override;\nclass function c: integer;\n"
     "constructor d;\n",
     "\n\nprocedure a; virtual; abstract;\n\n\nprocedure b; override;\n\n\n"
     "class function c: integer;\n\n\nconstructor d;\n",
     0, ""},
    {"a macro in the first directive's place stays on the heading's line",
     "unit u; interface\nfunction f(x: integer): integer; LIBCALL;\nprocedure g; EXTCALL;\n"
     "implementation end.\n",
     "\nunit u;\ninterface\n\n\nfunction f(x: integer): integer; LIBCALL;\n\n\nprocedure g; "
     "EXTCALL;\n\n"
     "implementation\nend.\n",
     0, ""},
    {"a text that ends inside a comment keeps the comment as it stands",
     "x := 1; { an include file cut short", "\nx := 1;\n{ an include file cut short\n", 0, ""},
    {"a text that ends inside an asm block keeps its text", "begin\n  asm\n    nop\n",
     "\nbegin\n   asm\n    nop\n", 0, ""},
    {"a string that runs into the end of the text ends the run as always", "x := 'unclosed\n",
     "\nx :=\n*** Input Exceeded \n", 1, ""},
    {"CLASS OF, a forward class and a class without members end at their ';'",
     "type a = class of t; t = class; e = class(t);\n",
     "\ntype\n   a = class of t;\n   t = class;\n   e = class(t);\n", 0, ""},
    {"ON is a name outside an exception handler's place",
     "begin on := 1; try x except on := 2 end end.\n",
     "\nbegin\n   on := 1;\n   try\n      x\n   except\n      on := 2\n   end\nend (*MAIN*).\n", 0,
     ""},
};

TEST(WiderGrammar, FindsTheEndsOfItsConstructs) {
    for (const WiderCase& c : widerCases) {
        // The option is always on here; the tests below cover runs without it.
        FormatRun run = format(c.source, true);
        EXPECT_EQ(run.result, c.result) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
    }
}

// Without the option the wider words are names, and the texts that the
// classic grammar cannot take end with its messages.
TEST(WiderGrammar, LeavesTheClassicGrammarAloneWithoutTheOption) {
    // TRY, OBJECT, CLASS and ON are declared and used as variables, which works only while the
    // scanner takes them for plain identifiers.
    FormatRun names = format("program p;\nvar try, object, class, on: integer;\n"
                             "begin try := object + class end.\n",
                             false);
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.result, "\nprogram p;\n\nvar\n   try, object, class, on: integer;\n   \n"
                            "begin\n   try := object + class\nend (*p*).\n");
    // An empty source and one without a PROGRAM heading get different messages, and both arrive in
    // the result rather than in errors.
    EXPECT_EQ(format("", false).result, " *** No Program found to format.\n");
    EXPECT_EQ(format("x := 1;\n", false).result, " *** \"Program\" expected.\n");
    // The same program with a string of 80 characters fails in the classic grammar and passes with
    // the option. Only the status is compared, not the text.
    std::string wide = "program p;\nbegin s := '" + std::string(80, 'a') + "' end.\n";
    EXPECT_EQ(format(wide, false).status, 1);
    EXPECT_EQ(format(wide, true).status, 0);
}

// The path is taken from the source directory, so the test does not depend on where it is started.
// A file that cannot be opened gives an empty text, which the caller has to check for.
std::string readText(const char* relative) {
    std::string path = std::string(PASINDENT_SOURCE_DIR) + "/" + relative;
    // Binary mode, so the formatter gets the line ends as they are stored.
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    if (f == nullptr) return text;
    char buffer[4096];
    // The count n is passed on because the buffer has no terminator and the last block is usually
    // shorter: 5000 bytes come as 4096, then 904, then 0, which ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// A classic program that uses none of the wider words comes out the same with
// the option.
TEST(WiderGrammar, FormatsClassicProgramsAsTheClassicGrammarDoes) {
    for (const char* file :
         {"examples/demo.pas", "tests/golden/cases/iso-standard-program/source.pas",
          "tests/golden/cases/procedural-parameter-lists/source.pas",
          "tests/golden/cases/block-example/source.pas"}) {
        std::string source = readText(file);
        // ASSERT leaves the whole test at the first unreadable file, before an empty source could
        // be compared with itself.
        ASSERT_FALSE(source.empty()) << file;
        FormatRun plain = format(source, false);
        FormatRun wider = format(source, true);
        // The classic run must succeed in its own right; otherwise two runs that fail alike would
        // pass the comparisons below.
        EXPECT_EQ(plain.status, 0) << file;
        EXPECT_EQ(wider.status, plain.status) << file;
        EXPECT_EQ(wider.result, plain.result) << file;
    }
}

} // namespace
