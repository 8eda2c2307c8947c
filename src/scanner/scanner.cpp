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
    startBlank,       // a blank between symbols
    startWord,        // a letter: an identifier or keyword
    startNumber,      // a digit, "#" or "$"
    startString,      // either quote
    startPunctuation, // a symbol of one or two characters, or a comment's opener
};

// The start kind of every character, the blanks between symbols, and the
// characters inside a string of each quote.
struct ScannerSets {
    StartKind startKind[256];
    CharSet blanks, notSingleQuote, notDoubleQuote;
    ScannerSets() {
        for (StartKind& k : startKind) k = startSingle;
        for (unsigned char c : std::string_view(" \t")) startKind[c] = startBlank;
        for (unsigned c = 'A'; c <= 'Z'; ++c) startKind[c] = startKind[c + 32] = startWord;
        for (unsigned char c : std::string_view("0123456789#$")) startKind[c] = startNumber;
        for (unsigned char c : std::string_view("'\"")) startKind[c] = startString;
        for (unsigned char c : std::string_view("(-.:<>{")) startKind[c] = startPunctuation;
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
// The wider grammar writes a string of any length whole: it is kept aside.
inline void storeStringChar(unsigned char c) {
    if (textPos <= nameCapacity) st.symText[textPos] = static_cast<char>(c);
    else if (runOptions.extended) storeLongWordChar(c);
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

// The first keyLength characters of a word, gathered while they are stored
// (reading them back from symText at once would wait for the one-character
// stores): head holds cells 1 to 8, tail 9 and 10, a missing character as 0.
struct WordKey {
    uint64_t head;
    uint16_t tail;
};

inline void gatherKeyChar(WordKey& cells, unsigned char c) {
    uint32_t at = textPos - 1;
    if (at < 8) cells.head |= uint64_t{c} << (8 * at);
    else if (at < keyLength) cells.tail = static_cast<uint16_t>(cells.tail | c << (8 * (at - 8)));
}

// Blanks the key cells after a shorter word, in symText and in `cells`.
void padKeyCells(WordKey& cells, uint32_t length) {
    constexpr uint64_t blanks = 0x2020202020202020u;
    if (length < 8) cells.head |= blanks & ~((uint64_t{1} << (8 * length)) - 1);
    if (length < 10) {
        uint32_t tailLength = length < 8 ? 0 : length - 8;
        cells.tail = static_cast<uint16_t>(cells.tail | (0x2020u & ~((1u << (8 * tailLength)) - 1)));
    }
    std::memcpy(st.symText + 1, &cells.head, sizeof cells.head);
    std::memcpy(st.symText + 9, &cells.tail, sizeof cells.tail);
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
void lookUpKeyword(WordKey cells, uint32_t length) {
    padKeyCells(cells, length);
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

// identifier -> letter { letter | digit | "_" }
void scanWord() {
    st.symIsNumber = false;
    textPos = 1;
    WordKey cells{0, 0};
    auto take = [&cells](unsigned char c) {
        gatherKeyChar(cells, c);
        storeWordChar(c);
    };
    take(st.curChar);
    advance();
    advanceWhile(st.identChars, take);
    endWord();
    lookUpKeyword(cells, textPos - 1);
    if (st.symbol != symIdent) return;
    if (runOptions.extended) lookUpWiderWord();
    else if (!widerWordSeen && widerWordPlaces.has(st.prevScanned) && !st.symIsLong &&
             mayBeWiderWord(st.symLength, st.symText[1], st.symText[2], st.symText[st.symLength]))
        noteWiderWord(); // for the hint after an early stop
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
    st.textPending = true;
    takeString();
    for (;;) {
        advanceWhile(inside, [](unsigned char c) { storeStringChar(c); });
        takeString();
        if (st.curChar != q) break;
        takeString();
    }
    st.textPending = false;
    uint32_t length = textPos - 1;
    st.symLength = static_cast<uint8_t>(length > nameCapacity ? nameCapacity : length);
    st.symbol = symOther;
    if (runOptions.extended) {
        st.symIsLong = length > nameCapacity; // written whole, past the margin if need be
        return;
    }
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
        StartKind kind = sets.startKind[st.curChar];
        if (kind == startBlank) {
            advanceWhile(sets.blanks, [](unsigned char) {});
            continue;
        }
        st.symLine = st.curCharLine;
        switch (kind) {
        case startWord: return scanWord();
        case startNumber: return scanNumber();
        case startString: return scanString();
        case startPunctuation:
            if (scanPunctuation()) return;
            break;
        default: return singleCharacter();
        }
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
