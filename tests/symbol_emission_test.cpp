// Symbol emission: the blanks in front of a symbol, the wrap at the right
// margin, the clamp of the indentation, parenthesised lists, symbols that must
// not be glued into others, and comments broken at the right margin.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support.h"

namespace {

using support::emittedLine;
using support::MemoryRun;

const std::string a30(30, 'a');
const std::string b30(30, 'b');
const std::string c30(30, 'c');

auto withGap(int8_t g) {
    return [g] { st.gapWidth = g; };
}

struct SpacingCase {
    const char* name;
    std::string source;
    int8_t gap;
    std::string line;
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << c.name;
}

const SpacingCase spacingCases[] = {
    {"AssignmentIndexAndCall", "x:=a[i]+f(y);", 1, "x := a[i] + f(y);"},
    {"SignIsASymbolOfItsOwn", "x:=-1", 1, "x := - 1"},
    {"WordsWithGap1", "IF a THEN b", 1, "IF a THEN b"},
    {"WordsWithGap0", "IF a THEN b", 0, "IF a THEN b"},
    {"WordsWithGap2", "IF a THEN b", 2, "IF  a  THEN  b"},
    {"Gap0", "x:=a[i]+f(y);", 0, "x:=a[i]+f(y);"},
    {"RangeBetweenNames", "a..b", 1, "a .. b"},
    {"RangeInsideANumber", "1..10", 1, "1..10"},
    {"ColonAndComma", "a,b:c;", 1, "a, b: c;"},
    {"ParenthesisAfterAnOperator", "x:=(y)", 1, "x := (y)"},
    {"FieldSelection", "r.f:=0", 1, "r.f := 0"},
    {"NegativeGapPutsNoBlank", "x:=a[i]+f(y);", -1, "x:=a[i]+f(y);"},
    {"NegativeGapKeepsWordsAndSignsApart", "IF a THEN b:=a- -1", -1, "IF a THEN b:=a- -1"},
};

class Spacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(Spacing, FollowsTheGapRules) {
    const SpacingCase& c = GetParam();
    EXPECT_EQ(emittedLine(c.source, withGap(c.gap)), "\n" + c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, Spacing, ::testing::ValuesIn(spacingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    std::string source;
    int16_t indent;
    std::string result;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

const WrapCase wrapCases[] = {
    {"LastCharacterInColumn72Stays", std::string(69, 'a') + " bb", 0,
     "\n" + std::string(69, 'a') + " bb\n"},
    {"LastCharacterInColumn73Wraps", std::string(70, 'a') + " bb", 0,
     "\n" + std::string(70, 'a') + " \n   bb\n"},
    {"GapIsNotWrittenAtTheWrap", std::string(70, 'a') + ":=", 0,
     "\n" + std::string(70, 'a') + "\n   :=\n"},
    {"SemicolonInColumn72Stays", std::string(71, 'a') + ";", 0,
     "\n" + std::string(71, 'a') + ";\n"},
    {"SemicolonInColumn73Wraps", std::string(72, 'a') + ";", 0,
     "\n" + std::string(72, 'a') + "\n   ;\n"},
    {"ContinuationFollowsTheIndent", std::string(64, 'a') + " bb", 6,
     "\n      " + std::string(64, 'a') + " \n         bb\n"},
    {"SymbolThatBeginsALineIsNeverWrapped", std::string(80, 'a'), 0,
     "\n" + std::string(80, 'a') + "\n"},
    {"SymbolWiderThanTheContinuationLine", std::string(70, 'a') + " " + std::string(100, 'b'), 0,
     "\n" + std::string(70, 'a') + " \n   " + std::string(100, 'b') + "\n"},
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, AtTheRightMargin) {
    const WrapCase& c = GetParam();
    int16_t indent = c.indent;
    EXPECT_EQ(emittedLine(c.source, [indent] { setIndent(indent); }), c.result);
}

INSTANTIATE_TEST_SUITE_P(Lines, Wrap, ::testing::ValuesIn(wrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many short symbols with a negative gap, so that symbols go in at every
// place of the ring's storage, its first included: each is written whole and
// nothing is written in front of it.
TEST(SymbolEmission, NegativeGapWritesEverySymbolWholeAroundTheRing) {
    std::string source;
    for (int i = 0; i < 1500; ++i) source += "b:=1+c;";
    std::string result = emittedLine(source, withGap(-1));
    std::string text;
    for (char c : result)
        if (c != ' ' && c != '\n') text += c;
    EXPECT_EQ(text, source);
}

// Symbols that touch in the source and that a compiler reads as one name
// (VERSION 1, where "_" is no name character): when the whole would pass the
// margin, the pieces go to a new line together, whatever gap was put before
// the first of them (one blank gives way to the line break, two to one, none
// to one more).
struct TouchingRunCase {
    const char* name;
    int8_t gap;
    size_t width; // of the name before the "+"
    std::string result;
};

void PrintTo(const TouchingRunCase& c, std::ostream* os) {
    *os << c.name;
}

const TouchingRunCase touchingRunCases[] = {
    {"FitsInColumn72", 1, 63, "\n" + std::string(63, 'a') + " + a_bbbb\n"},
    {"GapOfOne", 1, 64, "\n" + std::string(64, 'a') + " +\n   a_bbbb\n"},
    {"GapOfTwo", 2, 62, "\n" + std::string(62, 'a') + "  +\n   a_bbbb\n"},
    {"GapOfNone", 0, 68, "\n" + std::string(68, 'a') + "+\n   a_bbbb\n"},
};

class TouchingRun : public ::testing::TestWithParam<TouchingRunCase> {};

TEST_P(TouchingRun, GoesToANewLineWhole) {
    const TouchingRunCase& c = GetParam();
    std::string source = std::string(c.width, 'a') + " + a_bbbb";
    EXPECT_EQ(emittedLine(source, withGap(c.gap), 1), c.result);
}

INSTANTIATE_TEST_SUITE_P(Lines, TouchingRun, ::testing::ValuesIn(touchingRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SymbolEmission, CompressedOutputMovesATouchingRunToTheLeftMargin) {
    MemoryRun run(std::string(62, 'a') + " + a_bbbb", 1);
    newLine();
    st.layoutOn = false;
    st.gapWidth = 2;
    setIndent(6);
    support::scanAll(run);
    EXPECT_EQ(support::withoutInputExceeded(run), "\n" + std::string(62, 'a') + "  +\na_bbbb\n");
}

TEST(SymbolEmission, CompressedOutputWrapsToTheLeftMargin) {
    MemoryRun run(std::string(70, 'a') + " bb");
    newLine();
    st.layoutOn = false;
    setIndent(6);
    support::scanAll(run);
    EXPECT_EQ(support::withoutInputExceeded(run), "\n" + std::string(70, 'a') + " \nbb\n");
}

TEST(SymbolEmission, SymbolsWhileOutputIsOffStillSetThePreviousSymbol) {
    MemoryRun run("a(+");
    newLine();
    ASSERT_TRUE(run.attempt([] {
        advance();
        getSymbol();
        emitSymbol(); // a
        getSymbol();
        st.outputOn = false;
        emitSymbol(); // (, not written
        st.outputOn = true;
        getSymbol();
        emitSymbol(); // +, spaced as after "("
    }));
    EXPECT_EQ(st.prevSymbol, symOther);
    flushRing();
    EXPECT_EQ(run.result(), "\na+\n");
}

struct IndentCase {
    int16_t rightMargin;
    int8_t continuation;
    int16_t asked;
    int16_t indent;
};

const IndentCase indentCases[] = {
    {72, 3, 100, 60}, {72, 3, -5, 0}, {72, 3, 60, 60}, {72, 3, 61, 60},
    {72, 0, 70, 63},  {19, 3, 10, 7}, {10, 3, 5, 0},   {72, 3, 0, 0},
};

TEST(SymbolEmission, SetIndentClampsButKeepsTheLevelAskedFor) {
    for (const IndentCase& c : indentCases) {
        MemoryRun run("");
        st.rightMargin = c.rightMargin;
        st.continuationIndent = c.continuation;
        setIndent(c.asked);
        EXPECT_EQ(st.indent, c.indent)
            << "margin " << c.rightMargin << " L " << int{c.continuation} << " asked " << c.asked;
        EXPECT_EQ(st.indentLevel, c.asked);
    }
}

// Emits the source, laying each "(" out as a parenthesised list.
std::string withParenLists(const std::string& source, int8_t align) {
    MemoryRun run(source);
    st.alignColumn = align;
    newLine();
    bool going = run.attempt([] {
        advance();
        getSymbol();
    });
    while (going) {
        if (st.symbol == symLParen) {
            going = run.attempt([] { emitParenList(); });
            EXPECT_EQ(st.continuationIndent, 3);
            EXPECT_EQ(st.indentLevel, 0);
        } else {
            going = run.attempt([] {
                emitSymbol();
                getSymbol();
            });
        }
    }
    return support::withoutInputExceeded(run);
}

TEST(SymbolEmission, ParenthesisedListOnALineOfItsOwn) {
    EXPECT_EQ(withParenLists("t = (a, b);", 0), "\nt =\n   (a, b);\n");
    EXPECT_EQ(withParenLists("t = (" + a30 + ", " + b30 + ", " + c30 + ");", 0),
              "\nt =\n   (" + a30 + ", " + b30 + ",\n    " + c30 + ");\n");
}

TEST(SymbolEmission, ParenthesisedListAlignedBehindItsParenthesis) {
    EXPECT_EQ(withParenLists("t = (a, b);", 1), "\nt = (a, b);\n");
    EXPECT_EQ(withParenLists("t = (" + a30 + ", " + b30 + ", " + c30 + ");", 1),
              "\nt = (" + a30 + ", " + b30 + ",\n     " + c30 + ");\n");
}

// Two symbols that the source wrote apart must not be written so that they
// read back as one symbol or as a comment opener.
const SpacingCase gluedCases[] = {
    {"ColonThenEquals", ": =", 0, ": ="},
    {"MinusThenMinus", "- -", 0, "- -"},
    {"TwoSingleQuotedStrings", "'a' 'b'", 0, "'a' 'b'"},
    {"TwoDoubleQuotedStrings", "\"a\" \"b\"", 0, "\"a\" \"b\""},
    {"StringsOfEitherQuote", "'a' \"b\"", 0, "'a' \"b\""},
    {"StringThenCharacterCode", "'a' #13", 0, "'a' #13"},
    {"CharacterCodeThenString", "#13 'a'", 0, "#13 'a'"},
    {"StarThenStar", "* *", 0, "* *"},
    {"PlusThenEquals", "+ =", 0, "+ ="},
    {"SlashThenSlash", "/ /", 0, "/ /"},
    {"LessThenLess", "< <", 0, "< <"},
    {"GreaterThenLess", "> <", 0, "> <"},
    {"AtThenAt", "@ @", 0, "@ @"},
    {"ParenthesisThenStar", "( *", 0, "( *"},
    {"ParenthesisThenStarWithGap1", "( *", 1, "( *"},
    {"LessThenStar", "< *", 0, "< *"},
    {"ParenthesisThenPeriod", "( .", 0, "( ."},
    {"PeriodThenParenthesis", ". )", 0, ". )"},
    {"PeriodThenParenthesisWithGap1", ". )", 1, ". )"},
    {"PeriodThenPeriod", ". .", 0, ". ."},
    {"LessThenEquals", "< =", 0, "< ="},
    {"LessThenGreater", "< >", 0, "< >"},
    {"GreaterThenEquals", "> =", 0, "> ="},
    {"NumberThenRange", "1 ..2", 0, "1 ..2"},
    {"NameThenRange", "x ..2", 0, "x..2"},
    {"NoBlankBeyondTheRightMargin", "'" + std::string(70, 's') + "' 'b'", 0,
     "'" + std::string(70, 's') + "'\n   'b'"},
    {"BlankBeforeTheWrapTest", "'" + std::string(69, 's') + "' 'b'", 0,
     "'" + std::string(69, 's') + "' \n   'b'"},
};

class NoGluedSymbols : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(NoGluedSymbols, WithoutAGap) {
    const SpacingCase& c = GetParam();
    EXPECT_EQ(emittedLine(c.source, withGap(c.gap)), "\n" + c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Pairs, NoGluedSymbols, ::testing::ValuesIn(gluedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SymbolEmission, CommentOpenerIsNotGluedToTheSymbolBefore) {
    EXPECT_EQ(emittedLine("a- --c\n", withGap(0)), "\na- --c\n\n");
}

TEST(SymbolEmission, NothingCountsAcrossALineBreak) {
    MemoryRun run("- -");
    st.gapWidth = 0;
    newLine();
    ASSERT_TRUE(run.attempt([] {
        advance();
        getSymbol();
        emitSymbol();
        newLine();
        getSymbol();
        emitSymbol();
    }));
    flushRing();
    EXPECT_EQ(run.result(), "\n-\n-\n");
}

// A comment is broken at the right margin between words: a word that does not
// fit goes to the next line whole, a word longer than the line runs past the
// margin, no blank is left at the end of a broken line, and the closer is never
// made comment text.
struct CommentBreakCase {
    const char* name;
    std::string source;
    int16_t indent;
    std::string result;
};

void PrintTo(const CommentBreakCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string x60(60, 'x');
const std::string x65(65, 'x');
const std::string x68(68, 'x');
const std::string x70(70, 'x');
const std::string x71(71, 'x');
const std::string e6 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
const std::string euro3 = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";

const CommentBreakCase commentBreakCases[] = {
    {"WordMovesToTheNextLine", "{" + x65 + " abcdefghij}", 0, "\n{" + x65 + "\nabcdefghij}\n"},
    {"WordLongerThanTheLineRunsOn", "{" + x71 + "yy}", 0, "\n{" + x71 + "yy}\n"},
    {"AtTheCurrentIndentation", "{" + x60 + " " + std::string(10, 'y') + "}", 6,
     "\n      {" + x60 + "\n      " + std::string(10, 'y') + "}\n"},
    {"BlanksAndTabulatorsAtTheBreakDropped", "{" + x70 + " \t yy}", 0, "\n{" + x70 + "\nyy}\n"},
    {"NoBlankLeftAtTheLineEnd", "{" + x68 + "  yy}", 0, "\n{" + x68 + "\nyy}\n"},
    {"LineEndAtTheMarginBreaksOnce", "{" + x71 + "\nyy}", 0, "\n{" + x71 + "\nyy}\n"},
    {"TwoByteCharactersStayInTheirWord", "{" + x60 + " " + e6 + "}", 0,
     "\n{" + x60 + "\n" + e6 + "}\n"},
    {"ThreeByteCharactersStayInTheirWord", "{" + x65 + " " + euro3 + "}", 0,
     "\n{" + x65 + "\n" + euro3 + "}\n"},
    {"BraceAfterBlanksAtTheMargin", "{" + x71 + "   } a", 0, "\n{" + x71 + "\n} a\n"},
    {"StarParenthesisAfterBlanksAtTheMargin", "(*" + x70 + "  *) a", 0, "\n(*" + x70 + "\n*) a\n"},
    {"StarGreaterAfterBlanksAtTheMargin", "<*" + x70 + "  *> a", 0, "\n<*" + x70 + "\n*> a\n"},
    {"CloserInItsWordMovesWithIt", "(*" + x65 + " abcd*) a", 0, "\n(*" + x65 + "\nabcd*) a\n"},
    {"LineEndOfADoubleDashCommentAfterBlanks", "--" + x70 + "   \nb", 0, "\n--" + x70 + "\n b\n"},
    {"SlashCommentRunsPastTheMargin", "//" + x70 + " yy\nb", 0, "\n//" + x70 + " yy\n b\n"},
    {"DirectiveRunsPastTheMargin", "{$" + x68 + " yy}", 0, "\n{$" + x68 + " yy}\n"},
};

class CommentMarginBreak : public ::testing::TestWithParam<CommentBreakCase> {};

TEST_P(CommentMarginBreak, KeepsTheTextWhole) {
    const CommentBreakCase& c = GetParam();
    int16_t indent = c.indent;
    EXPECT_EQ(emittedLine(c.source, [indent] { setIndent(indent); }), c.result);
}

INSTANTIATE_TEST_SUITE_P(Comments, CommentMarginBreak, ::testing::ValuesIn(commentBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
