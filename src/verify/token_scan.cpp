// The token check's tokenizer: one stream, fed in pieces of any size, becomes
// queued tokens. Runs of one kind (blanks, names, digits, string and comment
// text) are walked in tight loops over the piece; the few places where a byte
// must be read ahead to know what a token is (a number's period or exponent, a
// character code after a string, a caret, a symbol's second character) are
// states of their own, so that a token may be cut anywhere between two pieces.
#include "verify/token_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The piece being read: its bytes and the stream offset of the first.
struct Piece {
    const uint8_t* begin;
    const uint8_t* end;
    int64_t offset;
};

int64_t offsetAt(const Piece& piece, const uint8_t* p) {
    return piece.offset + (p - piece.begin);
}

// The stream's byte before p.
uint8_t byteBefore(const TokenScan& s, const Piece& piece, const uint8_t* p) {
    return p > piece.begin ? p[-1] : s.lastByte;
}

// A line end at p: CR, or LF not right after a CR.
void countLineEnd(TokenScan& s, const Piece& piece, const uint8_t* p) {
    if (*p == '\r' || byteBefore(s, piece, p) != '\r') ++s.line;
}

// blanks -> { byte below 33 other than 26 }; eight bytes at a time, their
// line ends counted at once where no CR is among them.
const uint8_t* passBlanks(TokenScan& s, const Piece& piece, const uint8_t* p) {
    if (p < piece.end && charClass(*p) != classBlank) return p; // none, as after most names
    if (piece.end - p >= 2 && p[0] == ' ' && charClass(p[1]) != classBlank) return p + 1;
    for (;;) {
        if (piece.end - p >= 8) {
            uint64_t x = loadWord(p);
            uint64_t stop = bytesNotBlank(x);
            uint64_t before = stop == 0 ? byteHighs : ((stop & (~stop + 1)) - 1) & byteHighs;
            uint64_t lf = bytesEqual(x, '\n') & before;
            bool plain = (bytesEqual(x, '\r') & before) == 0 &&
                         !((lf & 0x80) != 0 && byteBefore(s, piece, p) == '\r');
            if (plain) {
                s.line += static_cast<int64_t>(((lf >> 7) * byteOnes) >> 56); // flags summed
                if (stop != 0) return p + firstFlagged(stop);
                p += 8;
                continue;
            }
        }
        if (p == piece.end || charClass(*p) != classBlank) return p;
        if (*p == '\r' || *p == '\n') countLineEnd(s, piece, p);
        ++p;
    }
}

// The end of the name characters from p on, within the piece.
const uint8_t* nameEnd(const Piece& piece, const uint8_t* p) {
    for (; piece.end - p >= 8; p += 8) {
        uint64_t stop = bytesOutsideNames(loadWord(p));
        if (stop != 0) return p + firstFlagged(stop);
    }
    while (p < piece.end && isIdentifierChar(*p)) ++p;
    return p;
}

// identifier -> letter { letter | digit | "_" }
const uint8_t* continueIdentifier(TokenScan& s, TokenQueue& out, const Piece& piece,
                                  const uint8_t* p) {
    const uint8_t* q = nameEnd(piece, p);
    keepIdentifierBytes(s, p, q);
    hashBytes(s.hash, p, static_cast<size_t>(q - p), piece.end);
    if (q < piece.end) putIdentifier(s, out);
    return q;
}

// The digits of a number or a character code, and what may follow them: a
// period or an exponent after decimal digits; the next piece of a string run
// after a character code.
const uint8_t* continueDigits(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p) {
    const uint8_t* q = p;
    while (q < piece.end && (digitSets(*q) & s.digitSet) != 0) ++q;
    hashBytes(s.hash, p, static_cast<size_t>(q - p), piece.end);
    if (q == piece.end) return q;
    uint8_t c = *q;
    if (s.state == inCodeDigits) {
        s.state = inRunNext;
        return q;
    }
    if (c == '.' && s.state == inDigits) {
        s.heldOffset = offsetAt(piece, q);
        s.state = inDigitsDot;
        return q + 1;
    }
    if ((c == 'e' || c == 'E') && (s.state == inDigits || s.state == inFraction)) {
        s.held = c;
        s.heldOffset = offsetAt(piece, q);
        s.state = inExponent;
        return q + 1;
    }
    putToken(s, out, tokenNumber);
    return q;
}

// The text of a quoted string: every byte counts, and the hash up to the last
// one that is not a blank or tabulator is kept for a string that a line end
// cuts short.
void hashQuotedText(TokenScan& s, const uint8_t* p, const uint8_t* q, const uint8_t* limit) {
    const uint8_t* r = q;
    while (r > p && (r[-1] == ' ' || r[-1] == '\t')) --r;
    if (r > p) {
        hashBytes(s.hash, p, static_cast<size_t>(r - p), limit);
        s.kept = s.hash;
    }
    hashBytes(s.hash, r, static_cast<size_t>(q - r), limit);
}

// quoted -> "'" { byte other than "'" or a line end | "''" } "'"  (and the same in '"')
const uint8_t* continueQuoted(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p) {
    uint8_t quote = s.state == inQuoted ? '\'' : '"';
    uint8_t stops = (s.state == inQuoted ? quoteStopSingle : quoteStopDouble) | quoteStopLine;
    const uint8_t* q = p;
    while (q < piece.end && (quoteStops(*q) & stops) == 0) ++q;
    hashQuotedText(s, p, q, piece.end);
    if (q == piece.end) return q;
    if (*q == quote) {
        hashByte(s.hash, quote);
        s.kept = s.hash;
        s.state = s.state == inQuoted ? inQuoteEnd : inDoubleQuoteEnd;
        return q + 1;
    }
    // A line end or the end of the text before the closing quote.
    s.hash = s.kept;
    putToken(s, out, tokenString);
    return q;
}

// The blank that stands for a run of whitespace inside a comment, once a
// character follows it. In a compiler directive whitespace that holds a line
// end counts as one line end: the compiler reads a macro's text by its lines
// ("//" in it ends at one).
void flushCommentBlank(TokenScan& s) {
    if (!s.pendingBlank) return;
    hashByte(s.hash, s.pendingLineEnd ? '\n' : ' ');
    s.pendingBlank = false;
    s.pendingLineEnd = false;
}

// The end of a comment's plain text from q on, within the piece: bytes that
// neither end the comment nor are whitespace or control characters, and
// single blanks between such bytes, which stand for themselves.
const uint8_t* plainCommentEnd(const Piece& piece, const uint8_t* q, uint8_t stops) {
    uint8_t closer = (stops & commentBrace) ? '}' : (stops & commentStar) ? '*' : 0;
    uint8_t opener = (stops & commentOpenBrace) ? '{' : 0;
    auto plain = [stops](uint8_t b) { return (commentClass(b) & stops) == 0; };
    for (;;) {
        for (; piece.end - q >= 8; q += 8) {
            uint64_t x = loadWord(q);
            uint64_t blank = bytesEqual(x, ' ');
            uint64_t control = bytesAtMost(x & ~byteHighs, 0x1F) & ~x & byteHighs;
            uint64_t other = closer != 0 ? bytesEqual(x, closer) : 0;
            if (opener != 0) other |= bytesEqual(x, opener);
            uint64_t plainBytes = ~(control | blank | other) & byteHighs;
            uint64_t stop = ~(plainBytes | (blank & (plainBytes >> 8))) & byteHighs;
            if (stop != 0) {
                q += firstFlagged(stop);
                break;
            }
        }
        // A byte that may end it; a blank as the eighth byte is decided here.
        if (q == piece.end) return q;
        if (plain(*q)) {
            ++q;
        } else if (*q == ' ' && piece.end - q >= 2 && plain(q[1])) {
            q += 2;
        } else {
            return q;
        }
    }
}

// A "{" inside a "{" comment, or the "*" of a "(*" inside a "(*" comment, at q:
// where the compiler nests comments, it counts that opener, and the comment
// ends later than it does here.
void noteInnerOpener(TokenScan& s, const Piece& piece, const uint8_t* q) {
    s.innerOpener = true;
    if (s.nestedFrom < 0) {
        s.nestedFrom = offsetAt(piece, q);
        s.nestedLine = s.line;
    }
}

// comment -> "{" text "}" | "(*" text "*)" | "<*" text "*>" | "//" text (line end)
// Every run of whitespace in the text counts as one blank; other control
// characters do not count.
const uint8_t* continueComment(TokenScan& s, TokenQueue& out, const Piece& piece,
                               const uint8_t* p) {
    uint8_t stops = commentStopsFor(s.state);
    for (;;) {
        if (s.pendingBlank) // blanks that go on with the whitespace already met
            while (p < piece.end && *p == ' ') ++p;
        const uint8_t* q = plainCommentEnd(piece, p, stops);
        if (q > p) {
            // "$" right after the opener makes a compiler directive.
            if (*p == '$' && !s.pendingBlank && (s.state == inBrace || s.state == inParen) &&
                s.hash.length == (s.state == inBrace ? 1u : 2u)) {
                s.directive = true;
                s.directiveText = DirectiveRead{};
            }
            if (s.directive) readDirectiveBytes(s.directiveText, p, q);
            flushCommentBlank(s);
            hashBytes(s.hash, p, static_cast<size_t>(q - p), piece.end);
        }
        if (q == piece.end) return q;
        uint8_t k = commentClass(*q);
        p = q + 1;
        if (s.directive && (k & (commentBlank | commentLineEnd | commentBrace | commentStar |
                                 commentOpenBrace)) != 0) {
            // A closer inside a string of the directive's text is text.
            bool text = s.directiveText.inString && (k & (commentBrace | commentStar)) != 0;
            readDirectiveByte(s.directiveText, *q, (k & commentLineEnd) != 0);
            if (text) {
                flushCommentBlank(s);
                hashByte(s.hash, *q);
                continue;
            }
        }
        if (k & commentBlank) {
            s.pendingBlank = true;
        } else if (k & commentLineEnd) {
            if (s.state == inLineComment) {
                putComment(s, out); // the line end is read again, as a blank
                return q;
            }
            countLineEnd(s, piece, q);
            s.pendingBlank = true;
            s.pendingLineEnd = s.directive;
        } else if (k & commentTextEnd) {
            putComment(s, out);
            return q;
        } else if (k & commentOpenBrace) {
            flushCommentBlank(s);
            hashByte(s.hash, *q);
            noteInnerOpener(s, piece, q);
        } else if (k & (commentBrace | commentStar)) {
            flushCommentBlank(s);
            hashByte(s.hash, *q);
            if (k & commentBrace) {
                putComment(s, out);
                return p;
            }
            if (s.state == inParen && byteBefore(s, piece, q) == '(') noteInnerOpener(s, piece, q);
            s.state = s.state == inParen ? inParenStar : inAngleStar;
            return p;
        }
    }
}

// The first byte of a token at p, c of class cls: begins the token and reads
// on, or, for a symbol that can stand for nothing longer, puts it out.
const uint8_t* beginAt(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p,
                       uint8_t c, uint8_t cls) {
    int64_t at = offsetAt(piece, p);
    if (cls == classTextEnd) {
        endText(s, at, byteBefore(s, piece, p));
        return piece.end;
    }
    beginToken(s, at);
    switch (cls) {
    case classLetter:
        beginIdentifier(s);
        s.state = inIdentifier;
        return continueIdentifier(s, out, piece, p);
    case classDigit:
        s.digitSet = digitDecimal;
        s.state = inDigits;
        return continueDigits(s, out, piece, p);
    case classQuote:
        beginQuoted(s, c, inQuoted);
        return continueQuoted(s, out, piece, p + 1);
    case classDoubleQuote:
        beginQuoted(s, c, inDoubleQuoted);
        return continueQuoted(s, out, piece, p + 1);
    case classBrace:
        beginComment(s, "{", inBrace);
        return continueComment(s, out, piece, p + 1);
    case classPair:
        if (piece.end - p < 2) break;
        return symbolSecond(s, out, c, p[1]) ? p + 2 : p + 1;
    case classHash:
        s.inRun = false;
        s.heldOffset = at;
        s.state = inCodeStart;
        return p + 1;
    case classCaret:
        beginCaret(s, out);
        return p + 1;
    case classRadix:
        s.held = c;
        s.state = inRadixStart;
        return p + 1;
    default:
        putSymbol(s, out, &c, 1, at);
        return p + 1;
    }
    s.held = c; // a pair's first byte at the end of the piece
    s.state = inSymbolFirst;
    return p + 1;
}

// A name that ends inside the piece, at q, put out at once.
void putWholeName(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p,
                  const uint8_t* q) {
    size_t n = static_cast<size_t>(q - p);
    if (piece.end - p >= 16) {
        auto firstBytes = [](uint64_t w, size_t k) {
            return k >= 8 ? w : w & ((uint64_t{1} << (8 * k)) - 1);
        };
        s.identWords[0] = firstBytes(loadWord(p), n);
        s.identWords[1] = n > 8 ? firstBytes(loadWord(p + 8), n - 8) : 0;
        s.identLength = static_cast<uint8_t>(std::min<size_t>(n, 255));
    } else {
        beginIdentifier(s);
        keepIdentifierBytes(s, p, q);
    }
    uint64_t hash = n < 8 ? hashEndOf(hashSeed, s.identWords[0], n, tokenIdentifier)
                          : hashWhole(p, n, piece.end, tokenIdentifier);
    pushToken(out, hash, offsetAt(piece, p), s.line, tokenIdentifier);
    s.prevKind = prevIdentifier;
}

// A token at p, c of class cls, that ends inside the piece and needs no state
// (a name, a plain symbol, digits that no period or exponent follows), put out
// at once: the byte after it; otherwise nullptr.
const uint8_t* putWhole(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p,
                        uint8_t c, uint8_t cls) {
    if (cls == classLetter) {
        const uint8_t* q = nameEnd(piece, p + 1);
        if (q == piece.end) return nullptr;
        putWholeName(s, out, piece, p, q);
        return q;
    }
    if (cls == classSingle) {
        putSymbol(s, out, p, 1, offsetAt(piece, p));
        return p + 1;
    }
    if (cls == classPair && piece.end - p >= 2) {
        uint8_t action = pairAction(c, p[1]);
        if (action != pairNone && action != pairSymbol) return nullptr;
        size_t n = action == pairNone ? 1 : 2;
        putSymbol(s, out, p, n, offsetAt(piece, p));
        return p + n;
    }
    if (cls != classDigit) return nullptr;
    const uint8_t* q = p + 1;
    while (q < piece.end && charClass(*q) == classDigit) ++q;
    if (q == piece.end || *q == '.' || (*q | 0x20) == 'e') return nullptr;
    pushToken(out, hashWhole(p, static_cast<size_t>(q - p), piece.end, tokenNumber),
              offsetAt(piece, p), s.line, tokenNumber);
    s.prevKind = prevOther;
    return q;
}

// Between tokens: blanks, then tokens one after the other, as long as each is
// put out whole; a token that needs a state begins it, and the reading goes on
// there.
const uint8_t* scanIdle(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p) {
    while (s.state == inIdle) {
        p = passBlanks(s, piece, p);
        if (p == piece.end) return p;
        uint8_t c = *p;
        uint8_t cls = charClass(c);
        const uint8_t* next = putWhole(s, out, piece, p, c, cls);
        p = next != nullptr ? next : beginAt(s, out, piece, p, c, cls);
    }
    return p;
}

// One step over the piece from p, by the state.
const uint8_t* scanStep(TokenScan& s, TokenQueue& out, const Piece& piece, const uint8_t* p) {
    switch (s.state) {
    case inIdle:
        return scanIdle(s, out, piece, p);
    case inIdentifier:
        return continueIdentifier(s, out, piece, p);
    case inDigits:
    case inFraction:
    case inExponentDigits:
    case inRadixDigits:
    case inCodeDigits:
        return continueDigits(s, out, piece, p);
    case inQuoted:
    case inDoubleQuoted:
        return continueQuoted(s, out, piece, p);
    case inBrace:
    case inParen:
    case inAngle:
    case inLineComment:
        return continueComment(s, out, piece, p);
    case inEnded:
        return piece.end;
    default:
        return stepAhead(s, out, *p, offsetAt(piece, p)) ? p + 1 : p;
    }
}

} // namespace

void scanStart(TokenScan& s) {
    s = TokenScan{};
    s.state = inBom;
    s.line = 1;
    s.nestedFrom = -1;
    s.prevKind = prevOther;
}

// Bytes are read in parts of at most this many, with room made beforehand for
// as many tokens as they can hold and the few bytes read ahead before them.
constexpr size_t scanPart = 16 * 1024;
constexpr size_t aheadTokens = 8;

void scanBytes(TokenScan& s, TokenQueue& out, const uint8_t* data, size_t size) {
    while (size > 0) {
        size_t n = std::min(size, scanPart);
        queueReserve(out, n + aheadTokens);
        Piece piece{data, data + n, s.offset};
        const uint8_t* p = data;
        while (p < piece.end) p = scanStep(s, out, piece, p);
        s.lastByte = data[n - 1];
        s.offset += static_cast<int64_t>(n);
        data += n;
        size -= n;
    }
}

void scanSkip(TokenScan& s, size_t size) {
    s.offset += static_cast<int64_t>(size);
    s.lastByte = 0;
}

void scanFinish(TokenScan& s, TokenQueue& out) {
    queueReserve(out, aheadTokens);
    while (s.state != inIdle && s.state != inEnded) {
        switch (s.state) {
        case inIdentifier:
            putIdentifier(s, out);
            break;
        case inCodeDigits:
            s.state = inRunNext;
            break;
        case inDigits:
        case inFraction:
        case inExponentDigits:
        case inRadixDigits:
            putToken(s, out, tokenNumber);
            break;
        case inQuoted:
        case inDoubleQuoted:
            s.hash = s.kept;
            putToken(s, out, tokenString);
            break;
        case inBrace:
        case inParen:
        case inAngle:
        case inLineComment:
            putComment(s, out);
            break;
        default:
            stepAhead(s, out, -1, s.offset);
            break;
        }
    }
    if (s.state != inEnded) endText(s, s.offset, s.offset > 0 ? s.lastByte : 0);
}
