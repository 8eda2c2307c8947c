// Inside the token check: the tokenizer that turns one stream into queued
// tokens (token_scan.cpp for runs of one kind, token_ahead.cpp for the bytes
// read ahead), used by the comparison (token_check.cpp). Not offered outside
// src/verify/; verify.h is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "verify/token_bytes.h"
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
// A compiler directive: "{$...}" or "(*$...*)". The compiler reads it, so it is
// compared even where comments are not.
constexpr uint64_t tokenDirective = 0x20;

inline uint8_t tokenKind(const QueuedToken& t) {
    return static_cast<uint8_t>(t.lineKind & tokenKindMask);
}
inline int64_t tokenLine(const QueuedToken& t) {
    return static_cast<int64_t>(t.lineKind >> 8);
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
    inCaretBlank,     // "^" and whitespace: a name after it makes it a pointer's caret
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

// The bytes that end a run of plain text in a comment of the state's form.
inline uint8_t commentStopsFor(uint8_t state) {
    constexpr uint8_t always = commentBlank | commentLineEnd | commentSkip | commentTextEnd;
    if (state == inBrace) return always | commentBrace | commentOpenBrace;
    if (state == inLineComment) return always;
    return always | commentStar;
}

// ------------------------------------------------------------ directives

// The kinds of DirectiveRead.
enum DirectiveKind : uint8_t {
    directiveName,       // the name after "$" is being read
    directivePlain,      // ends at its first closer
    directiveMessage,    // $MESSAGE: a level word, then one string
    directiveArgument,   // $L, $R, $LINK and the like: one string
    directiveExpression, // $IF, $ELSEIF and the like: symbols, strings among them
};

// One byte of a directive's text after its opener (lineEnd: a CR or LF).
void readDirectiveByte(DirectiveRead& d, uint8_t c, bool lineEnd);
// The bytes [p, q), none of them whitespace, a line end or a closer.
inline void readDirectiveBytes(DirectiveRead& d, const uint8_t* p, const uint8_t* q) {
    for (; p < q && d.kind != directivePlain; ++p) readDirectiveByte(d, *p, false);
}

// ------------------------------------------------------------ nesting

// The watch begins at an inner opener ("{" in a brace comment when brace, else
// the "*" of a "(*" in one), on the given line.
void nestStart(NestWatch& w, bool brace, int64_t line);
// Reads the source bytes [p, end) both ways (before: the stream's byte before
// p, 0 for none): the line where a nested comment ends while the single-level
// reading is not in code, else 0.
int64_t nestRead(NestWatch& w, const uint8_t* p, const uint8_t* end, uint8_t before);

// ------------------------------------------------------------ tokens out

inline void beginToken(TokenScan& s, int64_t at) {
    s.tokenStart = at;
    s.tokenLine = s.line;
    hashStart(s.hash);
}

// Makes room for n more tokens: the waiting ones move to the front of the
// slots once at least as many lie before them (so that each token moves once
// on average), and the slots grow when that is not enough.
inline void queueReserve(TokenQueue& q, size_t n) {
    if (q.slots.size() - q.tail >= n) return;
    size_t waiting = q.tail - q.head;
    if (q.head > 0 && q.head >= waiting) {
        std::memmove(q.slots.data(), q.slots.data() + q.head, waiting * sizeof(QueuedToken));
        q.tail = waiting;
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

// True when the last identifier is END or BEGIN, in any letter case (a name's
// bytes with bit 5 set are those letters only when they are).
inline bool identifierIsEndOrBegin(const TokenScan& s) {
    uint64_t w = s.identWords[0] | (byteOnes * 0x20);
    if (s.identLength == 3) return (w & 0xFFFFFF) == 0x646E65;             // "end"
    return s.identLength == 5 && (w & 0xFFFFFFFFFFull) == 0x6E69676562ull; // "begin"
}

// A caret, whitespace and the name just read: the caret goes out before it, as
// a pointer's or, before a reserved word, as a control character.
void putCaretBeforeName(TokenScan& s, TokenQueue& out);

inline void putIdentifier(TokenScan& s, TokenQueue& out) {
    if (s.caretBeforeName) putCaretBeforeName(s, out);
    pushToken(out, hashEnd(s.hash, tokenIdentifier), s.tokenStart, s.tokenLine, tokenIdentifier);
    s.prevKind = prevIdentifier;
    s.state = inIdle;
}

// A comment read to its end; one of the form (*...*) right after END or BEGIN
// is marked as one the formatter may have added.
inline void putComment(TokenScan& s, TokenQueue& out) {
    bool paren = s.state == inParen || s.state == inParenStar;
    // A comment the compiler reads (a directive, or one whose inner opener it
    // counts) is compared even after END or BEGIN.
    bool named = paren && s.prevKind == prevIdentifier && identifierIsEndOrBegin(s) &&
                 !s.directive && !s.innerOpener;
    pushToken(out, hashEnd(s.hash, tokenComment), s.tokenStart, s.tokenLine,
              tokenComment | (named ? tokenNameComment : 0) | (s.directive ? tokenDirective : 0));
    s.directive = false;
    s.directiveText.kind = directivePlain;
    s.innerOpener = false;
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
    s.pendingLineEnd = false;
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
