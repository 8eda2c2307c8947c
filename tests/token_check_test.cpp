// The token check: what its tokenizer reads as one token and what as two,
// which changes of a text keep its tokens and which do not, the name comments
// the formatter adds, and the streaming comparison with its gaps, result cuts,
// comments off, stops, parting line, byte order marks and any cutting of the
// two streams into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "verify/verify.h"

namespace {

const unsigned char* bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool agree(std::string_view source, std::string_view result) {
    return tokensAgree(source, result, nullptr);
}

int64_t partingLine(std::string_view source, std::string_view result) {
    int64_t line = 0;
    return tokensAgree(source, result, &line) ? 0 : line;
}

// The text with "|" at every place between two of its bytes where a blank may
// go in without changing its tokens: the tokens it reads, shown.
std::string tokenBoundaries(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            std::string spaced = std::string(text.substr(0, i)) + " " + std::string(text.substr(i));
            if (agree(text, spaced)) shown += '|';
        }
        shown += text[i];
    }
    return shown;
}

std::string withoutMarks(std::string_view marked) {
    std::string text;
    for (char c : marked)
        if (c != '|') text += c;
    return text;
}

// A source and a result.
struct Pair {
    const char* source;
    const char* result;
};

// Each entry is a text with "|" between its tokens.
void expectTokens(const std::vector<const char*>& marked) {
    for (const char* m : marked) EXPECT_EQ(tokenBoundaries(withoutMarks(m)), m);
}

// ------------------------------------------------ what one token is

TEST(TokenCheckTokens, NamesBeginWithALetterOrUnderscore) {
    expectTokens(
        {"_x", "__init", "a_b1", "x|:=|_y1", "Ab9_z", "&begin", "&_x", "x|&y", "a|\xC3|\xA9|b"});
}

TEST(TokenCheckTokens, NumbersEndWhereNamesBegin) {
    expectTokens({"42|div",  "1|..|BUFSIZE", "1|.)",     "12|AB",   "1.5",    "1.5E+3",
                  "1e5",     "1E5|x",        "1.5e-3|x", "1|E|+|x", "1|.|e5", "1|..|2",
                  "1..|.|2", "$1F",          "$1F|G",    "$|G",     "%1010",  "%10|2",
                  "%|2",     "&17",          "&17|8",    "&|8"});
}

TEST(TokenCheckTokens, StringConstantsJoinTouchingPieces) {
    expectTokens({"'x'#0", "#27#24", "#$7F", "#&17", "#%101", "'a'^M'b'", "#13^J", "'It''s'",
                  "'a'|\"b\"", "\"a\"\"b\"|'c'", "#13|x", "#|x", "'a'|#|x", "'a'|#|$|G",
                  "'a'|#|&|8", "#$7F|G", "'ab"});
}

TEST(TokenCheckTokens, ACaretIsAPointerOrBeginsAControlCharacter) {
    expectTokens({"p|^|.|x", "p|^|^", "a|[|1|]|^", "f|(|x|)|^", "nil|^", "operator|^",
                  // after a symbol or a reserved word, a caret and one byte are a character
                  ":=|^M", "^M^J", "of|^M", "OF|^M", "(|^M|)", "end|^M", "ofx|^|M",
                  "resourcestring|^M", "resourcestrings|^|M", "abcdefghijklmnopq|^|M",
                  // ... unless two name characters follow, or the end
                  "(|^|Integer", ":=|^",
                  // a blank after a caret before digits is a control character
                  "x|:=|^12"});
}

// The compiler takes any byte after a caret that begins a control character,
// whitespace too ("^" and a line end is ^J): a caret before whitespace keeps
// that byte, unless a name other than a reserved word follows, which makes it
// a pointer's caret ("^ Integer").
TEST(TokenCheckTokens, ACaretBeforeWhitespaceKeepsItsByte) {
    const Pair same[] = {
        {"P = ^ Integer;", "P = ^Integer;"},
        {"P = ^\nInteger;", "P = ^ Integer;"},
        {"c := ^ ;", "c := ^ ;"},
        {"c := ^\r\n;", "c := ^\r\n;"},
        {"x := p^ ;", "x := p^;"},
        {"if c = ^ then", "if c = ^ then"},
    };
    for (const Pair& p : same) EXPECT_TRUE(agree(p.source, p.result)) << p.source;
    const Pair changed[] = {
        {"c := ^\t;", "c := ^ ;"},         {"c := ^\n;", "c := ^ ;"},
        {"c := ^ + 'x'", "c := ^\n+ 'x'"}, {"if c = ^ then", "if c = ^\nthen"},
        {"c := ^ ;", "c := ^;"},           {"x := ^ 12", "x := ^12"},
    };
    for (const Pair& p : changed) EXPECT_FALSE(agree(p.source, p.result)) << p.source;
    EXPECT_EQ(partingLine("a;\nc := ^\n;\nb", "a;\nc := ^ ;\nb"), 2);
    EXPECT_EQ(partingLine("c := ^\n;\nx", "c := ^\n;\ny"), 3); // the line end is counted
}

// A NUL in code is no blank: the compiler reads the byte after one that
// follows a name as part of the name.
TEST(TokenCheckTokens, ANulInCodeIsNoBlank) {
    const std::string nul(1, '\0');
    EXPECT_FALSE(agree("writeln(a" + nul + "*-b)", "writeln(a * - b)"));
    EXPECT_FALSE(agree("a;" + nul + "b", "a; b"));
    EXPECT_TRUE(agree("a;" + nul + "b", "a;" + nul + "b"));
    EXPECT_TRUE(agree("{ a" + nul + "b }", "{ ab }")); // in a comment it does not count
}

// Every word after which a caret begins a control character, in three letter
// cases, and names that only look like one of them (a letter more or less,
// the last letter replaced by "_" or a digit, the word made a name by "&").
TEST(TokenCheckTokens, EveryReservedWordLetsACaretBeginAControlCharacter) {
    const std::string_view list =
        "and array as asm begin bitpacked case class const constructor cppclass destructor "
        "dispinterface div do downto else end except exports file finalization finally for "
        "function generic goto if implementation in inherited initialization inline interface "
        "is label library mod not objccategory objcclass objcprotocol object of on or otherwise "
        "out packed procedure program property raise record repeat resourcestring set shl shr "
        "specialize string then threadvar to try type unit until uses var while with xor";
    std::vector<std::string> words;
    for (size_t at = 0; at < list.size();) {
        size_t end = std::min(list.find(' ', at), list.size());
        words.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> cases;
    for (const std::string& w : words) {
        std::string upper = w, mixed = w;
        for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
        mixed[0] = upper[0];
        for (const std::string& form : {w, upper, mixed}) cases.push_back(form + "|^M");
        cases.push_back(w + "x|^|M");
        std::string shorter = w.substr(0, w.size() - 1); // "as" is one itself
        if (std::find(words.begin(), words.end(), shorter) == words.end())
            cases.push_back(shorter + "|^|M");
        cases.push_back(shorter + "_|^|M");
        cases.push_back(shorter + "1|^|M");
        cases.push_back("&" + w + "|^|M");
    }
    for (const std::string& m : cases) EXPECT_EQ(tokenBoundaries(withoutMarks(m)), m);
}

TEST(TokenCheckTokens, TheCompilersLongerSymbolsAreOneToken) {
    expectTokens({":=|<=|>=|<>|><|**|<<|>>|+=|-=|*=|/=|..|(.|.)|@@|...", "=|<|-|>|!|?|~|\\|`|}|]|)",
                  "a|...|b", "-|-", "*|)"});
}

TEST(TokenCheckTokens, CommentsRunToTheirCloser) {
    expectTokens({"{a}|b", "(*a*)|b", "<*a*>|b", "(*)a*)|b", "(*a**)|b", "{(*}|x", "(*{*)|x",
                  "{$IFDEF}|x", "a|//b"});
}

// ------------------------------------------------ changes that keep the tokens

const Pair agreeing[] = {
    {"a:=b;", "a := b ;"},
    {"if a then b", "if a\n   then\n      b"},
    {"a\tb", "a b"},
    {"a\r\nb", "a\nb"},
    {"a\x0c"
     "b",
     "a b"}, // control characters separate like blanks
    {"a\x01"
     "b",
     "a\n\x02"
     "b"},
    {"a b\x1a c d", "a b"}, // code 26 ends the text
    {"a\x1a x", "a\x1a y"},
    {"{a  b}", "{a b}"}, // whitespace inside a comment is one blank
    {"{a\n   b}", "{a b}"},
    {"(*\ta\r\n*)", "(* a *)"},
    {"{a\x01"
     "b}",
     "{ab}"},                       // other control characters in comments do not count
    {"// note  \nx", "// note\nx"}, // nor whitespace at a line comment's end
    {"'ab  \nx", "'ab\nx"},         // nor at the end of a string a line end cuts short
    {"'ab\t", "'ab"},
    {"x { long comment text }", "x { long\n    comment\n    text }"},
    {"", "   \n\n"},
};

TEST(TokenCheckAgreement, BlanksAndLineBreaksDoNotCount) {
    for (const Pair& p : agreeing) EXPECT_TRUE(agree(p.source, p.result)) << p.source;
}

const Pair disagreeing[] = {
    {"'x'#0", "'x' #0"},
    {"#27#24", "#27 #24"},
    {"#$7F", "#$7 F"},
    {"^M^J", "^ M ^ J"},
    {"'a'^M'b'", "'a' ^M 'b'"},
    {"42div 2", "42d iv 2"},
    {"1..BUFSIZE", "1..B UFSIZE"},
    {"%1010", "% 1010"},
    {"&17", "& 17"},
    {"2**3", "2 * * 3"},
    {"x += 1", "x + = 1"},
    {"_x := 1", "_ x := 1"},
    {"a := b // note\n+ c;", "a := b / / note + c;"},
    {"a := b // note\n+ c;", "a := b // note + c;"},
    {"{$IFDEF SOME_LONG_NAME}", "{$IFDEF SOME_LONG\n_NAME}"},
    {"s := 'a\x01"
     "b';",
     "s := 'ab';"},
    {"s := 'a  b';", "s := 'a b';"},
    {"{ the notice }", "{ the noti\n  ce }"},
    {"{ab}", "{a b}"},
    {"{a}", "{ a}"},
    {"{x}", "(*x*)"},
    {"Begin", "begin"},
    {"a\x01"
     "b",
     "ab"},
    {"a b", "a\x1a b"},
    {"x", ""},
    {"", "x"},
};

TEST(TokenCheckAgreement, GluedSplitOrChangedTokensDisagree) {
    for (const Pair& p : disagreeing) EXPECT_FALSE(agree(p.source, p.result)) << p.source;
}

TEST(TokenCheckAgreement, AByteOrderMarkAtTheVeryStartIsNotText) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_TRUE(agree(bom + "a", "a"));
    EXPECT_TRUE(agree("a", bom + "a"));
    EXPECT_TRUE(agree(bom + "a", bom + "\na"));
    EXPECT_FALSE(agree("\xEF\xBB"
                       "a",
                       "a"));            // part of a mark is text
    EXPECT_FALSE(agree("a" + bom, "a")); // so is a mark further on
    EXPECT_FALSE(agree(bom + bom + "a", "a"));
}

// ------------------------------------------------ name comments

const Pair namedAgreeing[] = {
    {"begin x end.", "begin (*p*) x end (*p*)."},
    {"BEGIN x END;", "BEGIN x END (*q*);"},
    {"begin x end", "begin x end (*MAIN*)"},
    {"end (*c*).", "end (*c*)."}, // the source's own comment is compared
    {"end (*c*).", "end (*q*) (*c*)."},
};

const Pair namedDisagreeing[] = {
    {"if a then b;", "if a (*if*) then b;"}, // not after END or BEGIN
    {"end.", "end {q}."},                    // not of the form (*...*)
    {"end (*c*).", "end (*c*) (*q*)."},      // after a comment, not after END
    {"&end x", "&end (*q*) x"},              // a name, not END
    {"end (*c*) x", "end x"},                // the source's comment is missing
    {"end;", "end (*$A1*);"},                // a compiler directive
    {"end;", "end (*'(*'*);"},               // one that nests where comments nest
};

TEST(TokenCheckNameComments, AreAddedOnlyAfterEndAndBegin) {
    for (const Pair& p : namedAgreeing) EXPECT_TRUE(agree(p.source, p.result)) << p.result;
    for (const Pair& p : namedDisagreeing) EXPECT_FALSE(agree(p.source, p.result)) << p.result;
}

// ------------------------------------------------ directives

// The compiler reads the text of $MESSAGE (after a level word or none) and a
// quoted file or library name as one string, and a conditional's expression
// as symbols: a closer inside their quotes is text, not the directive's end.
TEST(TokenCheckDirectives, ACloserInsideTheirQuotedTextIsText) {
    const Pair same[] = {
        {"{$MESSAGE 'a } n := 2; { b'} x", "{$MESSAGE 'a } n := 2; { b'}\nx"},
        {"{$message warning 'a } b'} x", "{$message warning 'a } b'}\n   x"},
        {"(*$MESSAGE 'a *) b'*) x", "(*$MESSAGE 'a *) b'*)\nx"},
        {"{$IF '}' = '}'} x {$ENDIF}", "{$IF '}' = '}'}\nx\n{$ENDIF}"},
        {"{$L 'a}b.o'} x", "{$L 'a}b.o'}\nx"},
        {"{$NOTE 'a } b", "{$NOTE 'a }\nb"}, // other directives end at their first closer
    };
    for (const Pair& p : same) EXPECT_TRUE(agree(p.source, p.result)) << p.source;
    const Pair changed[] = {
        {"{$MESSAGE 'a } n := 2; { b'} x", "{$MESSAGE 'a }\nn := 2;\n{ b'} x"},
        {"{$IF s = '}'} x", "{$IF s = '}\n'} x"},
        {"{$MESSAGE 'a } b'} x", "{$MESSAGE 'a } b' } x"},
    };
    for (const Pair& p : changed) EXPECT_FALSE(agree(p.source, p.result)) << p.source;
}

// ------------------------------------------------ comments that nest

// Where the compiler nests comments, "{ a { b } c }" is one comment, read here
// as "{ a { b }", then code. A nested comment must end where the other reading
// is in code (or in a line comment, which the formatter keeps with its line
// end): inside a string or another comment the two programs differ.
TEST(TokenCheckNesting, ANestedCommentMustEndWhereTheOtherReadingIsInCode) {
    const char* kept[] = {
        "{ a { b } x := 1; } y", "(* a (* b *) x := 1; *) y",
        "{ a { b } // }\nx",     "{ a (* b } x",
        "(* a { b *) x",         "{ a { b } { c } d } e",
        "{ a { b } 'c' }",       "{ a }\n{ b { c } d }",
        "(* a (*) b *) c",
    };
    for (const char* text : kept) EXPECT_TRUE(agree(text, text)) << text;
    const char* refused[] = {
        "{ a { b } '} s := 'x'; {'}",
        "(* a (* b *) '*) s := 'x'; (*'*)",
        "{ a { b } (* } *)",
        "x;\n{ a\n{ b } ' } s := s + 'b'; // '\ny",
    };
    for (const char* text : refused) EXPECT_FALSE(agree(text, text)) << text;
    EXPECT_EQ(partingLine("x;\n{ a\n{ b } ' } s; // '\ny", "x;\n{ a\n{ b } ' } s; // '\ny"), 3);
}

TEST(TokenCheckNesting, IsWatchedAcrossPiecesFedOneByteAtATime) {
    for (std::string_view text :
         {"x;\n{ a { b } '} s := 'x'; {'}\ny", "x;\n(* a (* b *) '*) s := 'x'; (*'*)\ny"})
        for (bool sourceFirst : {true, false}) {
            TokenCheck c;
            checkStart(c);
            auto feed = [&](bool source) {
                for (char ch : text) {
                    const auto* b = reinterpret_cast<const unsigned char*>(&ch);
                    source ? checkSource(c, b, 1) : checkResult(c, b, 1);
                }
            };
            feed(sourceFirst);
            feed(!sourceFirst);
            EXPECT_FALSE(checkEnd(c));
            EXPECT_EQ(checkPartingLine(c), 2);
        }
}

// ------------------------------------------------ streaming and announcements

int64_t offsetOf(std::string_view text, std::string_view part) {
    return static_cast<int64_t>(text.find(part));
}

// One comparison through the streaming calls, the source fed before the result.
struct StreamedCheck {
    TokenCheck c;
    StreamedCheck() { checkStart(c); }
    void source(std::string_view text) { checkSource(c, bytes(text), text.size()); }
    void result(std::string_view text) { checkResult(c, bytes(text), text.size()); }
    bool end() { return checkEnd(c); }
};

TEST(TokenCheckGaps, DroppedTextIsNotComparedAndTheResultsCommentsArePassedThere) {
    const std::string source = "begin a; (*[D-]*) x := 1; (*[D+]*) y := 2 end.";
    int64_t from = offsetOf(source, "(*[D-]"), to = offsetOf(source, "y :=");
    for (const char* result : {"begin a; (*[D*) (*+]*) y := 2 end.", "begin a; y := 2 end."}) {
        StreamedCheck run;
        run.source(source);
        checkSourceGap(run.c, from, to); // after the source bytes, before the result's
        run.result(result);
        EXPECT_TRUE(run.end()) << result;
    }
    for (const char* result :
         {"begin a; x y := 2 end.", "begin a; y := 2 (*z*) end.", "begin a; y := 3 end."}) {
        StreamedCheck run;
        checkSourceGap(run.c, from, to);
        run.source(source);
        run.result(result);
        EXPECT_FALSE(run.end()) << result;
    }
    EXPECT_FALSE(agree(source, "begin a; (*[D*) (*+]*) y := 2 end."));
}

TEST(TokenCheckCommentsOff, DropsCommentsOnBothSidesFromTheOffsetOn) {
    const std::string source = "a {c} b (*d*) c // e\n";
    int64_t atFirst = offsetOf(source, "{c}"), atB = offsetOf(source, "b (");
    const struct {
        int64_t from;
        const char* result;
        bool agrees;
    } cases[] = {
        {atFirst, "a b c", true},
        {atFirst, "a {c} b c {x}", true},
        {atB, "a {c} b c", true},
        {atB, "a b c", false}, // the comment before the offset is missing
    };
    for (const auto& k : cases) {
        StreamedCheck run;
        run.source(source);
        checkCommentsOffFrom(run.c, k.from);
        run.result(k.result);
        EXPECT_EQ(run.end(), k.agrees) << k.result << " from " << k.from;
    }
}

TEST(TokenCheckCommentsOff, CompilerDirectivesAreStillCompared) {
    const std::string source = "a {c} {$ifdef x} b (*$R+*) {$endif} c";
    const struct {
        const char* result;
        bool agrees;
    } cases[] = {
        {"a {$ifdef x} b (*$R+*) {$endif} c", true},
        {"a {$ifdef  x}\nb (*$R+*) {$endif} {z} c", true}, // blanks, and other comments
        {"a b c", false},                                  // the directives dropped
        {"a {$ifdef x} b {$endif} c", false},              // one of them dropped
        {"a {$ifdef y} b (*$R+*) {$endif} c", false},      // one changed
        {"a {$ifdef x} b (*$R+*) {$endif} c {$z}", false}, // one added
        {"a { $ifdef x} b (*$R+*) {$endif} c", false},     // no longer a directive
    };
    for (const auto& k : cases) {
        StreamedCheck run;
        run.source(source);
        checkCommentsOffFrom(run.c, 0);
        run.result(k.result);
        EXPECT_EQ(run.end(), k.agrees) << k.result;
    }
    // Inside a directive, whitespace that holds a line end is a line end ("//"
    // in a macro's text ends at it); inside other comments it is one blank.
    EXPECT_TRUE(agree("{$define m := a // x\n b}", "{$define m := a // x  \n\n   b}"));
    EXPECT_FALSE(agree("{$define m := a // x\n b}", "{$define m := a // x b}"));
    EXPECT_FALSE(agree("(*$define m := a*)", "(*$define m :=\na*)"));
    EXPECT_TRUE(agree("{ a // x\n b}", "{ a // x b}"));
    // Not directives, so dropped where comments are off: "$" after a blank, in a "//" comment.
    StreamedCheck run;
    run.source("a { $x} // $y\nb");
    checkCommentsOffFrom(run.c, 0);
    run.result("a b");
    EXPECT_TRUE(run.end());
}

TEST(TokenCheckStop, NothingIsComparedFromTheStopOn) {
    const std::string source = "a b c d";
    for (const char* result : {"a b c d", "a b", "a b X Y Z", "a b {x}"}) {
        StreamedCheck run;
        run.source(source);
        checkStopFrom(run.c, offsetOf(source, "c"));
        run.result(result);
        EXPECT_TRUE(run.end()) << result;
    }
    StreamedCheck run;
    run.source(source);
    checkStopFrom(run.c, offsetOf(source, "c"));
    run.result("a X");
    EXPECT_FALSE(run.end());
}

TEST(TokenCheckCuts, ResultBytesCutAwayAreNotText) {
    {
        StreamedCheck run; // line numbers at the left
        run.source("a :=\nb;");
        checkResultCut(run.c, 0, 7);
        checkResultCut(run.c, 12, 19);
        run.result("    10 a :=\n    20 b;");
        EXPECT_TRUE(run.end());
    }
    {
        StreamedCheck run; // the bytes on either side of a cut touch
        run.source("ab");
        checkResultCut(run.c, 1, 3);
        run.result("a99b");
        EXPECT_TRUE(run.end());
    }
    StreamedCheck run;
    run.source("a b");
    checkResultCut(run.c, 1, 2);
    run.result("a b");
    EXPECT_FALSE(run.end());
}

struct LineCase {
    const char* source;
    const char* result;
    int64_t line;
};

const LineCase lineCases[] = {
    {"a\nb\nc", "a b X", 3},
    {"a\r\nb\r\nc", "a b X", 3},
    {"a\rb\rc", "a b X", 3},
    {"a\n\r\nb", "a X", 3},
    {"{a\nb}\nc", "{a b} X", 3},
    {"(*a\r\n\r\n*) c", "(*a *) X", 3},
    {"a\nb\nc\n", "a b", 3}, // the source has a token the result lacks
    {"a\nb\n", "a b c", 2},  // the result has one more: the line of the source's end
    {"a\nb", "a b c", 2},
    {"", "x", 1},
    {"a\n\x1a\nb", "a b", 1},
    {"a\n\n\n\n\n\n\n\n\nb\n   \n   \nc", "a b X", 13}, // long runs of line ends
    {"a\r\n\r\n\r\n\r\n\r\nb   \r\n\r\n  c", "a b X", 8},
    {"a\r\r\r\r\r\r\r\r\n\n\nc", "a X", 11},
    {"{ one\n\n\n\n\n\n\n\n\n two } c", "{ one two } X", 10},
};

TEST(TokenCheckPartingLine, IsTheSourceLineWhereTheyPart) {
    for (const LineCase& k : lineCases)
        EXPECT_EQ(partingLine(k.source, k.result), k.line) << k.source;
    EXPECT_EQ(partingLine("a b", "a b"), 0);
}

TEST(TokenCheckStreaming, FailsAsSoonAsTheSequencesPart) {
    StreamedCheck run;
    run.source("a b c d e");
    run.result("a X ");
    EXPECT_TRUE(checkFailed(run.c));
    EXPECT_EQ(checkPartingLine(run.c), 1);
    EXPECT_FALSE(run.end());
}

TEST(TokenCheckStreaming, ARecordStartedAgainForgetsItsLastComparison) {
    TokenCheck c;
    for (int round = 0; round < 2; ++round) {
        checkStart(c);
        checkSourceGap(c, 0, 1);
        checkResultCut(c, 0, 1);
        checkStopFrom(c, 5);
        checkSource(c, bytes("x y z w v"), 9);
        checkResult(c, bytes("#Y"), 2);
        EXPECT_FALSE(checkEnd(c));
        checkStart(c);
        checkSource(c, bytes("x y z"), 5);
        checkResult(c, bytes("x y"), 3);
        EXPECT_FALSE(checkEnd(c));
        EXPECT_EQ(checkPartingLine(c), 1);
        checkStart(c);
        checkSource(c, bytes("\xEF\xBB\xBFx y"), 6);
        checkResult(c, bytes("x y"), 3);
        EXPECT_TRUE(checkEnd(c));
    }
}

// Both streams in pieces: of fixed sizes (0: all that is left) or of random
// sizes, the source's and the result's in one of four orders.
enum Order { sourceFirst, resultFirst, inTurn, randomTurn };

struct Chunking {
    const char* name;
    size_t sourceStep;
    size_t resultStep;
    bool randomSizes;
    Order order;
};

const Chunking chunkings[] = {
    {"whole, source first", 0, 0, false, sourceFirst},
    {"whole, result first", 0, 0, false, resultFirst},
    {"one byte each, in turn", 1, 1, false, inTurn},
    {"one byte each, result first", 1, 1, false, resultFirst},
    {"one byte of source, then a whole result", 1, 0, false, inTurn},
    {"random pieces, in turn", 0, 0, true, inTurn},
    {"random pieces, in random turns", 0, 0, true, randomTurn},
};

int64_t chunkedPartingLine(std::string_view source, std::string_view result, const Chunking& k,
                           unsigned seed) {
    std::mt19937 random(seed);
    auto step = [&](size_t fixed, size_t left) {
        size_t n = k.randomSizes ? 1 + random() % 7 : fixed == 0 ? left : fixed;
        return std::min(n, left);
    };
    TokenCheck c;
    checkStart(c);
    size_t s = 0, r = 0;
    bool turn = true;
    while (s < source.size() || r < result.size()) {
        bool takeSource = r == result.size();
        if (s < source.size() && r < result.size()) {
            takeSource = k.order == sourceFirst || (k.order == inTurn && turn) ||
                         (k.order == randomTurn && random() % 2 == 0);
            turn = !turn;
        }
        if (takeSource) {
            size_t n = step(k.sourceStep, source.size() - s);
            checkSource(c, bytes(source.substr(s)), n);
            s += n;
        } else {
            size_t n = step(k.resultStep, result.size() - r);
            checkResult(c, bytes(result.substr(r)), n);
            r += n;
        }
    }
    return checkEnd(c) ? 0 : checkPartingLine(c);
}

const Pair chunkTexts[] = {
    {"program p;\nbegin\n  s := 'It''s'#13#10^M^J + 'x'; { note\n  two }\n  x := 1.5E+3 + "
     "$1F + &17 + %101;\n  p^.q := a[1..BUFSIZE];\nend.\n",
     "program p;\n\nbegin (*p*)\n   s := 'It''s'#13#10^M^J + 'x';\n   { note two }\n   x := "
     "1.5E+3 + $1F + &17 + %101;\n   p^.q := a[1..BUFSIZE]\n   ;\nend (*p*).\n"},
    {"a := 1..2; b := 42div 3; c := x**2 >< y; (*a*)*) d //e\nf",
     "a := 1..2;\nb := 42div 3;\nc := x**2 >< y;\n(*a*) *) d //e\n f"},
    {"\xEF\xBB\xBFx := #$7F'a'; y := ^Integer; z:=1.e5",
     "x := #$7F'a';\n y := ^Integer;\nz := 1.e5"},
    {"x := 'abc  \n y", "x := 'abc\ny"},
    {"a\r\nb\r\nc\r\n'd'#0", "a\nb\nc\n'd' #0"},
    {"a := 42div 2;", "a := 42d iv 2;"},
    {"{ the notice }\nx", "{ the noti\nce }\nx"},
    {"1..BUFSIZE", "1..B UFSIZE"},
    {"x end (*c*) y", "x end (*q*) (*c*) z"},
};

TEST(TokenCheckStreaming, AnyPiecesGiveTheVerdictOfTheWholeTexts) {
    for (const Pair& p : chunkTexts) {
        int64_t whole = partingLine(p.source, p.result);
        for (const Chunking& k : chunkings)
            for (unsigned seed = 1; seed <= (k.randomSizes ? 20u : 1u); ++seed)
                EXPECT_EQ(chunkedPartingLine(p.source, p.result, k, seed), whole)
                    << k.name << ", seed " << seed << ": " << p.source;
    }
}

// The watch over nested comments ends with the text, at its first code 26:
// what follows may look like a nested comment that ends inside a string, and
// must not refuse the result, whether the end comes in the part that holds
// the inner opener or after it. What comes before the end is still watched.
TEST(TokenCheckNesting, StopsAtTheTextsEndHoweverTheSourceIsCut) {
    const Pair kept[] = {
        // both readings back in code before the end
        {"begin end.{{}}\x1a{{}'}", "begin end.{{}}"},
        {"(* a (* b *) *)\x1a(* c (* d *) '*)", "(* a (* b *) *)"},
        // the nested comment still open at the end, or a string or a comment
        {"begin end.{{}\x1a'}", "begin end.{{}"},
        {"{ a { b } 'x\x1a }'", "{ a { b } 'x"},
        {"{ a { b } { c\x1a } '}", "{ a { b } { c"},
        {"x;\r\n{ a { b } // c\x1a\r\n' } y", "x;\n{ a { b } // c"},
    };
    for (const Pair& p : kept) {
        EXPECT_TRUE(agree(p.source, p.source)) << p.source;
        for (const Chunking& k : chunkings)
            for (unsigned seed = 1; seed <= (k.randomSizes ? 20u : 1u); ++seed)
                EXPECT_EQ(chunkedPartingLine(p.source, p.result, k, seed), 0)
                    << k.name << ", seed " << seed << ": " << p.source;
    }
    const char* refused = "x;\n{ a { b } ' }\x1a";
    for (const Chunking& k : chunkings)
        EXPECT_EQ(chunkedPartingLine(refused, "x;\n{ a { b } ' }", k, 1), 2) << k.name;
}

// The watch counts its lines as the tokenizer does: a CR LF is one line end,
// also where the source was cut between its two bytes.
TEST(TokenCheckNesting, CountsACrLfCutInTwoAsOneLineEnd) {
    const struct {
        const char* text;
        int64_t line;
    } cases[] = {
        {"x;\r\n{ a { b }\r\n' } s; // '\r\ny", 3},
        {"x;\r{ a { b }\r\r' } s; // '\ry", 4},
        {"x;\n{ a { b }\n\r\n' } s; // '\ny", 4},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(partingLine(k.text, k.text), k.line) << k.text;
        for (const Chunking& cut : chunkings)
            EXPECT_EQ(chunkedPartingLine(k.text, k.text, cut, 1), k.line)
                << cut.name << ": " << k.text;
    }
}

// Random texts of the pieces the tokenizer tells apart, with every length of
// name and run of blanks that its eight-byte steps meet: each agrees with
// itself however the two streams are cut, and a copy with one blank put in
// somewhere gets the same verdict cut as whole.
std::string randomText(std::mt19937& random) {
    static const char* const pieces[] = {
        "x",
        "ab",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "Begin",
        "END",
        "&end",
        "_a_",
        "1",
        "42",
        "1.5",
        "1e5",
        "2E+3",
        "1.",
        "1..",
        "$FF",
        "%101",
        "&17",
        "'s'",
        "'It''s'",
        "'ab  ",
        "\"q\"",
        "#13",
        "#$0A",
        "^M",
        "^",
        "p^",
        ":=",
        "(*",
        "*)",
        "{",
        "}",
        "<*",
        "*>",
        "//",
        "(.",
        ".)",
        "..",
        "...",
        "**",
        "+=",
        "@@",
        ";",
        ",",
        "(",
        ")",
        "[",
        "]",
        " ",
        "  ",
        "        ",
        "\t",
        "\n",
        "\r\n",
        "\r",
        "\x01",
        "\x0c",
        "\xc3\xa9",
        "(*p*)",
        "{ a b  c }",
        "// note \n",
        "\x1a",
    };
    std::string text = random() % 8 == 0 ? "\xEF\xBB\xBF" : "";
    for (unsigned n = 1 + random() % 40; n > 0; --n) text += pieces[random() % std::size(pieces)];
    return text;
}

TEST(TokenCheckStreaming, RandomTextsGetOneVerdictHoweverTheyAreCut) {
    std::mt19937 random(7);
    const Chunking& cut = chunkings[6];
    for (int i = 0; i < 300; ++i) {
        std::string text = randomText(random);
        EXPECT_EQ(chunkedPartingLine(text, text, cut, static_cast<unsigned>(i)), 0) << text;
        std::string spaced = text;
        spaced.insert(random() % (text.size() + 1), " ");
        EXPECT_EQ(chunkedPartingLine(text, spaced, cut, static_cast<unsigned>(i)),
                  partingLine(text, spaced))
            << text;
        std::string longer = text + "\n;"; // parts at the line of the source's end
        EXPECT_EQ(chunkedPartingLine(text, longer, cut, static_cast<unsigned>(i)),
                  partingLine(text, longer))
            << text;
    }
}

} // namespace
