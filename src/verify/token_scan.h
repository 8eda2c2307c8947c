// Inside the token check: the tokenizer that turns one stream into queued
// tokens (token_scan.cpp for runs of one kind, token_ahead.cpp for the bytes
// read ahead), used by the comparison (token_check.cpp). Not offered outside
// src/verify/; verify.h is.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "verify/verify.h"

// Token kinds, in the low bits of QueuedToken::lineKind.
enum : uint8_t {
    tokenIdentifier = 1,
    tokenNumber = 2,
    tokenString = 3, // a run of quoted pieces, character codes and control characters
    tokenSymbol = 4,
    tokenComment = 5,
};
constexpr uint64_t tokenKindMask = 0x0F;
// A "(*...*)" comment right after END or BEGIN: one the formatter may have added.
constexpr uint64_t tokenNameComment = 0x10;

inline uint8_t tokenKind(const QueuedToken& t) {
    return static_cast<uint8_t>(t.lineKind & tokenKindMask);
}
inline int64_t tokenLine(const QueuedToken& t) {
    return static_cast<int64_t>(t.lineKind >> 8);
}

// ------------------------------------------------------------ the hash

constexpr uint64_t hashSeed = 0x243F6A8885A308D3ull;

// One word into the hash: a bijection of the state for each word and an
// injection of the word for each state, so that two texts of one length never
// meet.
constexpr uint64_t mixWord(uint64_t h, uint64_t x) {
    h ^= x;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

inline void hashStart(TokenHash& t) {
    t = TokenHash{hashSeed, 0, 0, 0};
}

inline void hashByte(TokenHash& t, uint8_t b) {
    t.word |= static_cast<uint64_t>(b) << (8 * t.filled);
    ++t.length;
    if (++t.filled == 8) {
        t.mixed = mixWord(t.mixed, t.word);
        t.word = 0;
        t.filled = 0;
    }
}

// Eight bytes as a word, the first lowest, on any byte order.
inline uint64_t loadWord(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native != std::endian::little) {
        w = 0;
        for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
    }
    return w;
}

// Takes the n bytes at p; the bytes up to limit may be read (not taken), so
// that a short tail is one load.
inline void hashBytes(TokenHash& t, const uint8_t* p, size_t n, const uint8_t* limit) {
    for (; n > 0 && t.filled != 0; --n) hashByte(t, *p++);
    t.length += n;
    for (; n >= 8; n -= 8, p += 8) t.mixed = mixWord(t.mixed, loadWord(p));
    if (n == 0) return;
    if (limit - p >= 8) {
        t.word = loadWord(p) & ((uint64_t{1} << (8 * n)) - 1);
    } else {
        t.word = 0;
        for (size_t i = 0; i < n; ++i) t.word |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    t.filled = static_cast<uint32_t>(n);
}

// The last, part-filled word takes the kind and its own byte count in its top
// byte, which it never fills: a token of up to seven bytes is one mixing.
constexpr uint64_t hashEndOf(uint64_t mixed, uint64_t word, uint64_t length, uint8_t kind) {
    uint64_t tag = (length & 7) | (static_cast<uint64_t>(kind) << 3);
    return mixWord(mixed, word | (tag << 56));
}

// The hash of n bytes at p, all of one token, as hashStart, hashBytes and
// hashEnd give it.
inline uint64_t hashWhole(const uint8_t* p, size_t n, const uint8_t* limit, uint8_t kind) {
    uint64_t h = hashSeed;
    size_t length = n;
    for (; n >= 8; n -= 8, p += 8) h = mixWord(h, loadWord(p));
    uint64_t w = 0;
    if (n > 0 && limit - p >= 8) {
        w = loadWord(p) & ((uint64_t{1} << (8 * n)) - 1);
    } else {
        for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    return hashEndOf(h, w, length, kind);
}

inline uint64_t hashEnd(const TokenHash& t, uint8_t kind) {
    return hashEndOf(t.mixed, t.word, t.length, kind);
}

// The hash of a text of one to seven bytes of one kind.
inline uint64_t hashShort(const uint8_t* text, size_t n, uint8_t kind) {
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(text[i]) << (8 * i);
    return hashEndOf(hashSeed, w, n, kind);
}

// ------------------------------------------------------------ states

// What a stream's reader is in the middle of (TokenScan::state).
enum ScanState : uint8_t {
    inBom,            // at the very start: a byte order mark may come
    inIdle,           // between tokens
    inIdentifier,     // a name
    inDigits,         // a decimal number's digits
    inDigitsDot,      // digits and "."; a digit, "." or ")" tells what it is
    inFraction,       // the digits after the period
    inExponent,       // "E" after digits: a digit or sign makes it an exponent
    inExponentSign,   // "E" and a sign: a digit must follow
    inExponentDigits, // the exponent's digits
    inRadixStart,     // "$", "%" or "&": a digit of its radix, or a letter after "&"
    inRadixDigits,    // the digits after "$", "%" or "&"
    inQuoted,         // inside '...'
    inQuoteEnd,       // a quote inside '...': a second one is a quote in the text
    inRunNext,        // a string piece ended: "'", "#" or "^" continue the run
    inCodeStart,      // "#": digits, or "$", "&", "%" and digits, make a character code
    inCodeRadix,      // "#$", "#&" or "#%"
    inCodeDigits,     // a character code's digits
    inControlNext,    // "^" inside a run: the next byte is the character
    inCaretStart,     // "^" elsewhere: the bytes after it tell
    inCaretOne,       // "^" and a name character: one more tells
    inDoubleQuoted,   // inside "..."
    inDoubleQuoteEnd, // a quote inside "..."
    inSymbolFirst,    // a symbol that may have a second character
    inDotDot,         // "..": a third "." makes "..."
    inBrace,          // inside {...}
    inParen,          // inside (*...*)
    inParenStar,      // a "*" inside (*...*)
    inAngle,          // inside <*...*>
    inAngleStar,      // a "*" inside <*...*>
    inLineComment,    // inside //...
    inEnded,          // after the text's end
};

// What the last token that was not a comment means to a caret after it.
enum : uint8_t {
    prevOther,            // a caret after it may begin a control character
    prevIdentifier,       // a name, unless a reserved word: a caret after it is one
    prevCloser,           // ")", "]", ".)" or "^": a caret after it is one
    prevCommented = 0x80, // added: comments came after that token
};

// ------------------------------------------------------------ byte tables

enum : uint8_t {
    classBlank,       // below 33, other than 26: separates tokens
    classTextEnd,     // 26: the text ends
    classLetter,      // A-Z, a-z, "_"
    classDigit,       // 0-9
    classQuote,       // '
    classDoubleQuote, // "
    classHash,        // #
    classCaret,       // ^
    classRadix,       // $ % &
    classBrace,       // {
    classPair,        // ( < > : * + - / . @: may begin a longer symbol or a comment
    classSingle,      // every other byte: a symbol of its own
};

enum : uint8_t { digitDecimal = 1, digitHex = 2, digitOctal = 4, digitBinary = 8 };

enum : uint8_t { quoteStopSingle = 1, quoteStopDouble = 2, quoteStopLine = 4 };

enum : uint8_t {
    commentBlank = 1,   // blank, tabulator
    commentLineEnd = 2, // CR, LF
    commentSkip = 4,    // other control characters
    commentTextEnd = 8, // 26
    commentBrace = 16,  // }
    commentStar = 32,   // *
};

struct ByteTables {
    uint8_t charClass[256];
    uint8_t digitSets[256];
    uint8_t quoteStops[256];
    uint8_t commentClass[256];
};

constexpr ByteTables buildByteTables() {
    ByteTables t{};
    for (int c = 0; c < 256; ++c) {
        bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        bool digit = c >= '0' && c <= '9';
        uint8_t cls = classSingle;
        if (c < 33)
            cls = c == 26 ? classTextEnd : classBlank;
        else if (lower || upper || c == '_')
            cls = classLetter;
        else if (digit)
            cls = classDigit;
        else if (c == '\'')
            cls = classQuote;
        else if (c == '"')
            cls = classDoubleQuote;
        else if (c == '#')
            cls = classHash;
        else if (c == '^')
            cls = classCaret;
        else if (c == '$' || c == '%' || c == '&')
            cls = classRadix;
        else if (c == '{')
            cls = classBrace;
        else if (c == '(' || c == '<' || c == '>' || c == ':' || c == '*' || c == '+' || c == '-' ||
                 c == '/' || c == '.' || c == '@')
            cls = classPair;
        t.charClass[c] = cls;
        bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        t.digitSets[c] = static_cast<uint8_t>(
            (digit ? digitDecimal : 0) | (digit || hexLetter ? digitHex : 0) |
            (c >= '0' && c <= '7' ? digitOctal : 0) | (c == '0' || c == '1' ? digitBinary : 0));
        bool lineStop = c == '\r' || c == '\n' || c == 26;
        t.quoteStops[c] =
            static_cast<uint8_t>((c == '\'' ? quoteStopSingle : 0) |
                                 (c == '"' ? quoteStopDouble : 0) | (lineStop ? quoteStopLine : 0));
        uint8_t k = 0;
        if (c == ' ' || c == '\t')
            k = commentBlank;
        else if (c == '\r' || c == '\n')
            k = commentLineEnd;
        else if (c == 26)
            k = commentTextEnd;
        else if (c < 32)
            k = commentSkip;
        else if (c == '}')
            k = commentBrace;
        else if (c == '*')
            k = commentStar;
        t.commentClass[c] = k;
    }
    return t;
}
inline constexpr ByteTables byteTables = buildByteTables();

inline uint8_t charClass(uint8_t c) {
    return byteTables.charClass[c];
}
inline uint8_t digitSets(uint8_t c) {
    return byteTables.digitSets[c];
}
inline uint8_t quoteStops(uint8_t c) {
    return byteTables.quoteStops[c];
}
inline uint8_t commentClass(uint8_t c) {
    return byteTables.commentClass[c];
}
inline bool isIdentifierChar(uint8_t c) {
    return charClass(c) == classLetter || charClass(c) == classDigit;
}

// ------------------------------------------------------------ eight bytes at once
// Each test gives the high bit of every byte of a word (the first byte lowest)
// for which it holds, so that the first such byte is found without a branch
// per byte.

constexpr uint64_t byteOnes = 0x0101010101010101ull;
constexpr uint64_t byteHighs = 0x8080808080808080ull;

// Bytes equal to v.
inline uint64_t bytesEqual(uint64_t x, uint8_t v) {
    uint64_t y = x ^ (byteOnes * v);
    return ~(((y & ~byteHighs) + ~byteHighs) | y) & byteHighs;
}
// Bytes of t (high bits clear) at least lo, at most hi (lo, hi below 128).
inline uint64_t bytesAtLeast(uint64_t t, uint8_t lo) {
    return (t + byteOnes * static_cast<uint8_t>(0x80 - lo)) & byteHighs;
}
inline uint64_t bytesAtMost(uint64_t t, uint8_t hi) {
    return ~(t + byteOnes * static_cast<uint8_t>(0x7F - hi)) & byteHighs;
}
// Bytes that cannot continue a name.
inline uint64_t bytesOutsideNames(uint64_t x) {
    uint64_t t = x & ~byteHighs;
    uint64_t folded = t | (byteOnes * 0x20);
    uint64_t letters = bytesAtLeast(folded, 'a') & bytesAtMost(folded, 'z');
    uint64_t digits = bytesAtLeast(t, '0') & bytesAtMost(t, '9');
    uint64_t inside = (letters | digits | bytesEqual(x, '_')) & ~x & byteHighs;
    return ~inside & byteHighs;
}
// Bytes that are not blanks between tokens: above 32, or 26.
inline uint64_t bytesNotBlank(uint64_t x) {
    return (bytesAtLeast(x & ~byteHighs, 33) | (x & byteHighs) | bytesEqual(x, 26));
}
// The index of the first byte flagged in a non-zero mask.
inline size_t firstFlagged(uint64_t mask) {
    return static_cast<size_t>(std::countr_zero(mask)) >> 3;
}

// The bytes that end a run of plain text in a comment of the state's form.
inline uint8_t commentStopsFor(uint8_t state) {
    constexpr uint8_t always = commentBlank | commentLineEnd | commentSkip | commentTextEnd;
    if (state == inBrace) return always | commentBrace;
    if (state == inLineComment) return always;
    return always | commentStar;
}

// ------------------------------------------------------------ tokens out

inline void beginToken(TokenScan& s, int64_t at) {
    s.tokenStart = at;
    s.tokenLine = s.line;
    hashStart(s.hash);
}

// Makes room for n more tokens: the waiting ones move to the front of the
// slots, which grow when that is not enough.
inline void queueReserve(TokenQueue& q, size_t n) {
    if (q.slots.size() - q.tail >= n) return;
    if (q.head > 0) {
        std::memmove(q.slots.data(), q.slots.data() + q.head,
                     (q.tail - q.head) * sizeof(QueuedToken));
        q.tail -= q.head;
        q.head = 0;
    }
    if (q.slots.size() - q.tail < n) q.slots.resize(std::max(q.slots.size() * 2, q.tail + n));
}

inline void pushToken(TokenQueue& out, uint64_t hash, int64_t start, int64_t line,
                      uint64_t kindFlags) {
    out.slots[out.tail++] =
        QueuedToken{hash, start, (static_cast<uint64_t>(line) << 8) | kindFlags};
}

// The token read: a number, a string constant or a symbol, by kind.
inline void putToken(TokenScan& s, TokenQueue& out, uint8_t kind) {
    pushToken(out, hashEnd(s.hash, kind), s.tokenStart, s.tokenLine, kind);
    s.prevKind = prevOther;
    s.state = inIdle;
}

struct SymbolHashes {
    uint64_t of[256];
};
constexpr SymbolHashes buildSymbolHashes() {
    SymbolHashes t{};
    for (int c = 0; c < 256; ++c)
        t.of[c] = hashEndOf(hashSeed, static_cast<uint64_t>(c), 1, tokenSymbol);
    return t;
}
inline constexpr SymbolHashes symbolHashes = buildSymbolHashes();

// A symbol of one to three bytes at offset at, on the current line.
inline void putSymbol(TokenScan& s, TokenQueue& out, const uint8_t* text, size_t n, int64_t at) {
    uint64_t hash = n == 1 ? symbolHashes.of[text[0]] : hashShort(text, n, tokenSymbol);
    pushToken(out, hash, at, s.line, tokenSymbol);
    bool closer = n == 1 ? text[0] == ')' || text[0] == ']' || text[0] == '^'
                         : n == 2 && text[0] == '.' && text[1] == ')';
    s.prevKind = closer ? prevCloser : prevOther;
    s.state = inIdle;
}

// Takes the bytes [p, q) of the identifier being read into the kept ones.
inline void keepIdentifierBytes(TokenScan& s, const uint8_t* p, const uint8_t* q) {
    for (; p < q && s.identLength < 16; ++p, ++s.identLength)
        s.identWords[s.identLength >> 3] |= static_cast<uint64_t>(*p) << (8 * (s.identLength & 7));
    if (p < q) s.identLength = static_cast<uint8_t>(std::min<size_t>(255, s.identLength + (q - p)));
}

inline void beginIdentifier(TokenScan& s) {
    s.identLength = 0;
    s.identWords[0] = s.identWords[1] = 0;
}

// True when the last identifier, in any letter case, is word (lower case).
inline bool identifierIs(const TokenScan& s, const char* word, size_t n) {
    if (s.identLength != n) return false;
    for (size_t i = 0; i < n; ++i) {
        uint64_t b = (s.identWords[i >> 3] >> (8 * (i & 7))) & 0xFF;
        if ((b | 0x20) != static_cast<uint8_t>(word[i])) return false;
    }
    return true;
}

// True when the last identifier is END or BEGIN, in any letter case (a name's
// bytes with bit 5 set are those letters only when they are).
inline bool identifierIsEndOrBegin(const TokenScan& s) {
    uint64_t w = s.identWords[0] | (byteOnes * 0x20);
    if (s.identLength == 3) return (w & 0xFFFFFF) == 0x646E65;             // "end"
    return s.identLength == 5 && (w & 0xFFFFFFFFFFull) == 0x6E69676562ull; // "begin"
}

inline void putIdentifier(TokenScan& s, TokenQueue& out) {
    pushToken(out, hashEnd(s.hash, tokenIdentifier), s.tokenStart, s.tokenLine, tokenIdentifier);
    s.prevKind = prevIdentifier;
    s.state = inIdle;
}

// A comment read to its end; one of the form (*...*) right after END or BEGIN
// is marked as one the formatter may have added.
inline void putComment(TokenScan& s, TokenQueue& out) {
    bool paren = s.state == inParen || s.state == inParenStar;
    bool named = paren && s.prevKind == prevIdentifier && identifierIsEndOrBegin(s);
    pushToken(out, hashEnd(s.hash, tokenComment), s.tokenStart, s.tokenLine,
              tokenComment | (named ? tokenNameComment : 0));
    s.prevKind |= prevCommented;
    s.state = inIdle;
}

inline void beginQuoted(TokenScan& s, uint8_t quote, uint8_t state) {
    s.inRun = false;
    hashByte(s.hash, quote);
    s.kept = s.hash;
    s.state = state;
}

inline void beginComment(TokenScan& s, const char* opener, uint8_t state) {
    for (; *opener != '\0'; ++opener) hashByte(s.hash, static_cast<uint8_t>(*opener));
    s.pendingBlank = false;
    s.state = state;
}

// What a symbol's first byte a and the byte b after it (-1: the end) make.
enum : uint8_t {
    pairNone,
    pairSymbol,
    pairParenComment,
    pairAngleComment,
    pairLineComment,
    pairDots
};

inline uint8_t pairAction(uint8_t a, int b) {
    switch (a) {
    case ':':
        return b == '=' ? pairSymbol : pairNone;
    case '<':
        if (b == '=' || b == '>' || b == '<') return pairSymbol;
        return b == '*' ? pairAngleComment : pairNone;
    case '>':
        return b == '=' || b == '<' || b == '>' ? pairSymbol : pairNone;
    case '*':
        return b == '*' || b == '=' ? pairSymbol : pairNone;
    case '+':
    case '-':
        return b == '=' ? pairSymbol : pairNone;
    case '/':
        return b == '=' ? pairSymbol : b == '/' ? pairLineComment : pairNone;
    case '(':
        return b == '.' ? pairSymbol : b == '*' ? pairParenComment : pairNone;
    case '.':
        return b == ')' ? pairSymbol : b == '.' ? pairDots : pairNone;
    case '@':
        return b == '@' ? pairSymbol : pairNone;
    default:
        return pairNone;
    }
}

// symbol -> ":=" | "<=" | ">=" | "<>" | "><" | "**" | "<<" | ">>" | "+=" | "-="
//         | "*=" | "/=" | ".." | "..." | "(." | ".)" | "@@" | one byte;
// "(*", "<*" and "//" open comments. The first byte a began the token; b is
// the next (-1: the end): true when b was taken.
inline bool symbolSecond(TokenScan& s, TokenQueue& out, uint8_t a, int b) {
    switch (pairAction(a, b)) {
    case pairSymbol: {
        const uint8_t text[2] = {a, static_cast<uint8_t>(b)};
        putSymbol(s, out, text, 2, s.tokenStart);
        return true;
    }
    case pairParenComment:
        beginComment(s, "(*", inParen);
        return true;
    case pairAngleComment:
        beginComment(s, "<*", inAngle);
        return true;
    case pairLineComment:
        beginComment(s, "//", inLineComment);
        return true;
    case pairDots:
        s.state = inDotDot;
        return true;
    default:
        putSymbol(s, out, &a, 1, s.tokenStart);
        return false;
    }
}

// The text ends at offset at; before is the byte before it (0: none).
inline void endText(TokenScan& s, int64_t at, uint8_t before) {
    s.state = inEnded;
    s.ended = true;
    s.textEnd = at;
    bool lineEndLast = before == '\r' || before == '\n';
    s.endLine = lineEndLast && s.line > 1 ? s.line - 1 : s.line;
}

// ------------------------------------------------------------ the tokenizer

// "^" outside a string run, at s.tokenStart: put out as a caret when the
// token before it says so, otherwise the bytes after it will tell.
void beginCaret(TokenScan& s, TokenQueue& out);

// One byte c (or -1: the end of the stream) at offset at, in a state that
// reads ahead: true when it was taken, false when it is to be read again in
// the state the step left.
bool stepAhead(TokenScan& s, TokenQueue& out, int c, int64_t at);

// A fresh stream.
void scanStart(TokenScan& s);

// Reads the next size bytes of the stream into out (the queue grows as need
// be). The bytes are those at s.offset on; afterwards s.offset is past them.
void scanBytes(TokenScan& s, TokenQueue& out, const uint8_t* data, size_t size);

// Passes over size bytes that are not text (a result cut).
void scanSkip(TokenScan& s, size_t size);

// The stream is complete: the token being read, and any bytes read ahead, go
// out; s.ended is set, with s.textEnd and s.endLine.
void scanFinish(TokenScan& s, TokenQueue& out);
