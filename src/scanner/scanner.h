// Source reading and scanning: the character reader over the source, the
// symbol scanner, and the comments with the formatting directives inside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/state.h"
#include "layout/layout.h"
#include "platform/platform.h"

// Reader: makes the next source character current in st.curChar.
void advanceSlowly();
// Sets sourceFastEnd for the reader's state: how far the current character may
// move on by plain steps. Called by the reader after every other step, and by
// whatever changes the input window or the verbatim mode.
void aimFastPath();

// True when the next step is a plain one: inside a line and its window, with an
// ordinary character next in the source and no verbatim copy.
inline bool plainStep() {
    return sourcePos < sourceFastEnd;
}

inline void advance() {
    if (plainStep()) {
        st.curChar = st.nextChar;
        st.curCharLine = st.nextCharLine;
        st.curIsLineStartBlank = false;
        st.inColumn = wrap16(st.inColumn + 1);
        st.nextChar = *sourcePos++;
        st.atLineStart = false;
        return;
    }
    advanceSlowly();
}

// The reader's state after n plain steps (n >= 1) over the next character and
// the run at p, which is sourcePos: the current character becomes the n-th of
// that sequence, the next one the byte before p + n.
inline void landPlainSteps(const unsigned char* p, ptrdiff_t n) {
    st.curChar = n == 1 ? st.nextChar : p[n - 2];
    st.nextChar = p[n - 1];
    sourcePos = p + n;
    st.inColumn = wrap16(st.inColumn + n);
    st.curCharLine = st.nextCharLine;
    st.curIsLineStartBlank = false;
    st.atLineStart = false;
}

// Takes the characters of `set` from the current one on while the steps are
// plain, at most `limit` of them, exactly as advance() one by one: take(text,
// n) receives them in order, in pieces. The run is found in the source buffer
// at once: its first two characters are the current and the next one, the
// rest lie at sourcePos; after j steps the current character is the j-th of
// the run's sequence and the next one the byte before sourcePos + j. Returns
// the characters taken; the caller has seen a plain step and the current
// character in the set.
template <typename Take>
inline int64_t advancePlainRun(const CharSet& set, Take take, int64_t limit) {
    const unsigned char* p = sourcePos;
    const unsigned char* const end = limit < sourceFastEnd - p ? p + limit : sourceFastEnd;
    unsigned char pair[2] = {st.curChar, st.nextChar};
    // The steps taken: up to the first character outside the set, at most as
    // many as are plain.
    ptrdiff_t steps = 1;
    if (set.has(pair[1])) {
        const unsigned char* q = p;
        while (q < end && set.has(*q)) ++q;
        steps = 2 + (q - p);
        if (steps > end - p) steps = end - p;
    }
    take(pair, steps < 2 ? 1 : 2);
    if (steps > 2) take(p, static_cast<size_t>(steps - 2));
    landPlainSteps(p, steps);
    return steps;
}

// Takes characters while the current one is in `set`, exactly as advance()
// one by one, the plain steps a run at a time.
template <typename Take> inline void advanceWhile(const CharSet& set, Take take) {
    while (set.has(st.curChar)) {
        if (plainStep()) {
            advancePlainRun(set, take, INT64_MAX);
            continue;
        }
        unsigned char c = st.curChar;
        take(&c, 1);
        advance();
    }
}

void fetchChar();
// The offset in the source of the current character (of the line end for the
// blank that stands for one).
int64_t curCharOffset();
// The character after the look-ahead, without consuming it: a blank at a line end.
int peekAfterNext();
// Puts what the source holds after the current character into the ring as it
// stands, its line ends as line ends, and drops the blanks and line ends that
// would end it.
void copySourceTail();
// Passes over a UTF-8 byte order mark at the source's start; true when there was one.
bool passByteOrderMark();
// "UTF-16" or "UTF-32" when the source begins with such a byte order mark,
// or, without one, with the NULs such text has beside ASCII characters.
const char* wideTextName();
// True when the source holds no character at all (nothing but the end of the text).
bool sourceIsEmpty();
void resetReader(); // start-of-run state

// Scanner: reads the next symbol into st.symbol, st.symText, st.symLength.
void getSymbol();
void saveSlice(int16_t start, char* slot);
void restoreSlice(const char* slot, int16_t start);

// Comments and directives.
void copyComment(int form);
// The result check learns what the directives of the comment just copied
// dropped: suppressed text that ends here, compressed output from here on.
void noteCommentEnd();
// At the program's end: output suppressed up to `end` (the source offset of
// the closing period, which is written whatever the output, as is the text
// after it).
void closeCheckNotes(int64_t end);
void skipComment(int form);
// A "{", "(*" or "//" comment in compressed output: dropped as skipComment
// drops it, unless an opener of either form lies inside it, which a compiler
// that nests comments reads as a comment of its own (the text after its
// closer is then still the outer comment's), or, in a "//" comment, a closer,
// which may close a comment around it that such a compiler still reads.
// Such a comment, and one too long to hold back, is written, its line ends
// as blanks, the one that ends a "//" comment as a line end.
void passCompressedComment(int form);
void commentChar();
// commentChar that tells whether it copied: false when it broke the line at the
// right margin instead, leaving the current character to be tested again.
bool commentCharCopied();
// Puts `n` characters of comment text that holds no line end (firstCell: the
// comment's first cell) as the copy puts them: broken at the right margin the
// same way.
void putCommentText(const char* text, int64_t n, int64_t firstCell);
// Where the compiler's reading of a directive holds a closer as text. Most
// directives end at the first closer, but the text of a message ($MESSAGE,
// after a level word such as WARNING or none) and a file or library name
// ($L, $LINK, $LINKLIB, $LINKFRAMEWORK, $R, $RESOURCE, $EXTENSION,
// $LIBPREFIX, $LIBSUFFIX) are read as one quoted string when a quote begins
// them, and the expression of a conditional ($IF, $ELSEIF, $IFC, $ELIFC,
// $SETC, $SETPEFLAGS, $SETPEOPTFLAGS) as symbols: a "}" or "*)" inside their
// quotes does not end the directive. A string ends at its line's end at the
// latest (the compiler stops there).
struct DirectiveQuotes {
    enum Kind : uint8_t { readingName, plain, message, argument, expression };
    Kind kind = readingName;
    std::string word;       // the directive's name, then a message's level word, upper case
    bool levelDone = false; // no level word may come (behind, or a name's text)
    bool inString = false;
    bool justClosed = false; // the text's string ended at the character before
};

// Takes a directive's next character `c` (a line end when `lineEnd`), from
// its "$" on; q.inString then tells whether a closer there would be text.
void noteDirectiveChar(DirectiveQuotes& q, unsigned char c, bool lineEnd);
// Copies a compiler directive from its "$" in a comment of the given form.
void passCompilerDirective(int form);
// The longest text of a compiler directive kept for noteLineNumberDirective
// (an include's file name with its path).
constexpr size_t directiveTextLimit = 1024;
// Notes what a compiler directive (its text from the "$", read on `line`)
// says of line numbers compiled into the program: assertions switched on or
// off, an include of the current line's number.
void noteLineNumberDirective(const std::string& text, int64_t line);
// At the end of a run that formatted to the end: a program that compiles line
// numbers in (assertions switched on, an include of %LINE%) would compile
// differently once its lines move, so the result check refuses it.
void refuseMovedLineNumbers();
// Start of a run: nothing known of compiler directives yet (macros, open
// conditional compilation, $PUSH), and the source's directory (from its
// name; "" for standard input: the current directory) is where the files it
// includes are looked for.
void beginDirectiveNotes(const std::string& sourcePath);
// Macros (macros.cpp): a directive's text after DEFINE ("LOG := //")
// defines one. How its text ends tells whether the compiler reads it on into
// a symbol that touches its name; a text whose last line holds "//" (or
// another such name) opens a comment to the line end; one that holds ASSERT
// (or another such name) is an assertion.
struct MacroText {
    struct End {
        char last;      // the text's last character that is no blank
        bool endsPiece; // ... ends a piece of a string constant: a quote, a "#" code, "^M"
    } end;
    bool opensComment;
    bool opensBlockComment; // a "{" or "(*" that the text does not close
    bool callsAssert;
};
void noteMacroDefinition(std::string_view rest);
extern bool macrosKnown;
// Looks the word just scanned up among the macros, once for each word (a
// keyword is none); scannedMacro gives what was found, or nullptr.
void lookUpScannedMacro();
const MacroText* scannedMacro();
// A name whose text opens a block comment that runs on into the source: the
// first line where one is used, which the result check then refuses.
void noteBlockCommentMacro();
inline bool isCommentMacro() {
    const MacroText* m = scannedMacro();
    return m != nullptr && m->opensComment;
}
// Whether the compiler reads a macro's text, ending so, on into a symbol that
// touches its name and begins with `first`.
bool macroTextGlues(MacroText::End end, unsigned char first);
// Start of a run: no macro known.
void resetMacros();
// A name just scanned (after the "&" of a keyword used as a name from
// cell `from` on), with assertions on or perhaps on: the first ASSERT, or
// macro that calls it, is noted, its line's number compiled in.
void noteAssertionName(int from = 1);
// True when assertions are switched on, or may be: switched on inside
// conditional compilation, or in an include that could not be read.
inline bool assertionsMayBeOn() {
    return st.assertionsOn || st.assertionsUnknown;
}
void readDirectives();
// Where a directive list ends, and the search for a directive's number or
// sign: at its "]" or a star only (a list without "]" runs on past a brace).
inline bool atDirectiveEnd() {
    return st.curChar == '*' || st.curChar == ']';
}
void readNumbers(int count, int16_t* values);
// A default directive list ("[A8]", "[W1,100]", a few directives at most): its
// settings hold as if the source began with a comment holding it; nothing of it
// is written. Called after the defaults are set, before the source is read.
void presetDirectives(std::string_view list);
