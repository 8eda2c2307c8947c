// The symbol scanner: source text in, symbols out (code, text as written, and
// whether an identifier-like symbol is a number), over words, keywords,
// numbers in every radix form, strings, pairs of characters and comments.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using support::keyword;
using support::MemoryRun;
using support::number;
using support::other;
using support::Scanned;
using support::word;

// One row of the scanner table: the source, the dialect it is read in, and the symbols it must
// give, in order. Comments and blanks give no symbol, so a row such as EveryCommentForm expects
// the word after them alone.
struct ScanCase {
    // Becomes the last part of the test's name, so googletest needs it unique within the table and
    // made of letters and digits, without blanks.
    const char* name;
    // A std::string rather than a character pointer, because LongStringConstant joins its source
    // from pieces when the table is built.
    std::string source;
    int version;
    std::vector<Scanned> symbols;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScanCase.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

// Several rows turn on where a number stops. "1..10" is one number symbol, "1..BUFSIZE" is the
// number "1.." and then a word, and "a..b" is three symbols. A line end inside a string comes back
// as two blanks, so 'a, line end, b' reads as 'a  b'. Literals such as "a\x01" "b" are split
// because a hex escape in C++ takes in every hex digit that follows, and b is one.
const ScanCase scanCases[] = {
    {"KeywordsInAnyCase",
     "begin Begin BEGIN",
     4,
     {keyword(symBegin, "begin"), keyword(symBegin, "Begin"), keyword(symBegin, "BEGIN")}},
    {"ImplementationByItsFirstTenLetters",
     "Implementation IMPLEMENTATION ImplementationPart",
     4,
     {keyword(symImplementation, "Implementation"), keyword(symImplementation, "IMPLEMENTATION"),
      keyword(symImplementation, "ImplementationPart")}},
    {"ImplementationIsAWordInVersion3", "Implementation", 3, {word("Implementation")}},
    {"ProceduresIsNotProcedure",
     "PROCEDURES Procedure",
     4,
     {word("PROCEDURES"), keyword(symProcedure, "Procedure")}},
    {"UnderscoreStartsAWordWithVersion4", "_x __init", 4, {word("_x"), word("__init")}},
    {"UnderscoreNeverStartsAWordInVersion1", "_x", 1, {other(symOther, "_"), word("x")}},
    {"UnderscoreInsideAWordWithVersion4", "a_b", 4, {word("a_b")}},
    {"UnderscoreInsideAWordWithVersion3", "a_b", 3, {word("a_b")}},
    {"UnderscoreInsideAWordWithVersion2", "a_b", 2, {word("a_b")}},
    {"UnderscoreSplitsAWordInVersion1", "a_b", 1, {word("a"), other(symOther, "_"), word("b")}},
    {"Assignment", "a:=b", 4, {word("a"), other(symOther, ":="), word("b")}},
    {"IndexWithRange",
     "x[1..10]",
     4,
     {word("x"), other(symLBracket, "["), number("1..10"), other(symRBracket, "]")}},
    {"RangeBetweenNames", "a..b", 4, {word("a"), other(symRange, ".."), word("b")}},
    {"RadixNumbers",
     "$1F #HFF #O17 #B101 #13",
     4,
     {number("$1F"), number("#HFF"), number("#O17"), number("#B101"), number("#13")}},
    {"RadixLettersInLowerCase",
     "#hff #o17 #b101",
     4,
     {number("#hff"), number("#o17"), number("#b101")}},
    {"CharacterCodeThenSemicolon", "#9;", 4, {number("#9"), other(symSemicolon, ";")}},
    {"ExponentsAndSuffixes",
     "1.5E+3 1.5e-6 2D0 17B 15C",
     4,
     {number("1.5E+3"), number("1.5e-6"), number("2D0"), number("17B"), number("15C")}},
    {"NumberThenWord", "12AB", 4, {number("12"), word("AB")}},
    {"DoubledQuote", "'It''s'", 4, {other(symOther, "'It''s'")}},
    {"DoubleQuotedWithSingleQuote",
     "\"It's\" \"a\"\"b\"",
     4,
     {other(symOther, "\"It's\""), other(symOther, "\"a\"\"b\"")}},
    {"SingleQuotedWithDoubleQuote", "'say \"hi\"'", 4, {other(symOther, "'say \"hi\"'")}},
    {"LineEndInsideAString", "'a\nb'", 4, {other(symOther, "'a  b'")}},
    {"TabulatorInsideAString", "'a\tb'", 4, {other(symOther, "'a\tb'")}},
    {"TabulatorSeparatesWords", "A\tB", 4, {word("A"), word("B")}},
    {"TabulatorsAroundAPair", "A\t:=\tB", 4, {word("A"), other(symOther, ":="), word("B")}},
    {"LineFeedSeparatesWords", "a\nb", 4, {word("a"), word("b")}},
    {"FormFeedBeforeALineEnd", "a\x0C\nb", 4, {word("a"), word("b")}},
    {"PeriodAfterEnd", "END.", 4, {keyword(symEnd, "END"), other(symPeriod, ".")}},
    {"PeriodAfterEndAndABlank",
     "end .x",
     4,
     {keyword(symEnd, "end"), other(symPeriod, "."), word("x")}},
    {"PeriodAfterAWord", "a.b", 4, {word("a"), other(symPeriod, "."), word("b")}},
    {"PeriodAndParenthesis", "a.)", 4, {word("a"), other(symRBracket, ".)")}},
    {"ParenthesisStarOpensAComment", "(*) x *) y", 4, {word("y")}},
    {"ParenthesisPeriod", "(.)", 4, {other(symLBracket, "(."), other(symRParen, ")")}},
    {"PairsOfCharacters",
     "( < <= <> > >= : - . .. .)",
     4,
     {other(symLParen, "("), other(symRelation, "<"), other(symOther, "<="), other(symOther, "<>"),
      other(symRelation, ">"), other(symOther, ">="), other(symColon, ":"), other(symOther, "-"),
      other(symPeriod, "."), other(symRange, ".."), other(symRBracket, ".)")}},
    {"SingleCharacters",
     "= ; , [ ] ) * + / ^ } @",
     4,
     {other(symRelation, "="), other(symSemicolon, ";"), other(symComma, ","),
      other(symLBracket, "["), other(symRBracket, "]"), other(symRParen, ")"), other(symOther, "*"),
      other(symOther, "+"), other(symOther, "/"), other(symOther, "^"), other(symOther, "}"),
      other(symOther, "@")}},
    {"CharactersFrom128Up", "\xC3\xA9", 4, {other(symOther, "\xC3"), other(symOther, "\xA9")}},
    {"EveryCommentForm", "{a} (*b*) <*c*> --d\ne", 4, {word("e")}},
    {"SwitchedOffKeyword", "otherwise OTHERWISE", 4, {word("otherwise"), word("OTHERWISE")}},
    {"SwitchedOnKeyword", "otherwise", 2, {keyword(symOtherwise, "otherwise")}},
    // Pieces of one string constant that touch are one symbol, whatever their
    // number; a blank between them makes two.
    {"StringPiecesTouching",
     "'x'#0 #27#24 #$7F 'a'^M'b' c:=^M^J",
     4,
     {other(symOther, "'x'#0"), number("#27#24"), number("#$7F"), other(symOther, "'a'^M'b'"),
      word("c"), other(symOther, ":="), other(symOther, "^M^J")}},
    {"StringPiecesApart", "'x' #0", 4, {other(symOther, "'x'"), number("#0")}},
    {"CaretAfterANameOrParenthesis",
     "p^.x q^) ^M =^M",
     4,
     {word("p"), other(symOther, "^"), other(symPeriod, "."), word("x"), word("q"),
      other(symOther, "^"), other(symRParen, ")"), other(symOther, "^"), word("M"),
      other(symRelation, "="), other(symOther, "^M")}},
    {"CaretBeforeAName",
     "=^Integer",
     4,
     {other(symRelation, "="), other(symOther, "^"), word("Integer")}},
    {"LongStringConstant",
     "'" + std::string(60, 'a') + "'#13#10'" + std::string(60, 'b') + "'",
     4,
     {other(symOther, "'" + std::string(60, 'a') + "'#13#10'" + std::string(60, 'b') + "'")}},
    // A letter after a number belongs to it only where no name can follow.
    {"NumberThenKeyword", "42div 2", 4, {number("42"), keyword(symOperator, "div"), number("2")}},
    {"RangeThenName",
     "1..BUFSIZE 0..E32SIZE",
     4,
     {number("1.."), word("BUFSIZE"), number("0.."), word("E32SIZE")}},
    {"ExponentDigitOrSign",
     "1E5 2E-1 1.5D3 101B",
     4,
     {number("1E5"), number("2E-1"), number("1.5D3"), number("101B")}},
    // A single period before the exponent is the number's own, unlike a range's two.
    {"ExponentAfterPeriod",
     "1.E5 2.e-3 3.D0 4..E5",
     4,
     {number("1.E5"), number("2.e-3"), number("3.D0"), number("4.."), word("E5")}},
    {"BinaryOctalAndEscapedNames",
     "%1010 &17 &begin % &",
     4,
     {number("%1010"), number("&17"), word("&begin"), other(symOther, "%"), other(symOther, "&")}},
    {"OperatorsOfTheWiderLanguage",
     "** >< << >> += -= *= /= @@ * @",
     4,
     {other(symOther, "**"), other(symOther, "><"), other(symOther, "<<"), other(symOther, ">>"),
      other(symOther, "+="), other(symOther, "-="), other(symOther, "*="), other(symOther, "/="),
      other(symOther, "@@"), other(symOther, "*"), other(symOther, "@")}},
    {"SlashCommentToTheLineEnd", "a // b } *) c\nd", 1, {word("a"), word("d")}},
    {"ControlCharactersSeparate",
     "a\x01"
     "b",
     4,
     {word("a"), word("b")}},
    {"ControlCharactersInsideAString",
     "'a\x01"
     "b'",
     4,
     {other(symOther, "'a\x01"
                      "b'")}},
};

// Holds no state of its own; it only ties the rows of the table to the test body, so that each row
// runs and fails as a test of its own.
class ScannerGives : public ::testing::TestWithParam<ScanCase> {};

// The symbols are compared as a whole list, so a symbol too many, one too few or one of the wrong
// kind fails as surely as a wrong text.
TEST_P(ScannerGives, TheSymbolsOfTheSource) {
    const ScanCase& c = GetParam();
    MemoryRun run(c.source, c.version);
    EXPECT_EQ(support::scanAll(run), c.symbols);
    // A scan ends with a message even when it goes well. This one means the source was used up;
    // any other, such as the one for a string too long, means the scan stopped early. It has to be
    // checked after scanAll, which brings the run to its end.
    EXPECT_EQ(run.message, "*** Input Exceeded ");
}

INSTANTIATE_TEST_SUITE_P(Sources, ScannerGives, ::testing::ValuesIn(scanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first word fills cells 1 to 12 of st.symText, which counts from 1. "xy" then overwrites
// cells 1 and 2 only, so without blanking, cells 3 to 10 would still read "cdefghij" and the
// ten-cell key of the second word would be wrong.
TEST(SymbolScanner, ShortWordBlanksTheKeyCellsAfterIt) {
    MemoryRun run("abcdefghijkl xy");
    ASSERT_EQ(support::scanAll(run).size(), 2u);
    EXPECT_EQ(std::string(st.symText + 1, 10), "xy        ");
    // After the scan, entry 40 of the keyword table holds the same ten cells in upper case, blanks
    // included, so leftovers of the longer word would show here too.
    EXPECT_EQ(std::string(tables.keywordTable[40], 10), "XY        ");
}

// A string's length counts both quotes; the room is the output line width.
struct StringWidthCase {
    // Both margins are columns that can be written to, so the room is rightMargin - leftMargin +
    // 1: margins 10 and 19 leave 10 columns, and a string of 10 fits where one of 11 does not.
    int16_t leftMargin;
    int16_t rightMargin;
    int length; // quotes included
    bool accepted;
};

// The rows stand on both sides of the limit, 72 against 73 and 10 against 11. The row of 137 shows
// that the limit follows the margins and is not fixed at 72, and the row of 300 goes far beyond
// it.
const StringWidthCase stringWidthCases[] = {
    {1, 72, 72, true},   {1, 72, 73, false},  {10, 19, 10, true},
    {10, 19, 11, false}, {1, 137, 137, true}, {1, 72, 300, false},
};

// The length must be at least 2, which gives two quotes with nothing between them. Below that,
// length - 2 is negative, turns into a huge unsigned count, and std::string throws.
std::string stringOfLength(int length) {
    return "'" + std::string(length - 2, 's') + "'";
}

TEST(SymbolScanner, StringUpToTheLineWidthIsAccepted) {
    for (const StringWidthCase& c : stringWidthCases) {
        MemoryRun run("x " + stringOfLength(c.length) + " y");
        // The margins have to be in place before scanAll, since the string is measured against
        // them while it is being read.
        st.leftMargin = c.leftMargin;
        st.rightMargin = c.rightMargin;
        std::vector<Scanned> symbols = support::scanAll(run);
        SCOPED_TRACE(testing::Message() << "margins " << c.leftMargin << "," << c.rightMargin
                                        << " length " << c.length);
        if (c.accepted) {
            ASSERT_EQ(symbols.size(), 3u);
            EXPECT_EQ(symbols[1].text, stringOfLength(c.length));
            EXPECT_EQ(run.message, "*** Input Exceeded ");
        } else {
            // The refused string is not handed out as a symbol and the y after it is never
            // reached, so x stands alone. The result below shows that x is still written out,
            // ahead of the message.
            EXPECT_EQ(symbols.size(), 1u);
            EXPECT_EQ(run.status, statusMessage);
            EXPECT_EQ(run.message, " *** String too long.");
            EXPECT_EQ(run.result(), "x\n\n *** String too long.\n");
        }
    }
}

// Takes the calls one by one instead of through scanAll, to look at the state right after the
// period. Each call goes through attempt, which gives false once the run has ended with a message.
TEST(SymbolScanner, PeriodAfterEndIsConsumedWithItsOwnText) {
    MemoryRun run("END.");
    // One advance comes before the first getSymbol, because getSymbol goes on from the character
    // already held in st.curChar.
    ASSERT_TRUE(run.attempt([] { advance(); }));
    ASSERT_TRUE(run.attempt([] { getSymbol(); }));
    ASSERT_TRUE(run.attempt([] { emitSymbol(); }));
    ASSERT_TRUE(run.attempt([] { getSymbol(); }));
    EXPECT_EQ(st.symbol, symPeriod);
    EXPECT_EQ(st.symLength, 1);
    EXPECT_EQ(st.symText[1], '.');
    // The scanner has moved past the period; if it were still the current character, the next
    // getSymbol would read it a second time. The source ends here, yet the call above succeeds:
    // the end is reported only when a further symbol is asked for.
    EXPECT_NE(st.curChar, '.');
}

// A single getSymbol passes over the comment and returns x. The comment is not a result of its
// own, but it leaves its mark in st.prevSymbol.
TEST(SymbolScanner, CommentBeforeASymbolLeavesPrevSymbolAtComment) {
    MemoryRun run("{c} x");
    ASSERT_TRUE(run.attempt([] { advance(); }));
    ASSERT_TRUE(run.attempt([] { getSymbol(); }));
    EXPECT_EQ(st.symbol, symIdent);
    EXPECT_EQ(st.prevSymbol, symComment);
}

TEST(SymbolScanner, WordsAndNumbersLongerThan140CharactersStayWhole) {
    const std::string name = "n" + std::string(199, 'a');
    const std::string digits(150, '7');
    MemoryRun run(name + " " + digits);
    newLine();
    EXPECT_EQ(support::scanAll(run), (std::vector<Scanned>{word(name), number(digits)}));
    // Neither text is cut or broken, though the name has 200 characters. The digits no longer fit
    // behind it and start a line of their own, indented by three.
    EXPECT_EQ(support::withoutInputExceeded(run), "\n" + name + "\n   " + digits + "\n");
}

// Names of every length around the 140 cells, with what follows them: a
// blank, a line end right after them or one character later, a control
// character, the end of the source. Each is one word, kept whole, its key
// cells blanked after a short one, and the symbol after it is read.
TEST(SymbolScanner, NamesOfEveryLengthAndEnding) {
    const char* const endings[] = {" z", "\nz", "\r\nz", ";\nz", "\x01z", ""};
    // The lengths gather around two limits: 10, the width of the key, and 140, after which a name
    // counts as long.
    for (size_t length : {1u, 2u, 3u, 9u, 10u, 11u, 138u, 139u, 140u, 141u, 142u, 300u}) {
        for (const char* ending : endings) {
            const std::string name = "n" + std::string(length - 1, 'a');
            // The x in front makes the name the second symbol, which is the one that the loop
            // below inspects.
            MemoryRun run("x " + name + ending);
            std::vector<Scanned> expected{word("x"), word(name)};
            if (ending[0] == ';') expected.push_back(other(symSemicolon, ";"));
            if (ending[0] != 0) expected.push_back(word("z"));
            SCOPED_TRACE(testing::Message()
                         << "length " << length << " ending \"" << ending << "\"");
            ASSERT_TRUE(run.attempt([] { advance(); }));
            std::vector<Scanned> seen;
            // At most four symbols are expected: x, the name, a semicolon and z. Stopping at five
            // keeps a scanner that never ends from hanging the test, while one symbol too many
            // still shows in the comparison.
            while (seen.size() < 5 && run.attempt([] { getSymbol(); })) {
                seen.push_back(support::currentSymbol());
                // The cells must be looked at now, since the next getSymbol writes over them.
                if (seen.size() != 2) continue;
                // A name of exactly 140 characters is not long yet; one of 141 is.
                EXPECT_EQ(st.symIsLong, length > 140);
                if (length < 10) {
                    // The name fills cells 1 to length, so the blanks run from cell length + 1 to
                    // cell 10. For length 3 these are cells 4 to 10, for length 9 cell 10 alone.
                    EXPECT_EQ(std::string(st.symText + 1 + length, 10 - length),
                              std::string(10 - length, ' '));
                }
            }
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(run.message, "*** Input Exceeded ");
        }
    }
}

// Every byte value, at every place of the first sixteen after a name's first
// two characters: a letter or a digit continues the name, "_" too where the
// dialect lets it (from version 2 on), anything else ends it there.
TEST(SymbolScanner, EveryByteEndsANameOrContinuesIt) {
    const std::string letters = "bcdefghijklmnopq";
    for (int version : {1, 4}) {
        // The counter is wider than a char, which could not reach 256 and would make the loop
        // endless. Bytes from 128 up lie outside all the ranges below and therefore end the name.
        for (unsigned c = 0; c < 256; ++c) {
            const bool continues = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                   (c >= '0' && c <= '9') || (c == '_' && version > 1);
            for (size_t place = 0; place <= 16; ++place) {
                // The head grows from 2 to 18 characters, "ab" up to "abcdefghijklmnopq" and one
                // more letter's place covered by the loop, so the byte is met at many offsets.
                const std::string head = "a" + letters.substr(0, place + 1);
                MemoryRun run(head + static_cast<char>(c) + "xyz z", version);
                ASSERT_TRUE(run.attempt([] { advance(); }));
                ASSERT_TRUE(run.attempt([] { getSymbol(); }));
                // With "_" after "ab", version 4 gives the word "ab_xyz" and version 1 gives "ab".
                // Only the first symbol is read, so whatever the byte would open next, such as a
                // string without its closing quote, plays no part.
                EXPECT_EQ(support::currentSymbol(),
                          word(continues ? head + static_cast<char>(c) + "xyz" : head))
                    << "version " << version << " byte " << c << " after " << head.size();
            }
        }
    }
}

TEST(SymbolScanner, SlicesCarryANameInPiecesOfTen) {
    const std::string name = "abcdefghijKLMNOPQRSTuvwxy";
    MemoryRun run(name + " z");
    ASSERT_TRUE(run.attempt([] { advance(); }));
    ASSERT_TRUE(run.attempt([] { getSymbol(); }));
    // The slots are plain blocks of ten characters without a closing zero, so reading one as a
    // string needs its length given.
    char slots[3][10];
    // The slices start at cells 1, 11 and 21. The third reaches to cell 30, while the name of 25
    // characters ends at cell 25.
    for (int i = 0; i < 3; ++i) saveSlice(static_cast<int16_t>(1 + 10 * i), slots[i]);
    ASSERT_TRUE(run.attempt([] { getSymbol(); }));
    // Makes sure that z has taken over the text cells, so that the name found below can only have
    // its first cells from the slots.
    ASSERT_EQ(st.symLength, 1);
    for (int i = 0; i < 3; ++i) restoreSlice(slots[i], static_cast<int16_t>(1 + 10 * i));
    EXPECT_EQ(std::string(st.symText + 1, name.size()), name);
    // Reading z need not disturb the cells from 11 on, so finding the name whole does not prove
    // that the second slot was filled. It is therefore checked directly.
    EXPECT_EQ(std::string(slots[1], 10), "KLMNOPQRST");
}

} // namespace
