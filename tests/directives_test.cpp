// Comments and the formatting directives at their start: which settings a
// directive list changes, what the output switches put, where a comment is
// placed, and which characters close each comment form in each dialect.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using support::emittedLine;
using support::MemoryRun;
using support::other;
using support::Scanned;
using support::word;

// The settings a directive can change.
struct Settings {
    // Each field is an int whatever width the setting has in `st`, so a number cut to 16 or 8 bits
    // shows up here as the plain value left after the cut. A new field needs a place in the
    // printer, in currentSettings() and in `defaults` as well.
    int leftMargin, rightMargin, indentStep, continuationIndent, gapWidth, alignColumn,
        statementGap, routineSpacing;
    // The two end comment flags move separately. E 1 leaves only the statements' flag on, E 2 only
    // the routines' flag, and E 0 clears both. E 4 changes neither, which its case proves by
    // clearing both first and finding them still off.
    bool endCommentRoutines, endCommentStatements, compactLayout, layoutOn, outputOn, verbatimMode;
    int lineNumber, lineNumberStep, inFirstColumn, inLastColumn;
    // Compares field by field, so a directive that also disturbs a setting it does not name fails
    // its case.
    bool operator==(const Settings&) const = default;
};

// GoogleTest uses this to show both sides when an EXPECT_EQ on settings fails. The letters are the
// directives that set the values, and the two end comment flags stand side by side, so the
// defaults begin "W 1,72 I 3 L 3 G 1 A 0 S 3 P 2 E 11".
std::ostream& operator<<(std::ostream& os, const Settings& s) {
    return os << "W " << s.leftMargin << "," << s.rightMargin << " I " << s.indentStep << " L "
              << s.continuationIndent << " G " << s.gapWidth << " A " << s.alignColumn << " S "
              << s.statementGap << " P " << s.routineSpacing << " E " << s.endCommentRoutines
              << s.endCommentStatements << " compact " << s.compactLayout << " layout "
              << s.layoutOn << " output " << s.outputOn << " verbatim " << s.verbatimMode << " N "
              << s.lineNumber << "," << s.lineNumberStep << " R " << s.inFirstColumn << ","
              << s.inLastColumn;
}

Settings currentSettings() {
    // The values are matched to the fields by position alone. They must keep the order of the
    // declaration in Settings, since two swapped ints would still compile and put values under the
    // wrong names.
    return {st.leftMargin,         st.rightMargin,          st.indentStep,    st.continuationIndent,
            st.gapWidth,           st.alignColumn,          st.statementGap,  st.routineSpacing,
            st.endCommentRoutines, st.endCommentStatements, st.compactLayout, st.layoutOn,
            st.outputOn,           st.verbatimMode,         st.lineNumber,    st.lineNumberStep,
            st.inFirstColumn,      st.inLastColumn};
}

// The start values: no directive has been read.
const Settings defaults = {.leftMargin = 1,
                           .rightMargin = 72,
                           .indentStep = 3,
                           .continuationIndent = 3,
                           .gapWidth = 1,
                           .alignColumn = 0,
                           .statementGap = 3,
                           .routineSpacing = 2,
                           .endCommentRoutines = true,
                           .endCommentStatements = true,
                           .compactLayout = false,
                           .layoutOn = true,
                           .outputOn = true,
                           .verbatimMode = false,
                           .lineNumber = 0,
                           .lineNumberStep = 0,
                           .inFirstColumn = 1,
                           .inLastColumn = 999};

struct DirectiveCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only characters GoogleTest accepts in a name, which rules out blanks and hyphens.
    const char* name;
    std::string source;
    // Edits a copy of the defaults into the settings expected at the last symbol, not after each
    // directive. Where a later directive undoes an earlier one, only the final state is described.
    std::function<void(Settings&)> change;
};

// Serves both for directives that are refused and for lists whose effects cancel out. In "[B+ D-]
// ... [F+]" the D- clears the compact layout, and F+ turns output on again without bringing it
// back, so every setting ends at its start value.
void none(Settings&) {}

// Shows the source text of a failing case; without an overload for the type, GoogleTest would fall
// back to dumping the object's bytes.
void PrintTo(const DirectiveCase& c, std::ostream* os) {
    *os << c.source;
}

// Most cases sit in pairs on both sides of a limit. Numbers are kept in 16 bits: 65538 wraps to 2,
// and 65535 counts as no number given. 40000 wraps to -25536, which is below the width 62 and so
// passes, and its low 8 bits, 64, are what is stored. In the same way 70000 wraps to 4464, whose
// low 8 bits are 112.
const DirectiveCase directiveCases[] = {
    {"PlainComment", "{plain} x", none},
    {"BraceList", "{[I 2]} x", [](Settings& s) { s.indentStep = 2; }},
    {"BlankBeforeTheBracket", "{ [I 2]} x", none},
    {"LowerCaseLetter", "{[i 2]} x", none},
    {"CompilerDirectiveAlone", "{$R+} x", none},
    {"CompilerDirectiveThenList", "{$R+[I 2]} x", [](Settings& s) { s.indentStep = 2; }},
    {"CompilerDirectiveThenListInStarComment", "(*$R+[I 2]*) x",
     [](Settings& s) { s.indentStep = 2; }},
    {"Margins", "(*[W 5,80]*) x",
     [](Settings& s) {
         // Both margins change together or not at all. A missing second number, a left margin of 0
         // or a right margin of 138 leaves the pair as it was.
         s.leftMargin = 5;
         s.rightMargin = 80;
     }},
    {"MarginsWithoutSecondNumber", "(*[W 5]*) x", none},
    {"LeftMarginZero", "(*[W 0,80]*) x", none},
    {"RightMargin138", "(*[W 1,138]*) x", none},
    {"RightMargin137", "(*[W 1,137]*) x", [](Settings& s) { s.rightMargin = 137; }},
    {"MarginsNineApart", "(*[W 10,18]*) x", none},
    {"MarginsTenApart", "(*[W 10,19]*) x",
     [](Settings& s) {
         // The right margin must be at least 9 more than the left: 19 - 10 = 9 is taken, while 18
         // - 10 = 8 in the case above is refused.
         s.leftMargin = 10;
         s.rightMargin = 19;
     }},
    {"Indent61BelowTheWidth", "(*[I 61]*) x", [](Settings& s) { s.indentStep = 61; }},
    {"Indent62IsTheWidth", "(*[I 62]*) x", none},
    {"WidthOfAnEarlierMarginDirective", "(*[W 10,30 I 11]*) x",
     [](Settings& s) {
         s.leftMargin = 10;
         s.rightMargin = 30;
     }},
    {"BelowTheWidthOfAnEarlierMarginDirective", "(*[W 10,30 I 10]*) x",
     [](Settings& s) {
         s.leftMargin = 10;
         s.rightMargin = 30;
         // 10 is the largest step below the limit of 11 that these margins give.
         s.indentStep = 10;
     }},
    {"RoutineSpacingHasNoLimit", "(*[P 99]*) x", [](Settings& s) { s.routineSpacing = 99; }},
    {"IndentWithoutNumber", "(*[I]*) x", none},
    {"LineNumbersWithoutStep", "(*[N 5]*) x", none},
    {"EndComments0", "(*[E 0]*) x",
     [](Settings& s) { s.endCommentRoutines = s.endCommentStatements = false; }},
    {"EndComments1", "(*[E 1]*) x", [](Settings& s) { s.endCommentRoutines = false; }},
    {"EndComments2", "(*[E 2]*) x", [](Settings& s) { s.endCommentStatements = false; }},
    {"EndComments4", "(*[E 0]*) (*[E 4]*) x",
     [](Settings& s) { s.endCommentRoutines = s.endCommentStatements = false; }},
    {"NumbersAtTheRight", "(*[N 100,10>]*) x",
     [](Settings& s) {
         s.lineNumber = 100;
         // The side is carried by the sign of the step: ">" stores 10 as -10, while "<" or no mark
         // keeps it positive.
         s.lineNumberStep = -10;
     }},
    {"NumbersAtTheLeftMarked", "(*[N 1,1<]*) x",
     [](Settings& s) { s.lineNumber = s.lineNumberStep = 1; }},
    {"NumbersAtTheLeft", "(*[N 1,1]*) x", [](Settings& s) { s.lineNumber = s.lineNumberStep = 1; }},
    {"ThreeFields", "(*[I 2, L 4, G 2]*) x",
     [](Settings& s) {
         s.indentStep = 2;
         s.continuationIndent = 4;
         s.gapWidth = 2;
     }},
    {"NumberSearchPassesOverOtherLetters", "(*[I AND 2]*) x",
     [](Settings& s) { s.indentStep = 2; }},
    {"LetterAfterANumberIsADirective", "(*[I 2 AND L 3]*) x",
     [](Settings& s) {
         s.indentStep = 2;
         s.alignColumn = 3;
     }},
    {"AlignColumn", "(*[A 20]*) x", [](Settings& s) { s.alignColumn = 20; }},
    {"AlignColumnAtTheWidth", "(*[A 62]*) x", none},
    {"StatementGapAndGap", "(*[S 5 G 0]*) x",
     [](Settings& s) {
         s.statementGap = 5;
         // Zero is a valid gap, unlike a left margin or a first input column of zero.
         s.gapWidth = 0;
     }},
    {"InputWindow", "(*[R 2,11]\n*) x",
     [](Settings& s) {
         // The window needs the same distance as the margins: 11 - 2 = 9 is taken, 10 - 2 = 8 is
         // refused.
         s.inFirstColumn = 2;
         s.inLastColumn = 11;
     }},
    {"InputWindowFromZero", "(*[R 0,20]\n*) x", none},
    {"InputWindowTooNarrow", "(*[R 2,10]\n*) x", none},
    {"ListEndedByTheCloser", "(*[I 2*) x", [](Settings& s) { s.indentStep = 2; }},
    {"ListRunsOnPastABrace", "{[I 2} G 0 ] x } y",
     [](Settings& s) {
         s.indentStep = 2;
         // The "}" after the 2 ends neither the list nor the comment, so G 0 still counts. Only
         // after "]" does a "}" close the comment, which leaves y as the symbol.
         s.gapWidth = 0;
     }},
    {"Compressed", "(*[C+]*) x", [](Settings& s) { s.layoutOn = false; }},
    {"CompressedHasNoWayBack", "(*[C+]*) x (*[C-]*) y", [](Settings& s) { s.layoutOn = false; }},
    {"CompressedReadsNoMoreDirectives", "(*[C+]*) x (*[I 2]*) y",
     [](Settings& s) { s.layoutOn = false; }},
    {"Compact", "(*[B+]*) x", [](Settings& s) { s.compactLayout = true; }},
    {"CompactIgnoredWhileOutputIsOff", "(*[D-]*) (*[B+]*) x",
     [](Settings& s) { s.outputOn = false; }},
    {"OutputOffAndOnRestoresCompact", "(*[B+]*) (*[D-]*) x (*[D+]*) y",
     [](Settings& s) { s.compactLayout = true; }},
    {"VerbatimOffAfterSuppressedKeepsCompactCleared", "(*[B+ D-]*) x (*[F+]*) y", none},
    {"Verbatim", "(*[F-]*) x",
     [](Settings& s) {
         s.verbatimMode = true;
         // F- switches two settings and F+ switches both back, whereas D- touches outputOn and
         // leaves verbatimMode alone.
         s.outputOn = false;
     }},
    {"VerbatimOffAgain", "(*[F-]*) x (*[F+]*) y", none},
    {"DirectivesReadWhileOutputIsOff", "(*[D-]*) (*[I 2]*) x",
     [](Settings& s) {
         s.outputOn = false;
         s.indentStep = 2;
     }},
    {"DirectivesReadInVerbatimText", "(*[F-]*) (*[I 2]*) x",
     [](Settings& s) {
         s.verbatimMode = true;
         s.outputOn = false;
         s.indentStep = 2;
     }},
    {"Number65535IsAbsent", "(*[I 65535]*) x", none},
    {"SecondNumber65535IsAbsent", "(*[N 1,65535]*) x", none},
    {"NumbersWrapAt16Bits", "(*[I 65538]*) x", [](Settings& s) { s.indentStep = 2; }},
    {"WrappedNumberBelowZeroPassesTheWidthTest", "(*[I 40000]*) x",
     [](Settings& s) { s.indentStep = 64; }},
    {"RoutineSpacingKeepsTheLow8Bits", "(*[P 70000]*) x",
     [](Settings& s) { s.routineSpacing = 112; }},
};

class DirectiveSets : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveSets, TheSettingsItNames) {
    const DirectiveCase& c = GetParam();
    MemoryRun run(c.source);
    // The settings as the last symbol is read: the run's end flushes the ring,
    // and the line ends written then count the line numbers on.
    Settings seen{};
    // advance() has to come first, to give getSymbol() its first character. The loop ends when an
    // attempt fails, which at the end of the input is the normal way out.
    if (run.attempt([] { advance(); }))
        while (run.attempt([] { getSymbol(); })) {
            // Overwritten for each symbol, so the last one read decides. If no symbol is read at
            // all, `seen` stays all zero and cannot equal any expected settings, as the left
            // margin is never 0.
            seen = currentSettings();
            // The result is not looked at: only a failing getSymbol() ends the loop.
            run.attempt([] { emitSymbol(); });
        }
    Settings expected = defaults;
    c.change(expected);
    EXPECT_EQ(seen, expected);
    // Proves that the run stopped because the source was used up. A run ended by another error
    // fails here even if its settings happen to agree. The blank at the end belongs to the
    // message.
    EXPECT_EQ(run.message, "*** Input Exceeded ");
}

INSTANTIATE_TEST_SUITE_P(Comments, DirectiveSets, ::testing::ValuesIn(directiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shared by two suites that differ in the starting indentation: DirectiveOutput sets none,
// CommentPlacement sets 6.
struct OutputCase {
    const char* name;
    std::string source;
    // The whole output, with the line end put before the first symbol and the one after the last.
    std::string result;
};

// Switches act at their sign, in the middle of the comment. With D- the text stops after "(*[D"
// and a "*)" is added to close it; D+ opens a new "(*" and goes on from its "+". F- after D-
// copies on from its "-" without a new opener. In the margin case "(*[C+]" and 66 letters fill all
// 72 columns, yet " b c*)" stays on that line and only x moves to the next.
const OutputCase outputCases[] = {
    {"DirectiveTextStaysInTheComment", "{[I 2]} x", "\n{[I 2]} x\n"},
    {"CompilerDirectiveCopied", "{$R+} x", "\n{$R+} x\n"},
    {"SeparatorsCopied", "(*[I 2 AND L 3]*) x", "\n(*[I 2 AND L 3]*) x\n"},
    {"OutputOffThenOn", "(*[D-]*) x := 1; (*[D+]*) y", "\n(*[D*)\n(*+]*) y\n"},
    {"OutputOffThenOnWithBlanksBeforeTheSigns", "(*[D -]*) x := 1; (*[D +]*) y",
     "\n(*[D *)\n(*+]*) y\n"},
    {"VerbatimTextBetweenTheSwitches", "(*[F-]*) x:=1; (*[F+]*) y",
     "\n(*[F-]*) x:=1; (*[F+]*) y\n"},
    {"VerbatimLinesKeepTheirLineStartBlank", "(*[F-]*)\nx:=1;\n(*[F+]*) y",
     "\n(*[F-]*)\n x:=1;\n (*[F+]*) y\n"},
    {"VerbatimAfterOutputOff", "(*[D-]*) x (*[F-]*) y (*[F+]*) z", "\n(*[D*)-]*) y (*[F+]*) z\n"},
    {"CompressedCopiesTheRestOfItsComment", "(*[C+]*) x", "\n(*[C+]*) x\n"},
    {"CompressedJoinsTheLinesOfItsComment", "(*[C+]\nrest*) x", "\n(*[C+] rest*) x\n"},
    {"CompressedKeepsBlanksAtTheMargin", "(*[C+]" + std::string(66, 'a') + " b c*) x",
     "\n(*[C+]" + std::string(66, 'a') + " b c*)\nx\n"},
    {"CompressedDropsLaterComments", "(*[C+]*) x {c} y", "\n(*[C+]*) x y\n"},
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.source;
}

class DirectiveOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(DirectiveOutput, IsExactly) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(emittedLine(c.source), c.result);
}

INSTANTIATE_TEST_SUITE_P(Comments, DirectiveOutput, ::testing::ValuesIn(outputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a comment goes: after ";" or another comment on a line of its own at
// the left margin, otherwise where it stands; its own line ends are kept.
const OutputCase placementCases[] = {
    {"AfterASemicolonAtTheLeftMargin", "a; {c} b", "\n      a;\n{c} b\n"},
    {"AfterAWordWhereItStands", "a {c} b", "\n      a {c} b\n"},
    {"AfterAnotherCommentAtTheLeftMargin", "{c}{d} b", "\n      {c}\n{d} b\n"},
    {"LineEndInsideKeepsTheNextLinesBlanks", "{ab\n   cd} e", "\n      {ab\n   cd} e\n"},
    {"DoubleDashEndsAtTheLineEnd", "a --c\nb", "\n      a --c\n b\n"},
    {"DoubleDashAtTheEndOfALineIsEmpty", "a --\nb", "\n      a --\n b\n"},
};

class CommentPlacement : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CommentPlacement, InTheOutput) {
    const OutputCase& c = GetParam();
    // The indentation of 6 tells the two places apart: a comment put at the left margin starts in
    // the first column, one that stays where it stands on a fresh line starts after six blanks.
    EXPECT_EQ(emittedLine(c.source, [] { setIndent(6); }), c.result);
}

INSTANTIATE_TEST_SUITE_P(Comments, CommentPlacement, ::testing::ValuesIn(placementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What closes a comment: in VERSION 1 every form ends at "}" or "*)"; from
// VERSION 2 on each form ends only at its own closer.
struct CloserCase {
    const char* name;
    std::string source;
    int version;
    // The symbols found outside comments, in order. A comment leaves no entry, so a word missing
    // from the list was swallowed by one.
    std::vector<Scanned> symbols;
};

// These constants must stand above the tables that copy them, because objects in one source file
// are initialised in the order of their definitions.
const Scanned b = word("b");
const Scanned c = word("c");
// When a comment is closed early, the "*)" left over is read as two symbols, this one and the
// parenthesis.
const Scanned star = other(symOther, "*");
const Scanned rparen = other(symRParen, ")");
const Scanned brace = other(symOther, "}");

// Each source holds a foreign closer before the form's own, so the list shows which one was
// obeyed. "<* a *> b *) c" gives only c in version 1, where "*>" closes nothing and the comment
// runs to "*)"; in version 4 it ends at "*>" and b, "*", ")" and c are all read.
const CloserCase closerCases[] = {
    {"BraceClosedByStarParenthesisInVersion1", "{ a *) b } c", 1, {b, brace, c}},
    {"BraceRunsToItsBraceInVersion2", "{ a *) b } c", 2, {c}},
    {"BraceRunsToItsBraceInVersion4", "{ a *) b } c", 4, {c}},
    {"StarCommentClosedByBraceInVersion1", "(* a } b *) c", 1, {b, star, rparen, c}},
    {"StarCommentRunsToItsCloserInVersion3", "(* a } b *) c", 3, {c}},
    {"AngleCommentInVersion1", "<* a *> b *) c", 1, {c}},
    {"AngleCommentInVersion4", "<* a *> b *) c", 4, {b, star, rparen, c}},
    {"StarCommentIsNotClosedByStarGreater", "(* a *> b *) c", 4, {c}},
    {"AngleCommentIsNotClosedByStarParenthesis", "<* a *) b *> c", 4, {c}},
    {"StarsBeforeTheCloser", "(**) b", 4, {b}},
    {"DoubleDashRunsToABraceInVersion1", "-- a\nb } c", 1, {c}},
    {"DoubleDashEndsAtTheLineEndInVersion4", "-- a\nb } c", 4, {b, brace, c}},
    {"DoubleDashClosedByStarParenthesisInVersion1", "-- a *) b\nc", 1, {b, c}},
    {"DoubleDashAtTheEndOfALine", "a --\nb", 4, {word("a"), b}},
    {"FormFeedDoesNotHideTheLineEnd", "-- a\x0C\nb", 4, {b}},
    {"SkippedInCompressedOutputToo", "(*[C+]*) {x *) b } c", 4, {c}},
    {"SkippedInCompressedOutputVersion1", "(*[C+]*) {x *) b } c", 1, {b, brace, c}},
};

// The version is printed too, since the same source occurs with several versions and different
// results.
void PrintTo(const CloserCase& c, std::ostream* os) {
    *os << c.source << " VERSION " << c.version;
}

class CommentCloser : public ::testing::TestWithParam<CloserCase> {};

TEST_P(CommentCloser, EndsTheComment) {
    const CloserCase& cc = GetParam();
    MemoryRun run(cc.source, cc.version);
    EXPECT_EQ(support::scanAll(run), cc.symbols);
    // Makes sure the last comment was closed and the rest of the source read, not given up on
    // partway.
    EXPECT_EQ(run.message, "*** Input Exceeded ");
}

INSTANTIATE_TEST_SUITE_P(Dialects, CommentCloser, ::testing::ValuesIn(closerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a compiler directive ends: at its first closer, except inside the
// string the compiler reads as a message's text ($MESSAGE, after a level
// word or none, in any letter case) or as a file's name ($L, $R), and inside
// the strings of a conditional's expression ($IF, $ELSEIF).
struct DirectiveCloserCase {
    const char* name;
    std::string source;
    // {c} means that the closer inside the string was passed over, {b, c} that the directive ended
    // there.
    std::vector<Scanned> symbols;
};

// The "{'}" near the end makes both outcomes end cleanly. In "{$MESSAGE 'a } b {'} c" a string
// that is honoured ends at the quote in "{'}", and the brace after it closes the directive,
// leaving c. If the string is not honoured, the directive ends after "a", b is read, and "{'}" is
// a complete comment of its own.
const DirectiveCloserCase directiveCloserCases[] = {
    {"MessageStringHoldsABrace", "{$MESSAGE 'a } b {'} c", {c}},
    {"MessageInLowerCase", "{$message 'a } b {'} c", {c}},
    {"MessageAfterALevelWord", "{$MESSAGE Warning 'a } b {'} c", {c}},
    {"MessageLevelOnLinesOfItsOwn", "{$MESSAGE\n  HINT\n 'a } b {'} c", {c}},
    {"MessageLevelTouchingTheString", "{$MESSAGE WARN'a } b {'} c", {c}},
    {"MessageStringWithADoubledQuote", "{$MESSAGE 'it''s } b {'} c", {c}},
    {"MessageInTheStarForm", "(*$MESSAGE 'a *) b (*'*) c", {c}},
    {"MessageWithAnUnknownLevel", "{$MESSAGE FOO 'a } b {'} c", {b, c}},
    {"MessageWithTwoLevelWords", "{$MESSAGE WARN NOTE 'a } b {'} c", {b, c}},
    {"MessageSecondStringIsNotItsText", "{$MESSAGE 'a' 'x } b {'} c", {b, c}},
    {"MessageWithoutAQuote", "{$MESSAGE a } b {'} c", {b, c}},
    {"MessageStringEndsAtTheLineEnd", "{$MESSAGE 'a\n} b {'} c", {b, c}},
    {"LongerNameIsAnotherDirective", "{$MESSAGES 'a } b {'} c", {b, c}},
    {"NoteEndsAtTheFirstBrace", "{$NOTE 'a } b {'} c", {b, c}},
    {"DefineEndsAtTheFirstBrace", "{$DEFINE A := 'x } b {'} c", {b, c}},
    {"ConditionStringsHoldABrace", "{$IF 'a}' = 'a}'} b {$ENDIF} c", {b, c}},
    {"ElseIfStringsHoldABrace", "{$ELSEIF 'a } x {' <> ''} b", {b}},
    {"LinkedFileNameHoldsABrace", "{$L 'a } b {'} c", {c}},
    {"ResourceNameInTheStarForm", "(*$R 'a *) b (*'*) c", {c}},
    {"LibraryNameAfterAWordIsNot", "{$LINKLIB x 'a } b {'} c", {b, c}},
    {"SecondNameIsNotRead", "{$R 'a' 'x } b {'} c", {b, c}},
    {"IncludeEndsAtTheFirstBrace", "{$I 'a } b {'} c", {b, c}},
};

void PrintTo(const DirectiveCloserCase& c, std::ostream* os) {
    *os << c.source;
}

class DirectiveCloser : public ::testing::TestWithParam<DirectiveCloserCase> {};

TEST_P(DirectiveCloser, EndsTheDirective) {
    const DirectiveCloserCase& dc = GetParam();
    // In version 4 a brace directive can end only at "}" and a star directive only at "*)", so
    // each source needs to hide just its own closer in the string.
    MemoryRun run(dc.source, 4);
    EXPECT_EQ(support::scanAll(run), dc.symbols);
    EXPECT_EQ(run.message, "*** Input Exceeded ");
}

INSTANTIATE_TEST_SUITE_P(CompilerDirectives, DirectiveCloser,
                         ::testing::ValuesIn(directiveCloserCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
