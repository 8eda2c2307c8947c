// The symbol scanner: cuts the characters of the reader into symbols. Blanks
// and line ends between symbols are dropped; comments go to the comment copy and
// never reach the caller.
#include <cstring>

#include "args/options.h"
#include "extended/extended.h"
#include "layout/layout.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

// What a symbol's first character makes of it.
enum StartKind : uint8_t {
    startSingle,      // a symbol of this one character
    startBlank,       // a blank between symbols (control characters count as blanks)
    startWord,        // a letter (and "_" where names may begin with it): a name or keyword
    startNumber,      // a digit, "#" or "$"
    startString,      // either quote
    startPunctuation, // a symbol of one or two characters, or a comment's opener
    startOperator,    // "*", "+", "/" or "@": an operator of one or two characters, or "//"
    startPrefixed,    // "%" or "&": a binary or octal number, "&" a name, or the character alone
    startCaret,       // "^": a pointer symbol or a control character of a string
};

// The start kind of every character, the blanks between symbols, and the
// characters inside a string of each quote.
struct ScannerSets {
    StartKind startKind[256];
    CharSet blanks, notSingleQuote, notDoubleQuote, nameChars, binary, octal;
    ScannerSets() {
        for (StartKind& k : startKind) k = startSingle;
        for (unsigned c = 0; c < 32; ++c) {
            startKind[c] = startBlank;
            blanks.add(static_cast<unsigned char>(c));
        }
        blanks.add(' ');
        startKind[static_cast<unsigned char>(' ')] = startBlank;
        for (unsigned c = 'A'; c <= 'Z'; ++c) startKind[c] = startKind[c + 32] = startWord;
        for (unsigned char c : std::string_view("0123456789#$")) startKind[c] = startNumber;
        for (unsigned char c : std::string_view("'\"")) startKind[c] = startString;
        for (unsigned char c : std::string_view("(-.:<>{")) startKind[c] = startPunctuation;
        for (unsigned char c : std::string_view("*+/@")) startKind[c] = startOperator;
        for (unsigned char c : std::string_view("%&")) startKind[c] = startPrefixed;
        startKind[static_cast<unsigned char>('^')] = startCaret;
        notSingleQuote.addRange(0, 255);
        notSingleQuote.member[static_cast<unsigned char>('\'')] = 0;
        notDoubleQuote.addRange(0, 255);
        notDoubleQuote.member[static_cast<unsigned char>('"')] = 0;
        // What continues a word for a compiler of the wider language, whatever
        // the dialect says.
        nameChars.addRange('A', 'Z');
        nameChars.addRange('a', 'z');
        nameChars.addRange('0', '9');
        nameChars.add('_');
        binary.addRange('0', '1');
        octal.addRange('0', '7');
    }
};
const ScannerSets sets;

void singleCharacter();

// Position of the next character of the symbol being scanned, from 1.
uint32_t textPos;

// What noteJoin needs to know of a symbol beyond its text, for the symbol
// just scanned and the one before it.
struct JoinFacts {
    bool macro;              // a macro's name,
    MacroText::End macroEnd; // ... whose text ends so
    bool pointer;            // a caret that points
    bool caretJoined;        // a name joined to such a caret (the two a control character)
    bool caretBeforeComment; // a caret alone that a comment's opener touches
};
JoinFacts scannedFacts{}, prevFacts{};

// An identifier or a number may grow beyond the 140 cells of symText: the
// whole word is then kept aside.
[[gnu::noinline]] void storeLongWordChar(unsigned char c) {
    if (textPos == nameCapacity + 1) longSymbolText.assign(st.symText + 1, nameCapacity);
    longSymbolText.push_back(static_cast<char>(c));
}

inline void storeWordChar(unsigned char c) {
    if (textPos <= nameCapacity)
        st.symText[textPos] = static_cast<char>(c);
    else
        storeLongWordChar(c);
    ++textPos;
}

// The characters of a run in the symbol's text; within the 140 cells one copy.
inline void storeWordText(const unsigned char* text, size_t n) {
    if (textPos + n <= nameCapacity + 1) {
        copyShort(st.symText + textPos, text, n);
        textPos += static_cast<uint32_t>(n);
        return;
    }
    for (size_t i = 0; i < n; ++i) storeWordChar(text[i]);
}

inline void takeWord() {
    storeWordChar(st.curChar);
    advance();
}

void endWord() {
    uint32_t length = textPos - 1;
    st.symIsLong = length > nameCapacity;
    st.symLength = static_cast<uint8_t>(length > nameCapacity ? nameCapacity : length);
}

// Upper case of eight ASCII bytes at once: the bytes of a word are letters,
// digits, "_" or blank padding, all below 128, so no byte carries into the next
// and the result is upperChar of each byte.
inline uint64_t upperAscii(uint64_t bytes) {
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t fromA = bytes + ones * (0x80 - 'a');     // high bit: byte >= 'a'
    uint64_t pastZ = bytes + ones * (0x80 - 'z' - 1); // high bit: byte > 'z'
    uint64_t small = (fromA ^ pastZ) & ones * 0x80;
    return bytes - (small >> 2);
}

// The first keyLength characters of a word: head holds cells 1 to 8, tail 9
// and 10.
struct WordKey {
    uint64_t head;
    uint16_t tail;
};

// The key cells of the word in symText, blanked after a shorter word (see
// scanWord), read at once.
WordKey keyCells() {
    WordKey cells;
    std::memcpy(&cells.head, st.symText + 1, sizeof cells.head);
    std::memcpy(&cells.tail, st.symText + 9, sizeof cells.tail);
    return cells;
}

bool sameKey(const char* entry, WordKey key) {
    WordKey other;
    std::memcpy(&other.head, entry, sizeof other.head);
    std::memcpy(&other.tail, entry + 8, sizeof other.tail);
    return other.head == key.head && other.tail == key.tail;
}

// The same entry as a search from entry 1 that ends at the sentinel, entry 40,
// which holds the key: the 39 keywords differ from each other, so the slot
// probe finds the one equal entry or none. Most names cannot be a keyword at
// all by their length and first letter, and the probe is left out for them.
void lookUpKeyword(uint32_t length) {
    WordKey cells = keyCells();
    WordKey key{upperAscii(cells.head), static_cast<uint16_t>(upperAscii(cells.tail))};
    char* sentinel = tables.keywordTable[keywordCount];
    std::memcpy(sentinel, &key.head, sizeof key.head);
    std::memcpy(sentinel + 8, &key.tail, sizeof key.tail);
    st.symbol = tables.keywordSymbol[keywordCount];
    uint32_t initials = tables.keywordInitials[length < keyLength ? length : keyLength];
    unsigned letter = static_cast<unsigned>(key.head & 0xFF) - unsigned{'A'};
    if (letter < 26 && ((initials >> letter) & 1u) == 0) return;
    unsigned h = keywordHash(sentinel);
    for (;;) {
        uint8_t candidate = tables.keywordSlot[h];
        if (candidate == 0) return;
        if (sameKey(tables.keywordTable[candidate], key)) {
            st.symbol = tables.keywordSymbol[candidate];
            return;
        }
        h = (h + 1) & 127u;
    }
}

// A name's characters in one pass over the buffer, as advanceWhile takes them:
// the current character, the next one and a run at sourcePos, the steps over
// them those of advancePlainRun. True when the whole name lay in the plain
// part of the line; false when the plain steps took only its first
// characters (the rest follows a line end or a control character) or, with
// nothing taken, when it might not fit the 140 cells: the caller's loop then
// takes the rest.
bool takePlainName() {
    const unsigned char* const p = sourcePos;
    const unsigned char* const end = sourceFastEnd;
    const CharSet& set = st.identChars;
    unsigned char next = st.nextChar;
    ptrdiff_t n = 1; // the plain steps, one for each character taken
    bool whole = true;
    if (set.has(next)) {
        const unsigned char* q = p;
        while (q < end && set.has(*q)) ++q;
        n = 2 + (q - p);
        // The step onto the character after the name must be plain too.
        if (end - q < 2) {
            n = end - p;
            whole = false;
        }
        if (n > nameCapacity) return false;
        if (n >= 2) {
            st.symText[2] = static_cast<char>(next);
            copyShort(st.symText + 3, p, static_cast<size_t>(n - 2));
        }
    }
    st.symText[1] = static_cast<char>(st.curChar);
    landPlainSteps(p, n);
    textPos = static_cast<uint32_t>(n) + 1;
    return whole;
}

// identifier -> letter { letter | digit | "_" }
void scanWord() {
    st.symIsNumber = false;
    textPos = 1;
    // The key cells are blanked first: the word's own characters then cover
    // as many of them as it has.
    std::memcpy(st.symText + 1, "          ", keyLength);
    // The first character ("_" where names may begin with it) is a name character too.
    if (!plainStep() || !takePlainName()) advanceWhile(st.identChars, storeWordText);
    endWord();
    lookUpKeyword(textPos - 1);
    lookUpScannedMacro();
    if (st.symbol != symIdent) return;
    if ((st.symLength == 6 || macrosKnown) && assertionsMayBeOn()) noteAssertionName();
    if (const MacroText* m = scannedMacro()) {
        scannedFacts.macro = true;
        scannedFacts.macroEnd = m->end;
    }
    if (runOptions.extended)
        lookUpWiderWord();
    else if (!widerWordSeen && widerWordPlaces.has(st.prevScanned) && !st.symIsLong &&
             mayBeWiderWord(st.symLength, st.symText[1], st.symText[2], st.symText[st.symLength]))
        noteWiderWord(); // for the hint after an early stop
}

// The digits of the number or character code being scanned: a pointer to one
// of the state's sets, not a copy of its 256 cells for every number.
const CharSet* numberDigits = &st.decimalDigits;

inline bool inDigitSet() {
    return numberDigits->has(st.curChar);
}

// A letter after a number's digits belongs to it only where it cannot be the
// start of a name that follows (42div, 1..BUFSIZE), or when an exponent's digit
// or sign comes next (1E5, 1.5D3, 2E-1).
bool suffixBelongs() {
    unsigned char next = st.nextChar;
    if (st.nextIsLineStart || numberDigits->has(next) || next == '+' || next == '-') return true;
    return !st.identChars.has(next);
}

// The characters of a "#" character code: a radix letter or "$" and its digits.
void takeCharacterCode() {
    takeWord();
    unsigned char r = st.curChar;
    if (r == 'H' || r == 'h' || r == '$')
        numberDigits = &st.hexDigits;
    else if (r == 'O' || r == 'o')
        numberDigits = &st.octalDigits;
    else if (r == 'B' || r == 'b')
        numberDigits = &st.binaryDigits;
    takeWord();
}

// The characters of a number, from the current one on.
void takeNumber() {
    numberDigits = &st.decimalDigits;
    if (st.curChar == '#') {
        takeCharacterCode();
    } else if (st.curChar == '$') {
        takeWord();
        numberDigits = &st.hexDigits;
    }
    // Whether the last two characters taken are a range's periods.
    bool endsInRange = false, endsInPeriod = false;
    while (inDigitSet() || st.curChar == '.') {
        bool period = st.curChar == '.';
        endsInRange = period && endsInPeriod;
        endsInPeriod = period;
        takeWord();
    }
    // After the periods of a range (1..E32SIZE) a letter always begins a name;
    // after a single period it is an exponent's (1.E5).
    unsigned char e = st.curChar;
    if ((e == 'B' || e == 'C' || e == 'D' || e == 'E' || e == 'b' || e == 'c' || e == 'd' ||
         e == 'e') &&
        !endsInRange && suffixBelongs()) {
        takeWord();
        if (inDigitSet() || st.curChar == '+' || st.curChar == '-') {
            takeWord();
            while (inDigitSet()) takeWord();
        }
    }
}

[[noreturn]] void stringTooLong() {
    static const char message[] = " *** String too long.";
    flushRing();
    resultLineEnd();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}

// A quoted piece: quote { character | quote quote } quote, with either quote
// character. A piece wider than the output line ends the run.
void takeQuoted() {
    unsigned char q = st.curChar;
    uint32_t start = textPos;
    const CharSet& inside = q == '\'' ? sets.notSingleQuote : sets.notDoubleQuote;
    st.textPending = true; // an unclosed string may run into the end of the source
    takeWord();
    for (;;) {
        advanceWhile(inside, storeWordText);
        takeWord();
        if (st.curChar != q) break;
        takeWord();
    }
    st.textPending = false;
    // The wider grammar writes a string of any width whole, past the margin.
    if (runOptions.extended) return;
    int32_t width = static_cast<int32_t>(st.rightMargin) - st.leftMargin + 1;
    if (static_cast<int64_t>(textPos - start) > width) stringTooLong();
}

// Right after a piece of a string constant, "^" and any character but a blank
// are the next piece, whatever follows ("'a'^end" is "'a'^e" and ND to a
// compiler).
bool pieceCharacterFollows() {
    unsigned char c = st.nextChar;
    return !(st.nextIsLineStart || c == ' ' || c == '\t');
}

// "^" and one character make a control character where a name cannot follow
// the character; otherwise "^" is a symbol of its own. A character that no
// name can begin always makes one ("^^then" is "^^" and THEN to a compiler).
bool controlCharacterFollows() {
    if (!pieceCharacterFollows()) return false;
    unsigned char c = st.nextChar;
    if (!sets.nameChars.has(c)) return true;
    return !sets.nameChars.has(static_cast<unsigned char>(peekAfterNext()));
}

// After a name, ")", "]" or "^" a caret points; elsewhere it may begin a control character.
bool caretPoints() {
    uint8_t p = st.prevScanned;
    if (p == symIdent) return !st.prevScannedNumber;
    return p == symRParen || p == symRBracket || (p == symOther && st.prevScannedLast == '^');
}

// The pieces that touch the first one: quoted strings, "#" codes and control
// characters, all one string constant.
void takeStringPieces() {
    for (;;) {
        unsigned char c = st.curChar;
        if (c == '\'' || c == '"') {
            takeQuoted();
        } else if (c == '#') {
            takeNumber();
        } else if (c == '^' && pieceCharacterFollows()) {
            takeWord();
            takeWord();
        } else {
            return;
        }
    }
}

// number -> digits [. digits] [exponent] | "$" hex | "#" [radix] digits, and
// the pieces of a string constant that touch a "#" code
void scanNumber() {
    st.symIsNumber = true;
    textPos = 1;
    bool characterCode = st.curChar == '#';
    takeNumber();
    if (characterCode) takeStringPieces();
    endWord();
    st.symbol = symIdent;
}

// string constant -> quoted string { quoted string | "#" code | "^" character }
void scanString() {
    textPos = 1;
    takeStringPieces();
    endWord();
    st.symbol = symOther;
}

// Whether the characters after the current one open a comment.
bool commentOpensNext() {
    unsigned char c = st.nextChar;
    if (st.nextIsLineStart) return false;
    if (c == '{') return true;
    if (c != '(' && c != '/') return false;
    int after = peekAfterNext();
    return (c == '(' && after == '*') || (c == '/' && after == '/');
}

// "^": a control character, with the pieces that touch it, or the caret alone.
void scanCaret() {
    if (caretPoints()) {
        scannedFacts.pointer = true;
        return singleCharacter();
    }
    // In a type a compiler takes any caret for a pointer's, and a comment that
    // touches it for a comment ("^{$ifdef X}TA{$else}TB{$endif}"); elsewhere
    // it would read the caret and the opener's first character as a control
    // character. The comment is kept touching the caret, so that both
    // readings find the same bytes.
    if (commentOpensNext()) {
        st.symIsLoneCaret = true;
        scannedFacts.caretBeforeComment = true;
        return singleCharacter();
    }
    if (!controlCharacterFollows()) {
        st.symIsLoneCaret = true;
        return singleCharacter();
    }
    textPos = 1;
    takeWord();
    takeWord();
    takeStringPieces();
    endWord();
    st.symbol = symOther;
}

// "%" binary digits, "&" octal digits, "&" name (a keyword used as a name), or
// the character alone.
void scanPrefixed() {
    bool binary = st.curChar == '%';
    unsigned char next = st.nextChar;
    bool number = binary ? sets.binary.has(next) : sets.octal.has(next);
    bool name =
        !binary && !number && (sets.startKind[next] == startWord || (next == '_' && hasFeature(5)));
    if (!number && !name) return singleCharacter();
    textPos = 1;
    takeWord();
    st.symIsNumber = number;
    const CharSet& run = !number ? st.identChars : binary ? sets.binary : sets.octal;
    advanceWhile(run, storeWordText);
    endWord();
    if (!number && st.symLength == 7 && assertionsMayBeOn()) noteAssertionName(2);
    if (!number && st.symLength < keyLength)
        std::memset(st.symText + 1 + st.symLength, ' ', keyLength - st.symLength);
    st.symbol = symIdent;
}

// Compressed output drops comments, except what a compiler reads in a "{"
// or "(*" comment: a compiler directive is copied, and the others are
// passed by passCompressedComment, which keeps those that hold an opener.
void handOverComment(int form) {
    if (st.layoutOn || (form <= 1 && st.curChar == '$'))
        copyComment(form);
    else if (form <= 1 || form == 4)
        passCompressedComment(form);
    else
        skipComment(form);
}

void singleCharacter() {
    st.symText[1] = static_cast<char>(st.curChar);
    st.symLength = 1;
    st.symbol = tables.charClass[st.curChar];
    advance();
}

// The second character of a symbol of two, when it is `second`: the symbol
// is then `code`.
inline void pairWith(unsigned char second, uint8_t code) {
    if (st.curChar != second) return;
    st.symText[2] = static_cast<char>(second);
    st.symLength = 2;
    st.symbol = code;
    advance();
}

// The symbols that begin with one of the start set's punctuation characters;
// returns false when a comment was handed over and scanning goes on.
bool scanPunctuation() {
    switch (st.curChar) {
    case '(':
        singleCharacter();
        pairWith('*', symComment);
        if (st.symbol == symComment) return handOverComment(1), false;
        pairWith('.', symLBracket);
        return true;
    case '-':
        singleCharacter();
        pairWith('-', symComment);
        if (st.symbol == symComment) return handOverComment(3), false;
        pairWith('=', symOther);
        return true;
    case '{':
        st.symText[1] = '{';
        st.symLength = 1;
        st.symbol = symComment;
        advance();
        handOverComment(0);
        return false;
    case '<':
        singleCharacter();
        pairWith('*', symComment);
        if (st.symbol == symComment) return handOverComment(2), false;
        pairWith('=', symOther);
        if (st.symbol != symOther) pairWith('>', symOther);
        if (st.symbol != symOther) pairWith('<', symOther);
        return true;
    case '>':
        singleCharacter();
        pairWith('=', symOther);
        if (st.symbol != symOther) pairWith('>', symOther);
        if (st.symbol != symOther) pairWith('<', symOther);
        return true;
    case ':':
        singleCharacter();
        pairWith('=', symOther);
        return true;
    default: // '.'
        if (st.prevSymbol == symEnd) {
            // The period after END: one period, consumed like any other.
            st.symbol = symPeriod;
            st.symText[1] = '.';
            st.symLength = 1;
            advance();
            return true;
        }
        singleCharacter();
        pairWith('.', symRange);
        if (st.symbol != symRange) pairWith(')', symRBracket);
        return true;
    }
}

// "*", "+", "/", "@" alone, or the operators "**" "*=" "+=" "/=" "@@"; "//"
// opens a comment that ends at the line end. Returns false when a comment was
// handed over and scanning goes on.
bool scanOperator() {
    unsigned char first = st.curChar;
    singleCharacter();
    unsigned char c = st.curChar;
    if (first == '/' && c == '/') {
        st.symText[2] = '/';
        st.symLength = 2;
        st.symbol = symComment;
        advance();
        handOverComment(4);
        return false;
    }
    bool pair = c == '=' ? first != '@' : c == first && (first == '*' || first == '@');
    if (pair) {
        st.symText[2] = static_cast<char>(c);
        st.symLength = 2;
        st.symbol = symOther;
        advance();
    }
    return true;
}

// The last character of the symbol just scanned, before the next one replaces it.
unsigned char lastScannedChar() {
    if (st.symIsLong && !longSymbolText.empty())
        return static_cast<unsigned char>(longSymbolText.back());
    return st.symLength > 0 ? static_cast<unsigned char>(st.symText[st.symLength]) : 0;
}

// The symbol just scanned is a string constant, or a "#" code that begins one.
bool beginsStringPiece() {
    unsigned char first = static_cast<unsigned char>(st.symText[1]);
    if (first == '\'' || first == '"') return st.symbol == symOther;
    if (first == '#') return st.symbol == symIdent && st.symIsNumber;
    return first == '^' && st.symbol == symOther && st.symLength > 1;
}

// Two symbols that touch in the source and that a compiler of the wider
// language reads across must stay touching: characters of a word on both
// sides (a_b where "_" is no name character here, #herwise, #B050), except a
// number's last digit before a name's first letter (12AB is two words there
// too); a number's period before ")" or "." (2.) is 2 and ".)"); and periods
// that touch periods (the "..." of a variadic parameter list is one symbol
// there, not a range and a period); and a star before a closing parenthesis,
// which no program has outside a comment: a compiler that nests comments
// reads "*)" there as the closer of the comment around it. A name that
// touches a string constant after it (ESC'[0m') compiles only as a macro
// that the compiler reads into the constant ({$define ESC := #27}): apart,
// the two would be a name and a string. A macro's name stays touching a
// symbol that its text would glue to (macros.cpp). A caret taken for a
// pointer's that touches a name after it ("p^x" is no Pascal, unlike
// "p^and") is a control character to a compiler that sees another symbol
// before it than this scanner does (one in a branch that conditional
// compilation leaves out, "{$ELSE} ^M"); so is what touches that pair and
// continues a string constant ("^M^J", "^M'a'").
void noteJoin(bool touching) {
    if (!touching || st.symLength == 0) return;
    unsigned char last = st.prevScannedLast;
    unsigned char first = static_cast<unsigned char>(st.symText[1]);
    if (prevFacts.macro && macroTextGlues(prevFacts.macroEnd, first)) {
        st.symJoinsPrev = true;
        return;
    }
    bool digitThenName = last >= '0' && last <= '9' && !(first >= '0' && first <= '9');
    if (sets.nameChars.has(last) && sets.nameChars.has(first))
        st.symJoinsPrev = !(st.prevScannedNumber && digitThenName);
    else if (st.prevScannedNumber && last == '.')
        st.symJoinsPrev = first == ')' || first == '.';
    else if (last == '.' && first == '.')
        st.symJoinsPrev = true;
    else if (last == '*' && first == ')')
        st.symJoinsPrev = true;
    else if (st.prevScanned == symIdent && !st.prevScannedNumber && beginsStringPiece())
        st.symJoinsPrev = true;
    else if (prevFacts.pointer && st.symbol == symIdent)
        st.symJoinsPrev = scannedFacts.caretJoined = true;
    else if (prevFacts.caretJoined &&
             (first == '^' || first == '\'' || first == '"' || first == '#'))
        st.symJoinsPrev = true;
}

// A name that the source defined as "//" opens a comment to the line end:
// true when it was handed over as one.
bool commentMacroHandedOver() {
    noteBlockCommentMacro();
    if (!isCommentMacro()) return false;
    st.symbol = symComment;
    handOverComment(4);
    return true;
}

} // namespace

void getSymbol() {
    st.prevScannedLast = lastScannedChar();
    prevFacts = scannedFacts;
    scannedFacts = JoinFacts{};
    st.prevScannedNumber = st.symbol == symIdent && st.symIsNumber;
    st.prevScanned = st.symbol;
    st.symIsLong = false;
    st.symJoinsPrev = false;
    st.symIsLoneCaret = false;
    bool touching = true;
    for (;;) {
        StartKind kind = sets.startKind[st.curChar];
        if (kind == startBlank) {
            advanceWhile(sets.blanks, [](const unsigned char*, size_t) {});
            touching = false;
            continue;
        }
        st.symLine = st.curCharLine;
        // Only the comment right after a caret that it touches joins it (see scanCaret).
        st.symJoinsPrev = touching && prevFacts.caretBeforeComment;
        switch (kind) {
        case startWord:
            scanWord();
            if (commentMacroHandedOver()) {
                touching = false;
                continue;
            }
            break;
        case startNumber:
            scanNumber();
            break;
        case startString:
            scanString();
            break;
        case startCaret:
            scanCaret();
            break;
        case startPrefixed:
            scanPrefixed();
            break;
        case startOperator:
            if (!scanOperator()) {
                touching = false;
                continue;
            }
            break;
        case startPunctuation:
            if (!scanPunctuation()) {
                touching = false;
                continue;
            }
            break;
        default:
            // Where "_" belongs to names, it may also begin one.
            if (st.curChar != '_' || !hasFeature(5)) {
                singleCharacter();
                break;
            }
            scanWord();
            if (commentMacroHandedOver()) {
                touching = false;
                continue;
            }
            break;
        }
        noteJoin(touching);
        return;
    }
}

void saveSlice(int16_t start, char* slot) {
    if (start < 1 || start + keyLength - 1 > nameCapacity) return;
    std::memcpy(slot, st.symText + start, keyLength);
}

void restoreSlice(const char* slot, int16_t start) {
    if (start < 1 || start + keyLength - 1 > nameCapacity) return;
    std::memcpy(st.symText + start, slot, keyLength);
}
