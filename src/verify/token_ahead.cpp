// The token check's tokenizer where a byte must be read ahead: each state here
// takes one byte (or the end of the stream) and decides, putting out what the
// bytes read so far turned out to be.
#include <string_view>

#include "verify/token_scan.h"

namespace {

// Reserved words, each between blanks, after which a caret begins a control
// character ("of ^M"), as after any symbol. NIL and OPERATOR are missing on
// purpose: a caret after them is one, as after a name. Words reserved only in
// some compiler modes are here too: there, reading "^M" as one token can only
// make the check stricter.
constexpr std::string_view reservedWords =
    " and array as asm begin bitpacked case class const constructor cppclass destructor "
    "dispinterface div do downto else end except exports file finalization finally for "
    "function generic goto if implementation in inherited initialization inline interface is "
    "label library mod not objccategory objcclass objcprotocol object of on or otherwise out "
    "packed procedure program property raise record repeat resourcestring set shl shr "
    "specialize string then threadvar to try type unit until uses var while with xor ";

// The reserved words by length, each as two words of its bytes (the first
// lowest, zero past its end), so that the test is a few compares: at most
// sixteen words share a length.
constexpr size_t longestReserved = 14;
constexpr size_t mostOfOneLength = 16;
struct ReservedTable {
    uint64_t words[longestReserved + 1][mostOfOneLength][2];
    uint8_t count[longestReserved + 1];
};
constexpr ReservedTable buildReservedTable() {
    ReservedTable r{};
    size_t start = 1;
    for (size_t i = 1; i < reservedWords.size(); ++i) {
        if (reservedWords[i] != ' ') continue;
        size_t n = i - start;
        uint64_t* w = r.words[n][r.count[n]++];
        for (size_t k = 0; k < n; ++k)
            w[k >> 3] |= static_cast<uint64_t>(static_cast<uint8_t>(reservedWords[start + k]))
                         << (8 * (k & 7));
        start = i + 1;
    }
    return r;
}
constexpr ReservedTable reservedTable = buildReservedTable();

// The 0x20 bit of each of the first n bytes of a word (n at most 8), which
// makes the letters among them lower case.
constexpr uint64_t lowerCaseBits(size_t n) {
    return n >= 8 ? byteOnes * 0x20 : (byteOnes * 0x20) & ((uint64_t{1} << (8 * n)) - 1);
}

// A name's bytes with bit 5 set are a reserved word's only when they are its
// letters in either case: no byte of a name becomes a letter that way.
bool lastIdentifierIsReserved(const TokenScan& s) {
    size_t n = s.identLength;
    if (n == 0 || n > longestReserved) return false;
    uint64_t first = s.identWords[0] | lowerCaseBits(n);
    uint64_t second = n > 8 ? s.identWords[1] | lowerCaseBits(n - 8) : 0;
    const auto& words = reservedTable.words[n];
    for (uint8_t i = 0; i < reservedTable.count[n]; ++i)
        if (words[i][0] == first && words[i][1] == second) return true;
    return false;
}

// The words that stand after a value, never after a pointer type's caret:
// "^" and whitespace before one of them ("if c = ^ then") is a control
// character. Before any other name, a reserved word too ("^ string"), the
// caret is a pointer's.
bool lastIdentifierFollowsAValue(const TokenScan& s) {
    static constexpr std::string_view words[] = {
        "then", "do",  "of",  "and", "or",     "xor",   "div",    "mod",     "in", "to",
        "else", "end", "shl", "shr", "downto", "until", "except", "finally", "is", "as"};
    size_t n = s.identLength;
    if (n < 2 || n > 7) return false;
    uint64_t folded = s.identWords[0] | lowerCaseBits(n);
    for (std::string_view w : words) {
        if (w.size() != n) continue;
        uint64_t v = 0;
        for (size_t k = 0; k < n; ++k)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(w[k])) << (8 * k);
        if (v == folded) return true;
    }
    return false;
}

const uint8_t caretText[] = {'^'};
const uint8_t hashSign[] = {'#'};
const uint8_t bomBytes[] = {0xEF, 0xBB, 0xBF};

bool isDecimal(int c) {
    return c >= '0' && c <= '9';
}
bool inDigitSet(int c, uint8_t set) {
    return c >= 0 && (digitSets(static_cast<uint8_t>(c)) & set);
}
bool isNameChar(int c) {
    return c >= 0 && isIdentifierChar(static_cast<uint8_t>(c));
}
bool isLetterOrUnderscore(int c) {
    return c >= 0 && charClass(static_cast<uint8_t>(c)) == classLetter;
}

uint8_t radixDigits(uint8_t radix) {
    return radix == '$' ? digitHex : radix == '%' ? digitBinary : digitOctal;
}

// Begins a name or a number at offset at with its first byte c, read ahead.
void beginWordAt(TokenScan& s, uint8_t c, int64_t at) {
    beginToken(s, at);
    hashByte(s.hash, c);
    if (isDecimal(c)) {
        s.digitSet = digitDecimal;
        s.state = inDigits;
        return;
    }
    beginIdentifier(s);
    keepIdentifierBytes(s, &c, &c + 1);
    s.state = inIdentifier;
}

// A string run ends before a "#" or "^" that turned out not to continue it:
// the run (when it has pieces) goes out, then the "#" or caret.
void endRunBefore(TokenScan& s, TokenQueue& out, const uint8_t* symbol) {
    if (s.inRun) putToken(s, out, tokenString);
    putSymbol(s, out, symbol, 1, s.heldOffset);
}

// The bytes of a byte order mark matched so far were text after all.
void replayBom(TokenScan& s, TokenQueue& out) {
    for (uint8_t i = 0; i < s.bomMatched; ++i) putSymbol(s, out, &bomBytes[i], 1, i);
    s.state = inIdle;
}

bool stepBom(TokenScan& s, TokenQueue& out, int c, int64_t at) {
    if (at == s.bomMatched && c == bomBytes[s.bomMatched]) {
        if (++s.bomMatched == 3) s.state = inIdle;
        return true;
    }
    replayBom(s, out);
    return false;
}

// number -> digits [ "." digits ] [ ("E"|"e") [sign] digits ]: after "1.",
// "." makes "1" and "..", ")" makes "1" and ".)", anything but a digit "1" and ".".
bool stepDigitsDot(TokenScan& s, TokenQueue& out, int c) {
    if (isDecimal(c)) {
        hashByte(s.hash, '.');
        s.state = inFraction;
        return false;
    }
    putToken(s, out, tokenNumber);
    const uint8_t text[2] = {'.', static_cast<uint8_t>(c)};
    bool pair = c == '.' || c == ')';
    putSymbol(s, out, text, pair ? 2 : 1, s.heldOffset);
    return pair;
}

bool stepExponent(TokenScan& s, TokenQueue& out, int c) {
    if (isDecimal(c)) {
        hashByte(s.hash, s.held);
        s.state = inExponentDigits;
        return false;
    }
    if (c == '+' || c == '-') {
        s.heldSecond = static_cast<uint8_t>(c);
        s.state = inExponentSign;
        return true;
    }
    putToken(s, out, tokenNumber);
    beginWordAt(s, s.held, s.heldOffset); // the letter begins a name
    return false;
}

bool stepExponentSign(TokenScan& s, TokenQueue& out, int c) {
    if (isDecimal(c)) {
        hashByte(s.hash, s.held);
        hashByte(s.hash, s.heldSecond);
        s.state = inExponentDigits;
        return false;
    }
    putToken(s, out, tokenNumber);
    beginWordAt(s, s.held, s.heldOffset);
    putIdentifier(s, out);
    beginToken(s, s.heldOffset + 1); // the sign, which may pair with c ("+=")
    s.held = s.heldSecond;
    s.state = inSymbolFirst;
    return false;
}

// "$" hex digits, "%" binary digits, "&" octal digits; "&" and a letter is a
// name ("&begin"); otherwise the symbol alone.
bool stepRadixStart(TokenScan& s, TokenQueue& out, int c) {
    if (inDigitSet(c, radixDigits(s.held))) {
        hashByte(s.hash, s.held);
        s.digitSet = radixDigits(s.held);
        s.state = inRadixDigits;
    } else if (s.held == '&' && isLetterOrUnderscore(c)) {
        hashByte(s.hash, '&');
        beginIdentifier(s);
        keepIdentifierBytes(s, &s.held, &s.held + 1);
        s.state = inIdentifier;
    } else {
        putSymbol(s, out, &s.held, 1, s.tokenStart);
    }
    return false;
}

// After a piece of a string run: another piece continues it.
bool stepRunNext(TokenScan& s, TokenQueue& out, int c, int64_t at) {
    s.inRun = true;
    if (c == '\'') {
        hashByte(s.hash, '\'');
        s.kept = s.hash;
        s.state = inQuoted;
        return true;
    }
    if (c == '#' || c == '^') {
        s.heldOffset = at;
        s.state = c == '#' ? inCodeStart : inControlNext;
        return true;
    }
    putToken(s, out, tokenString);
    return false;
}

// code -> "#" digits | "#$" hex digits | "#&" octal digits | "#%" binary digits
bool stepCodeStart(TokenScan& s, TokenQueue& out, int c) {
    if (isDecimal(c)) {
        hashByte(s.hash, '#');
        s.digitSet = digitDecimal;
        s.state = inCodeDigits;
        return false;
    }
    if (c == '$' || c == '&' || c == '%') {
        s.held = static_cast<uint8_t>(c);
        s.state = inCodeRadix;
        return true;
    }
    endRunBefore(s, out, hashSign);
    return false;
}

bool stepCodeRadix(TokenScan& s, TokenQueue& out, int c) {
    if (inDigitSet(c, radixDigits(s.held))) {
        hashByte(s.hash, '#');
        hashByte(s.hash, s.held);
        s.digitSet = radixDigits(s.held);
        s.state = inCodeDigits;
        return false;
    }
    endRunBefore(s, out, hashSign);
    beginToken(s, s.heldOffset + 1); // "$", "&" or "%" on its own
    s.state = inRadixStart;
    return false;
}

// A control character's byte c, taken: the caret and c go into the run's hash.
// The compiler takes any byte after such a caret, a blank or a line end too
// ("^" and a line end is ^J), so a caret whose byte the formatter turns into
// another blank or breaks a line after stays apart from what it was.
void takeControlByte(TokenScan& s, int c) {
    if (c == '\n' || c == '\r') ++s.line; // an LF right after this CR counts as none
    hashByte(s.hash, '^');
    hashByte(s.hash, static_cast<uint8_t>(c));
    s.state = inRunNext;
}

// "^" and the byte after it inside a run; at the end of the text the caret
// stands alone.
bool stepControlNext(TokenScan& s, TokenQueue& out, int c) {
    if (c < 0 || c == 26) {
        endRunBefore(s, out, caretText);
        return false;
    }
    takeControlByte(s, c);
    return true;
}

bool isWhitespace(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// "^" after a symbol or a reserved word: a caret at the end, before two name
// characters ("^Integer") or before whitespace and a name ("^ Integer", as a
// pointer type is laid out); otherwise it and the byte after it are a control
// character that begins a string run ("^M", and "^" before a blank or a line
// end, which the compiler takes as the character too).
bool stepCaretStart(TokenScan& s, TokenQueue& out, int c) {
    if (c < 0 || c == 26) {
        putSymbol(s, out, caretText, 1, s.tokenStart);
        return false;
    }
    if (isWhitespace(c)) {
        s.held = static_cast<uint8_t>(c);
        s.heldSecond = 0;
        s.state = inCaretBlank;
        return false; // read again there, which counts a line end
    }
    if (c < ' ') {
        takeControlByte(s, c);
        return true;
    }
    if (isNameChar(c)) {
        s.held = static_cast<uint8_t>(c);
        s.state = inCaretOne;
        return true;
    }
    hashByte(s.hash, '^');
    hashByte(s.hash, static_cast<uint8_t>(c));
    s.state = inRunNext;
    return true;
}

bool stepCaretOne(TokenScan& s, TokenQueue& out, int c) {
    if (isNameChar(c)) {
        putSymbol(s, out, caretText, 1, s.tokenStart);
        beginWordAt(s, s.held, s.tokenStart + 1);
        return false;
    }
    hashByte(s.hash, '^');
    hashByte(s.hash, s.held);
    s.state = inRunNext;
    return false;
}

void putControlBlank(TokenScan& s, TokenQueue& out) {
    hashByte(s.hash, '^');
    hashByte(s.hash, s.held);
    putToken(s, out, tokenString);
}

// After "^" and whitespace: more whitespace is passed; a name makes the caret a
// pointer's; anything else makes the caret and the first whitespace byte a
// control character of its own.
bool stepCaretBlank(TokenScan& s, TokenQueue& out, int c, int64_t at) {
    if (isWhitespace(c)) {
        // A line end counts once: an LF right after a CR is its second byte.
        if (c == '\r' || (c == '\n' && s.heldSecond != '\r')) ++s.line;
        s.heldSecond = static_cast<uint8_t>(c); // the whitespace byte before the next
        return true;
    }
    if (c >= 0 && isNameChar(c) && !isDecimal(c)) {
        // The name tells: a word that follows a value ("if c = ^ then") leaves
        // the caret a control character, any other name ("^ Integer",
        // "^ string") makes it a pointer's.
        s.heldOffset = s.tokenStart;
        s.caretBeforeName = true;
        beginWordAt(s, static_cast<uint8_t>(c), at);
        return true;
    }
    putControlBlank(s, out);
    return false;
}

bool stepQuoteEnd(TokenScan& s, TokenQueue& out, int c) {
    uint8_t quote = s.state == inQuoteEnd ? '\'' : '"';
    if (c == quote) { // a doubled quote: one quote in the text
        hashByte(s.hash, quote);
        s.kept = s.hash;
        s.state = quote == '\'' ? inQuoted : inDoubleQuoted;
        return true;
    }
    if (quote == '\'') {
        s.state = inRunNext;
        return false;
    }
    putToken(s, out, tokenString);
    return false;
}

bool stepSymbolFirst(TokenScan& s, TokenQueue& out, int c) {
    return symbolSecond(s, out, s.held, c);
}

bool stepDotDot(TokenScan& s, TokenQueue& out, int c) {
    const uint8_t dots[] = {'.', '.', '.'};
    putSymbol(s, out, dots, c == '.' ? 3 : 2, s.tokenStart);
    return c == '.';
}

// A "*" inside (*...*) or <*...*>: the closer's second byte ends the comment.
bool stepCommentStar(TokenScan& s, TokenQueue& out, int c) {
    bool paren = s.state == inParenStar;
    if (c == (paren ? ')' : '>')) {
        hashByte(s.hash, static_cast<uint8_t>(c));
        putComment(s, out);
        return true;
    }
    if (c == '*') {
        hashByte(s.hash, '*');
        return true;
    }
    s.state = paren ? inParen : inAngle;
    return false;
}

} // namespace

void putCaretBeforeName(TokenScan& s, TokenQueue& out) {
    s.caretBeforeName = false;
    if (!lastIdentifierFollowsAValue(s)) {
        pushToken(out, symbolHashes.of[caretText[0]], s.heldOffset, s.line, tokenSymbol);
        return;
    }
    const uint8_t control[] = {'^', s.held}; // as putControlBlank hashes it
    pushToken(out, hashShort(control, 2, tokenString), s.heldOffset, s.line, tokenString);
}

void beginCaret(TokenScan& s, TokenQueue& out) {
    uint8_t prev = s.prevKind & ~prevCommented;
    bool caret = prev == prevCloser || (prev == prevIdentifier && !lastIdentifierIsReserved(s));
    if (caret) {
        putSymbol(s, out, caretText, 1, s.tokenStart);
        return;
    }
    s.inRun = false;
    s.state = inCaretStart;
}

bool stepAhead(TokenScan& s, TokenQueue& out, int c, int64_t at) {
    switch (s.state) {
    case inBom:
        return stepBom(s, out, c, at);
    case inDigitsDot:
        return stepDigitsDot(s, out, c);
    case inExponent:
        return stepExponent(s, out, c);
    case inExponentSign:
        return stepExponentSign(s, out, c);
    case inRadixStart:
        return stepRadixStart(s, out, c);
    case inQuoteEnd:
    case inDoubleQuoteEnd:
        return stepQuoteEnd(s, out, c);
    case inRunNext:
        return stepRunNext(s, out, c, at);
    case inCodeStart:
        return stepCodeStart(s, out, c);
    case inCodeRadix:
        return stepCodeRadix(s, out, c);
    case inControlNext:
        return stepControlNext(s, out, c);
    case inCaretStart:
        return stepCaretStart(s, out, c);
    case inCaretOne:
        return stepCaretOne(s, out, c);
    case inCaretBlank:
        return stepCaretBlank(s, out, c, at);
    case inSymbolFirst:
        return stepSymbolFirst(s, out, c);
    case inDotDot:
        return stepDotDot(s, out, c);
    case inParenStar:
    case inAngleStar:
        return stepCommentStar(s, out, c);
    default:
        s.state = inIdle;
        return false;
    }
}
