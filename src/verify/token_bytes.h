// Inside the token check: the byte-level tools of its tokenizer, the hash of a
// token's text built eight bytes to a word, the tables that class each byte,
// and tests of eight bytes at once. Not offered outside src/verify/.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "verify/verify.h"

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

// ------------------------------------------------------------ byte tables

enum : uint8_t {
    classBlank,       // below 33, other than 0 and 26: separates tokens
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
    commentBlank = 1,       // blank, tabulator
    commentLineEnd = 2,     // CR, LF
    commentSkip = 4,        // other control characters
    commentTextEnd = 8,     // 26
    commentBrace = 16,      // }
    commentStar = 32,       // *
    commentOpenBrace = 64,  // {: nests where the compiler nests brace comments
    commentOpenParen = 128, // (: may begin a "(*" that nests in a "(*" comment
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
        // A NUL in code is a symbol of its own, which the formatter drops: the
        // compiler reads the byte after a NUL that follows a name as part of it.
        if (c > 0 && c < 33)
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
        else if (c == '{')
            k = commentOpenBrace;
        else if (c == '(')
            k = commentOpenParen;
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
// Bytes that are not blanks between tokens: above 32, 26 or 0.
inline uint64_t bytesNotBlank(uint64_t x) {
    return (bytesAtLeast(x & ~byteHighs, 33) | (x & byteHighs) | bytesEqual(x, 26) |
            bytesEqual(x, 0));
}
// The index of the first byte flagged in a non-zero mask.
inline size_t firstFlagged(uint64_t mask) {
    return static_cast<size_t>(std::countr_zero(mask)) >> 3;
}
