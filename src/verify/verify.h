// The token check: tells whether a formatted result holds the same tokens as
// the source it was made from, apart from blanks, line breaks and the name
// comments the formatter adds after END and BEGIN. Its tokenizer follows the
// lexical rules of the wider Pascal compilers (names, numbers in every radix,
// string constants built of quoted pieces, character codes and control
// characters, the two-character operators, the three comment forms and "//"),
// and knows nothing of the formatter's own scanner, so that it cannot share its
// mistakes.
//
// Both texts are fed in pieces of any size, in order, the source ahead of the
// result or behind it. Tokens are kept as a kind and a 64-bit hash of their
// text, never as text; the memory held is the tokens between the two streams.
// A comparison is one plain record, made fresh by checkStart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// --------------------------------------------------------------- the record

// The hash of the text of the token being read, built eight bytes to a word so
// that it does not depend on where the text was cut into pieces.
struct TokenHash {
    uint64_t mixed;  // the full words so far
    uint64_t word;   // the bytes of the word being filled, the first lowest
    uint64_t length; // bytes taken
    uint32_t filled; // bytes in word, 0 to 7
};

// One token waiting to be compared (24 bytes).
struct QueuedToken {
    uint64_t hash;     // of its kind and its text
    int64_t start;     // offset of its first byte in its stream
    uint64_t lineKind; // its source line (from 1) << 8, then kind and flags
};

// The tokens of one stream not yet compared: slots[head] to slots[tail - 1].
// Room is made before a piece is read, so that a token is one store.
struct TokenQueue {
    std::vector<QueuedToken> slots;
    size_t head;
    size_t tail;
};

// Byte offsets [from, to).
struct ByteRange {
    int64_t from;
    int64_t to;
};

// How the compiler reads the text of the compiler directive being read, as far
// as where it ends: most end at their first closer; a message's text and a
// quoted file or library name are one string, a conditional's expression is
// symbols, and a closer inside their quotes is text.
struct DirectiveRead {
    uint8_t kind;    // DirectiveKind in the tokenizer
    uint8_t length;  // bytes of the word being read (its name, a level word)
    char word[16];   // ... in upper case
    bool levelDone;  // a message's level word (or its place) is behind
    bool inString;   // inside a quoted string of the text
    bool justClosed; // a quote just ended one: a second is a quote in it
};

// The reading state of one stream: where the token being read stands, the
// bytes read ahead to tell what it is, and what came before it.
struct TokenScan {
    uint8_t state;        // what is being read (ScanState in the tokenizer)
    uint8_t held;         // a byte read ahead: a symbol's first character, an exponent letter
    uint8_t heldSecond;   // a second one: an exponent's sign
    uint8_t digitSet;     // the digits of the number or character code being read
    uint8_t bomMatched;   // bytes of a byte order mark matched at the very start
    uint8_t lastByte;     // the stream's byte before the current piece
    uint8_t prevKind;     // the last token that was not a comment, as the caret reads it,
                          // and whether comments came after it
    bool inRun;           // a string constant has pieces before the one being read
    bool pendingBlank;    // a comment's whitespace waits for the next character
    bool directive;       // the "{" or "(*" comment being read is a compiler directive
    bool pendingLineEnd;  // ... and the whitespace waiting holds a line end
    bool ended;           // the text ended (code 26 or the end of the stream)
    bool innerOpener;     // the comment being read holds an opener of its own kind
    bool caretBeforeName; // a caret and whitespace came before the name being read
    DirectiveRead directiveText; // while directive: how its text is read
    int64_t nestedFrom;          // where a comment first held such an opener in the bytes
                                 // fed last (-1: nowhere)
    int64_t nestedLine;          // the line of that opener
    uint8_t identLength;         // bytes of the last identifier (255: that many or more)
    uint64_t identWords[2];      // its first 16 bytes, the first lowest, for the word tests
    int64_t offset;              // offset of the next byte to be fed
    int64_t line;                // line of that byte, from 1
    int64_t tokenStart;          // offset of the token being read
    int64_t tokenLine;           // its line
    int64_t heldOffset;          // offset of the held byte
    int64_t textEnd;             // where the text ended, once it has
    int64_t endLine;             // the line of the text's last byte
    TokenHash hash;              // of the token being read
    TokenHash kept;              // a quoted string's hash up to its last non-blank
};

// One reading of comments over the source in the watch below: where it stands
// (code, a quoted string, a "{", "(*" or "//" comment), how deep in comments of
// one kind, and the byte before, for the two-byte openers and closers.
struct CommentReading {
    uint8_t state;
    uint8_t last;
    uint32_t depth;
};

// Where the compiler nests comments (its default and ObjFPC modes), a comment
// that holds an opener of its own kind ends later than the check reads it. From
// the first such opener on, the source is read both ways until the readings
// meet again; each nested comment must end where the single-level reading is
// in code, or the two compilers' programs could differ there.
struct NestWatch {
    bool active;
    CommentReading single;
    CommentReading nested;
    int64_t line;
};

// All state of one comparison.
struct TokenCheck {
    TokenScan source;
    TokenScan result;
    TokenQueue sourceTokens;
    TokenQueue resultTokens;
    NestWatch nest;
    std::vector<ByteRange> gaps; // source text not compared, in order
    size_t nextGap;
    std::vector<ByteRange> cuts; // result bytes that are not text, in order
    size_t nextCut;
    int64_t commentsOffFrom; // from this source offset on, comments are not compared
    int64_t stopFrom;        // from this source offset on, nothing is compared
    bool sourceDone;         // checkEnd was called
    bool failed;             // the sequences parted
    bool stopped;            // the comparison reached stopFrom
    bool passingComments;    // after a gap: result comments are passed over
    int64_t partingLine;     // where they parted, once failed
};

// --------------------------------------------------------------- the calls

// Makes c a fresh comparison (a used record may be started again).
void checkStart(TokenCheck& c);

// The next bytes of the source, in order from its first byte. A UTF-8 byte
// order mark (EF BB BF) at the very start of either stream is not text.
void checkSource(TokenCheck& c, const unsigned char* data, size_t size);

// The next bytes of the result, in order from its first byte.
void checkResult(TokenCheck& c, const unsigned char* data, size_t size);

// Result bytes [from, to) are not text (line numbers the formatter writes):
// they are taken out before the result is read. Announced before those bytes
// are fed, in increasing order.
void checkResultCut(TokenCheck& c, int64_t from, int64_t to);

// Source tokens that begin in [from, to) are not compared (text the user told
// the formatter to drop); there, the result's comments are passed over until
// the two sides agree again. May come after those source bytes were fed, but
// before any result bytes that follow that place in the result.
void checkSourceGap(TokenCheck& c, int64_t from, int64_t to);

// From the first source token that begins at or after sourceOffset on,
// comments are not compared on either side. Timing as for gaps.
void checkCommentsOffFrom(TokenCheck& c, int64_t sourceOffset);

// From the first source token that begins at or after sourceOffset on, nothing
// more is compared on either side. Timing as for gaps.
void checkStopFrom(TokenCheck& c, int64_t sourceOffset);

// True when the sequences have already parted: nothing fed from now on can
// mend it.
inline bool checkFailed(const TokenCheck& c) {
    return c.failed;
}

// True when result tokens wait for source tokens to be compared with: more of
// the source lets the comparison go on.
bool checkWaitsForSource(const TokenCheck& c);

// Both streams are complete: true when the sequences agree.
bool checkEnd(TokenCheck& c);

// When they do not agree: the source line (from 1; CR LF, CR or LF ends a line)
// of the first source token where they part, or the line of the source's end
// when the result has tokens the source lacks. 0 while they agree.
int64_t checkPartingLine(const TokenCheck& c);

// Both texts whole (tests, the fuzz target): true when they agree; otherwise
// *partingLine, when given, receives the parting line.
bool tokensAgree(std::string_view source, std::string_view result, int64_t* partingLine);
