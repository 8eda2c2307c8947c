// The symbol scanner: cuts the characters of the reader into symbols. Blanks
// and line ends between symbols are dropped; comments go to the comment copy and
// never reach the caller.
#include <cstring>

#include "layout/layout.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

// Characters that can begin a symbol of more than one kind or length, the
// blanks between symbols, and the characters inside a string of each quote.
struct ScannerSets {
    CharSet start, blanks, notSingleQuote, notDoubleQuote;
    ScannerSets() {
        for (char c : std::string_view(" \"#$'(-.:<>{")) start.add(static_cast<unsigned char>(c));
        start.addRange('0', '9');
        start.addRange('A', 'Z');
        start.addRange('a', 'z');
        blanks.add(' ');
        blanks.add('\t');
        notSingleQuote.addRange(0, 255);
        notSingleQuote.member[static_cast<unsigned char>('\'')] = 0;
        notDoubleQuote.addRange(0, 255);
        notDoubleQuote.member[static_cast<unsigned char>('"')] = 0;
    }
};
const ScannerSets sets;

// Position of the next character of the symbol being scanned, from 1.
uint32_t textPos;

inline bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
inline bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// An identifier or a number may grow beyond the 140 cells of symText: the
// whole word is then kept aside.
[[gnu::noinline]] void storeLongWordChar(unsigned char c) {
    if (textPos == nameCapacity + 1) longSymbolText.assign(st.symText + 1, nameCapacity);
    longSymbolText.push_back(static_cast<char>(c));
}

inline void storeWordChar(unsigned char c) {
    if (textPos <= nameCapacity) st.symText[textPos] = static_cast<char>(c);
    else storeLongWordChar(c);
    ++textPos;
}

inline void takeWord() {
    storeWordChar(st.curChar);
    advance();
}

// A string keeps only its first 140 characters; its length is counted in full.
inline void storeStringChar(unsigned char c) {
    if (textPos <= nameCapacity) st.symText[textPos] = static_cast<char>(c);
    ++textPos;
}

inline void takeString() {
    storeStringChar(st.curChar);
    advance();
}

void endWord() {
    uint32_t length = textPos - 1;
    st.symIsLong = length > nameCapacity;
    st.symLength = static_cast<uint8_t>(length > nameCapacity ? nameCapacity : length);
}

void lookUpKeyword() {
    char* key = tables.keywordTable[keywordCount];
    for (int i = 0; i < keyLength; ++i)
        key[i] = static_cast<char>(upperChar(static_cast<unsigned char>(st.symText[i + 1])));
    // The same entry as a search from entry 1 that ends at the sentinel, entry
    // 40, which holds the key: the 39 keywords differ from each other, so the
    // slot probe finds the one equal entry or none.
    unsigned h = keywordHash(key);
    int entry = keywordCount;
    for (;;) {
        uint8_t candidate = tables.keywordSlot[h];
        if (candidate == 0) break;
        if (std::memcmp(tables.keywordTable[candidate], key, keyLength) == 0) {
            entry = candidate;
            break;
        }
        h = (h + 1) & 127u;
    }
    st.symbol = tables.keywordSymbol[entry];
}

// identifier -> letter { letter | digit | "_" }
void scanWord() {
    st.symIsNumber = false;
    textPos = 1;
    takeWord();
    advanceWhile(st.identChars, [](unsigned char c) { storeWordChar(c); });
    endWord();
    for (int i = st.symLength + 1; i <= keyLength; ++i) st.symText[i] = ' ';
    lookUpKeyword();
}

inline bool inDigitSet() { return st.digitSet.has(st.curChar); }

// number -> digits [. digits] [exponent] | "$" hex | "#" [radix] digits
void scanNumber() {
    st.symIsNumber = true;
    st.digitSet = st.decimalDigits;
    textPos = 1;
    if (st.curChar == '#') {
        takeWord();
        unsigned char r = st.curChar;
        if (r == 'H' || r == 'h') st.digitSet = st.hexDigits;
        else if (r == 'O' || r == 'o') st.digitSet = st.octalDigits;
        else if (r == 'B' || r == 'b') st.digitSet = st.binaryDigits;
        takeWord();
    } else if (st.curChar == '$') {
        takeWord();
        st.digitSet = st.hexDigits;
    }
    while (inDigitSet() || st.curChar == '.') takeWord();
    unsigned char e = st.curChar;
    if (e == 'B' || e == 'C' || e == 'D' || e == 'E' || e == 'b' || e == 'c' || e == 'd' ||
        e == 'e') {
        takeWord();
        if (inDigitSet() || st.curChar == '+' || st.curChar == '-') {
            takeWord();
            while (inDigitSet()) takeWord();
        }
    }
    endWord();
    st.symbol = symIdent;
}

[[noreturn]] void stringTooLong() {
    static const char message[] = " *** String too long.";
    flushRing();
    resultLineEnd();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}

// string -> quote { character | quote quote } quote, with either quote character
void scanString() {
    unsigned char q = st.curChar;
    textPos = 1;
    const CharSet& inside = q == '\'' ? sets.notSingleQuote : sets.notDoubleQuote;
    takeString();
    for (;;) {
        advanceWhile(inside, [](unsigned char c) { storeStringChar(c); });
        takeString();
        if (st.curChar != q) break;
        takeString();
    }
    uint32_t length = textPos - 1;
    st.symLength = static_cast<uint8_t>(length > nameCapacity ? nameCapacity : length);
    st.symbol = symOther;
    int32_t width = static_cast<int32_t>(st.rightMargin) - st.leftMargin + 1;
    if (static_cast<int64_t>(length) > width) stringTooLong();
}

void handOverComment(int form) {
    if (st.layoutOn) copyComment(form);
    else skipComment(form);
}

void singleCharacter() {
    st.symText[1] = static_cast<char>(st.curChar);
    st.symLength = 1;
    st.symbol = tables.charClass[st.curChar];
    advance();
}

// The symbols that begin with one of the start set's punctuation characters;
// returns false when a comment was handed over and scanning goes on.
bool scanPunctuation() {
    switch (st.curChar) {
    case '(':
        pairSymbol('*', symComment, true);
        if (st.symbol == symComment) return handOverComment(1), false;
        pairSymbol('.', symLBracket, false);
        return true;
    case '-':
        pairSymbol('-', symComment, true);
        if (st.symbol == symComment) return handOverComment(3), false;
        return true;
    case '{':
        st.symText[1] = '{';
        st.symLength = 1;
        st.symbol = symComment;
        advance();
        handOverComment(0);
        return false;
    case '<':
        pairSymbol('*', symComment, true);
        if (st.symbol == symComment) return handOverComment(2), false;
        pairSymbol('=', symOther, false);
        if (st.symbol != symOther) pairSymbol('>', symOther, false);
        return true;
    case '>':
    case ':':
        pairSymbol('=', symOther, true);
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
        pairSymbol('.', symRange, true);
        if (st.symbol != symRange) pairSymbol(')', symRBracket, false);
        return true;
    }
}

} // namespace

void getSymbol() {
    st.prevScanned = st.symbol;
    st.symIsLong = false;
    for (;;) {
        unsigned char c = st.curChar;
        if (isBlank(c)) {
            advanceWhile(sets.blanks, [](unsigned char) {});
            continue;
        }
        st.symLine = st.curCharLine;
        if (!sets.start.has(c)) return singleCharacter();
        if (isLetter(c)) return scanWord();
        if (isDigit(c) || c == '#' || c == '$') return scanNumber();
        if (c == '\'' || c == '"') return scanString();
        if (scanPunctuation()) return;
    }
}

void pairSymbol(unsigned char second, uint8_t code, bool first) {
    if (first) {
        st.symText[1] = static_cast<char>(st.curChar);
        st.symLength = 1;
        st.symbol = tables.charClass[st.curChar];
        advance();
    }
    if (st.curChar == second) {
        st.symText[2] = static_cast<char>(st.curChar);
        st.symLength = 2;
        st.symbol = code;
        advance();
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
