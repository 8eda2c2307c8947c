// Symbol emission: the blanks in front of a symbol, the wrap at the right
// margin, indentation, and parenthesised lists in declarations.
#include <cstring>
#include <initializer_list>

#include "args/options.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

constexpr SymbolSet noBlankAfter = symbolSet({symPeriod, symLBracket, symLParen});
constexpr SymbolSet noBlankBefore =
    symbolSet({symSemicolon, symColon, symPeriod, symRBracket, symComma, symRParen});
constexpr SymbolSet noBlankAfterName = symbolSet({symLBracket, symLParen});

// The characters that begin a piece of a string constant: a quote, a
// character code's "#", and the caret of a control character (a caret alone
// is none). A table, since every symbol put is looked up.
struct PieceHeads {
    bool member[256];
};
constexpr PieceHeads pieceHeads = [] {
    PieceHeads t{};
    for (unsigned char c : {'\'', '"', '#', '^'}) t.member[c] = true;
    return t;
}();

// Two symbols written without a blank between them must not read back as one:
// these character pairs would scan as a different symbol or open a comment;
// two characters of a name would make one name, a number that ends in an
// exponent letter would take a following sign, two pieces of string
// constants would make one constant, and a caret alone would make a control
// character.
inline bool isNameByte(unsigned char c) {
    return st.identChars.has(c) || c == '_';
}

// Whether a symbol's text ends in a "#" code: "#", the character after it
// (whatever it is), then digits, letters and periods.
bool endsInCharacterCode(const char* text, int64_t length) {
    int64_t i = length - 1;
    while (i > 0 &&
           (isNameByte(static_cast<unsigned char>(text[i])) || text[i] == '$' || text[i] == '.'))
        --i;
    if (text[i] == '\'' || text[i] == '"') return false; // a quoted piece ends it
    return text[i] == '#' || (i > 0 && text[i - 1] == '#');
}

bool wouldGlue(unsigned char last, unsigned char first) {
    if (st.lastPutName && st.identChars.has(last) && st.identChars.has(first)) return true;
    if (st.lastPutNumber && first == '.') return true;
    // A number, or a "#" code at the end of a string constant, that ends in
    // an exponent letter would take a sign as the exponent's ("#13e-1").
    if (st.lastPutNumber || (st.lastPutPiece && st.lastPutEndsInCode)) {
        unsigned char e = static_cast<unsigned char>(last | 0x20);
        if ((e == 'b' || e == 'c' || e == 'd' || e == 'e') && (first == '+' || first == '-'))
            return true;
    }
    if (st.lastPutPiece && (first == '\'' || first == '"' || first == '#' || first == '^'))
        return true;
    // A string constant that ends in a "#" code or a control character would
    // take what touches it: after "#" any character, after a code or a
    // control character's letter a digit, a letter or a period.
    if (st.lastPutPiece && (last == '#' || ((st.lastPutEndsInCode || isNameByte(last)) &&
                                            (isNameByte(first) || first == '.'))))
        return true;
    // A caret that stood alone where it does not point would take the
    // character after it as a control character ("^ ;" is not "^;").
    if (st.lastPutLoneCaret && last == '^') return true;
    // By the last character: the pairs "--", "(*", "(.", "<*", "<=", "<>", "..",
    // ".)", ":=", ">=", two quotes of a kind, the closer "*)" of a comment that
    // another one holds, and the operators and comment openers of the wider
    // language: "**" "*=" "+=" "-=" "/=" "//" "<<" ">>" "><"
    // "@@", "%" before a binary digit and "&" before a name or an octal digit.
    switch (last) {
    case '-':
        return first == '-' || first == '=';
    case '(':
        return first == '*' || first == '.';
    case '<':
        return first == '*' || first == '=' || first == '>' || first == '<';
    case '.':
        return first == '.' || first == ')';
    case ':':
        return first == '=';
    case '>':
        return first == '=' || first == '>' || first == '<';
    case '*':
        return first == '=' || first == '*' || first == ')';
    case '+':
        return first == '=';
    case '/':
        return first == '/' || first == '=';
    case '@':
        return first == '@';
    case '%':
        return first == '0' || first == '1';
    case '&':
        return (first >= '0' && first <= '7') || ((first | 0x20) >= 'a' && (first | 0x20) <= 'z') ||
               first == '_';
    case '\'':
    case '"':
        return first == last;
    default:
        return false;
    }
}

// Whether the symbol `text` (of at least one character) would glue to the
// symbol written last if it touched it.
inline bool gluesToLastPut(const char* text) {
    return st.lastPut != 0 && wouldGlue(st.lastPut, static_cast<unsigned char>(text[0]));
}

// The blanks to put before the current symbol `text`; a blank that keeps two
// words apart, or one that a symbol gluing to the last one needs, is put here
// already. Always inlined: it runs for every symbol.
[[gnu::always_inline]] inline int gapBefore(const char* text) {
    int g = st.gapWidth;
    bool blankPut = false;
    if (noBlankAfter.has(st.prevSymbol) || noBlankBefore.has(st.symbol) ||
        (noBlankAfterName.has(st.symbol) && st.prevSymbol == symIdent)) {
        g = 0;
    } else if (st.wordSymbols.has(st.symbol) && st.wordSymbols.has(st.prevSymbol) &&
               st.column <= st.rightMargin) {
        putChar(' ');
        blankPut = true;
        g = st.gapWidth - 1 < 0 ? 0 : st.gapWidth - 1;
    }
    // A negative gap (a G whose number wrapped below 0) puts no blank either.
    if (g <= 0 && !blankPut && st.column <= st.rightMargin && gluesToLastPut(text)) {
        putChar(' ');
    }
    return g;
}

// The run of touching symbols put last goes to a new line, begun where a wrap
// begins one, unless it began its line, the wider grammar kept its first
// symbol with a line that ran past the margin already, or it has left the
// ring. Its cells and columns have advanced together since its first cell.
[[gnu::noinline, gnu::cold]] void moveRunToNewLine() {
    if (st.runFirstCell == 0) return;
    int64_t firstColumn = st.column - (st.cellsWritten - st.runFirstCell + 1);
    if (runOptions.extended && firstColumn > st.rightMargin + 1) return;
    int16_t start =
        st.layoutOn ? wrap16(st.leftMargin + st.indent + st.continuationIndent) : st.leftMargin;
    breakBeforeCells(st.runFirstCell, st.runGapCells, wrap16(start - 1), start);
    st.runFirstCell = 0;
}

// Where the symbol `text` of `length` characters goes: true when it does not
// fit the current line, which then ends before it; otherwise `g` is the gap
// to put before it. Always inlined: emitSymbol runs for every symbol.
[[gnu::always_inline]] inline bool breaksBefore(const char* text, int64_t length, int& g,
                                                bool touching) {
    // A symbol that a compiler reads as one word with the one before it stays
    // touching it, on the same line; when it would run past the margin, the
    // whole run of touching symbols goes to a new line instead, where it can.
    bool joined = touching;
    if (touching && st.column + length - 1 > st.rightMargin) [[unlikely]]
        moveRunToNewLine();
    g = joined ? 0 : length > 0 ? gapBefore(text) : st.gapWidth;
    // The wider grammar keeps a symbol that takes no gap with a line that
    // already runs past the margin (a long string): a new line would not
    // shorten that one. A symbol that would glue to the one before it goes to
    // a new line all the same: past the margin no blank keeps the two apart.
    if (runOptions.extended && g == 0 && st.column > st.rightMargin + 1 &&
        !(length > 0 && gluesToLastPut(text)))
        joined = true;
    if (joined || st.freshLine || st.column + length + g - 1 <= st.rightMargin) return false;
    putChar(' ');
    if (st.layoutOn) {
        int16_t start = wrap16(st.leftMargin + st.indent + st.continuationIndent);
        markLineBreak(wrap16(start - 1), start);
    } else {
        markLineBreak(wrap16(st.leftMargin - 1), st.leftMargin);
    }
    return true;
}

// The blanks that a gap of g puts: none when g is negative, which a G whose
// number wrapped below 0 gives; the wrap test still reckons with g itself.
inline int blanksOfGap(int g) {
    return g < 0 ? 0 : g;
}

// A symbol of `length` characters about to be put after `blanks` blanks, not
// touching the one before it, begins a run of touching symbols: where that
// run would go to a new line. None when the symbol begins its line.
[[gnu::always_inline]] inline void noteRunStart(int64_t length, int blanks, bool beginsLine) {
    st.runFirstCell = length > 0 && !beginsLine ? st.cellsWritten + blanks + 1 : 0;
    st.runGapCells = static_cast<int16_t>(blanks);
}

// What the symbol just put leaves for the spacing of the next one; `text` of
// `length` characters is what was put last.
[[gnu::always_inline]] inline void notePut(const char* text, int64_t length) {
    st.prevSymbol = st.symbol;
    if (length > 0) {
        st.lastPut = static_cast<unsigned char>(text[length - 1]);
        // A NUL (in a character code "#" NUL) would read as nothing written:
        // another control character, which glues the same way, stands for it.
        if (st.lastPut == 0) st.lastPut = 1;
        st.lastPutNumber = st.symbol == symIdent && st.symIsNumber;
        st.lastPutName = st.symbol != symOther;
        unsigned char head = static_cast<unsigned char>(text[0]);
        st.lastPutPiece = pieceHeads.member[head] && (head != '^' || length > 1);
        st.lastPutLoneCaret = st.symIsLoneCaret;
        // Only a piece of a string constant can end in a code: names are not walked.
        st.lastPutEndsInCode = st.lastPutPiece && endsInCharacterCode(text, length);
    }
}

} // namespace

void emitSymbol() {
    if (!st.outputOn) {
        st.prevSymbol = st.symbol;
        return;
    }
    const char* text = st.symIsLong ? longSymbolText.data() : st.symText + 1;
    int64_t length = st.symIsLong ? static_cast<int64_t>(longSymbolText.size()) : st.symLength;
    int g = 0;
    bool touching = st.symJoinsPrev && !st.freshLine;
    bool lineStart = st.freshLine;
    bool wrapped = breaksBefore(text, length, g, touching);
    int blanks = wrapped ? 0 : blanksOfGap(g);
    if (!touching) noteRunStart(length, blanks, lineStart || wrapped);
    if (wrapped)
        putChars(text, length);
    else
        putGapAndText(blanks, text, length);
    notePut(text, length);
}

void emitSymbolAsComment(int64_t firstCell) {
    if (!st.outputOn) {
        st.prevSymbol = st.symbol;
        return;
    }
    const char* text = st.symText + 1;
    int64_t length = st.symLength;
    int g = 0;
    putBlanks(breaksBefore(text, length, g, false) ? 0 : blanksOfGap(g));
    putCommentText(text, length, firstCell);
    st.runFirstCell = 0;
    notePut(text, length);
}

void setIndent(int16_t n) {
    st.indentLevel = n;
    int32_t limit = static_cast<int32_t>(st.rightMargin) - st.continuationIndent - 9;
    int32_t v = n;
    if (v < 0)
        v = 0;
    else if (v > limit)
        v = limit < 0 ? 0 : limit;
    st.indent = static_cast<int16_t>(v);
}

namespace {

// The symbols of a list from its "(" up to and including the first ")".
void emitThroughParenthesis() {
    do {
        emitSymbol();
        getSymbol();
    } while (st.symbol != symRParen);
    emitSymbol();
    getSymbol();
}

} // namespace

// paren list -> "(" symbols ")", aligned behind the "(" or on lines of its own
void emitParenList() {
    int8_t savedContinuation = st.continuationIndent;
    bool savedAligned = st.inAlignedList;
    if (st.alignColumn > 0) {
        st.continuationIndent =
            wrap8(static_cast<int32_t>(st.gapWidth) + st.column + 1 - st.indent - st.leftMargin);
        st.inAlignedList = true;
        emitThroughParenthesis();
    } else {
        st.continuationIndent = 1;
        setIndent(wrap16(st.indentLevel + st.indentStep));
        newLine();
        emitThroughParenthesis();
        setIndent(wrap16(st.indentLevel - st.indentStep));
    }
    st.continuationIndent = savedContinuation;
    st.inAlignedList = savedAligned;
}
