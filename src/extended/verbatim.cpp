// Copying the source as it stands: the text of an asm block, and the
// fallback's copy of a construct that the wider grammar has no layout for.
// The copy walks the characters the reader delivers, passing over comments and
// strings whole, so that an END or a ";" inside them ends nothing; every
// source line end is a line end of the result, and the copied lines keep their
// columns. The copy stops before an END that closes more than it opened, and
// the fallback also after a ";" outside every bracket and block it opened;
// the reader then goes on from there as usual.
#include <cstring>
#include <string>

#include "extended/wider.h"
#include "layout/layout.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

enum class Stop : uint8_t { atEnd, atEndOrSemicolon };

// What the copy has opened: blocks that END closes, and brackets.
struct Openings {
    uint8_t kinds[64]; // the innermost 64 block kinds; deeper ones count only
    int64_t blocks;
    int64_t brackets;
    bool asmText; // the copy is an asm block's text: only END counts
};

enum Kind : uint8_t { kindBlock, kindRecord, kindAsm };

void copyChar() {
    if (st.outputOn) putChar(static_cast<char>(st.curChar));
    advance();
}

// A line end of the result that stands for one of the source: the copied
// text goes on at the start of the next line.
void putLineEnd() {
    if (!st.outputOn) return;
    putChar(' ');
    markLineBreak(0, 1);
    outputRing.cell[st.ringIndex].fixedBreak = true;
}

// Past a source line end, to the next line's first character (the blank that
// begins every line is not text).
void passLineEnd() {
    advance();
    if (st.curIsLineStartBlank) advance();
}

void copyLineEnd() {
    putLineEnd();
    passLineEnd();
}

// Blanks and line ends held back ("\n" for a line end): they are copied when
// more text follows, and left out before the END that ends a copy, which the
// layout then places itself.
void putHeld(std::string& held) {
    for (char c : held) {
        if (c == '\n')
            putLineEnd();
        else if (st.outputOn)
            putChar(c);
    }
    held.clear();
}

// Copies up to and including the character `last` that follows `before` (0:
// none needed), line ends included.
void copyThrough(unsigned char before, unsigned char last) {
    unsigned char prev = 0;
    for (;;) {
        if (st.atLineStart) {
            copyLineEnd();
            prev = 0;
            continue;
        }
        unsigned char c = st.curChar;
        copyChar();
        if (c == last && (before == 0 || prev == before)) return;
        prev = c;
    }
}

void copyToLineEnd() {
    while (!st.atLineStart) copyChar();
}

// A compiler directive after its opener, through its closer: `last` after
// `before` (0: none needed), or, where `eitherCloser`, "}" or "*)". A closer
// inside a string that the compiler reads as one is text.
void copyDirectiveThrough(unsigned char before, unsigned char last, bool eitherCloser) {
    DirectiveQuotes quotes;
    unsigned char prev = 0;
    for (;;) {
        if (st.atLineStart) {
            noteDirectiveChar(quotes, ' ', true);
            copyLineEnd();
            prev = 0;
            continue;
        }
        unsigned char c = st.curChar;
        bool text = quotes.inString;
        noteDirectiveChar(quotes, c, false);
        copyChar();
        bool closes = eitherCloser ? c == '}' || (c == ')' && prev == '*')
                                   : c == last && (before == 0 || prev == before);
        if (closes && !text) return;
        prev = c;
    }
}

// A comment or a string at the current character is copied whole; false when
// there is none.
bool copyCommentOrString() {
    unsigned char c = st.curChar;
    unsigned char n = st.nextChar;
    bool ownClosers = hasFeature(6);
    if (c == '\'' || c == '"') {
        copyChar();
        copyThrough(0, c);
    } else if (c == '/' && n == '/') {
        copyToLineEnd();
    } else if (c == '-' && n == '-' && ownClosers) {
        copyToLineEnd();
    } else if (c == '{' || ((c == '(' || c == '<' || c == '-') && n == (c == '-' ? '-' : '*'))) {
        unsigned char closer = c == '{' ? '}' : c == '(' ? ')' : '>';
        copyChar();
        if (c != '{') copyChar();
        if (c != '<' && c != '-' && st.curChar == '$') {
            copyDirectiveThrough(c == '{' ? 0 : '*', closer, !ownClosers);
        } else if (!ownClosers) {
            unsigned char prev = 0;
            while (!(st.curChar == '}' || (st.curChar == ')' && prev == '*'))) {
                prev = st.atLineStart ? 0 : st.curChar;
                if (st.atLineStart)
                    copyLineEnd();
                else
                    copyChar();
            }
            copyChar();
        } else {
            copyThrough(c == '{' ? 0 : '*', closer);
        }
    } else {
        return false;
    }
    return true;
}

bool isWordChar(unsigned char c) {
    return st.identChars.has(c) || c == '_';
}

bool sameWord(const std::string& word, const char* upper) {
    size_t n = std::strlen(upper);
    if (word.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char w = word[i];
        if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 32);
        if (w != upper[i]) return false;
    }
    return true;
}

// Makes the word just read (END, not copied) the current symbol.
void becomeEnd(const std::string& word, int64_t line) {
    st.symbol = symEnd;
    std::memcpy(st.symText + 1, word.data(), word.size());
    st.symLength = static_cast<uint8_t>(word.size());
    st.symIsNumber = false;
    st.symIsLong = false;
    st.symLine = line;
}

void open(Openings& o, Kind kind) {
    if (o.blocks >= 0 && o.blocks < 64) o.kinds[o.blocks] = kind;
    ++o.blocks;
}

Kind innermost(const Openings& o) {
    return o.blocks > 0 && o.blocks <= 64 ? static_cast<Kind>(o.kinds[o.blocks - 1]) : kindBlock;
}

// A word of the copy, read into `word`. Returns true when it is the END that
// ends the copy; it is then the current symbol and not copied.
bool takeWord(Openings& o, unsigned char before, std::string& word) {
    int64_t line = st.curCharLine;
    st.textPending = true;
    while (isWordChar(st.curChar) && !st.atLineStart) {
        word.push_back(static_cast<char>(st.curChar));
        advance();
    }
    st.textPending = false;
    bool plain = before != '@' && before != '.' && before != '%' && before != '$' &&
                 before != '&' && before != '#';
    bool inAsm = o.asmText || (o.blocks > 0 && innermost(o) == kindAsm);
    if (plain && sameWord(word, "END") && o.brackets == 0) {
        if (o.blocks == 0) {
            becomeEnd(word, line);
            return true;
        }
        --o.blocks;
    } else if (plain && !inAsm) {
        if (sameWord(word, "BEGIN") || sameWord(word, "TRY"))
            open(o, kindBlock);
        else if (sameWord(word, "ASM"))
            open(o, kindAsm);
        else if (sameWord(word, "RECORD"))
            open(o, kindRecord);
        else if (sameWord(word, "CASE") && innermost(o) != kindRecord)
            open(o, kindBlock);
    }
    return false;
}

// The copy itself; true when it stopped before an END, false after a ";".
// The fallback holds back the whitespace before an END that stops it.
bool copyUntil(Stop stop, Openings& o) {
    bool hold = stop == Stop::atEndOrSemicolon;
    std::string held;
    unsigned char before = 0;
    for (;;) {
        unsigned char c = st.curChar;
        if (st.atLineStart) {
            if (hold)
                held.push_back('\n');
            else
                putLineEnd();
            passLineEnd();
            before = 0;
            continue;
        }
        if (hold && (c == ' ' || c == '\t')) {
            held.push_back(static_cast<char>(c));
            advance();
            before = c;
            continue;
        }
        if (isWordChar(c) && !isWordChar(before) && !(c >= '0' && c <= '9')) {
            std::string word;
            if (takeWord(o, before, word)) return true;
            putHeld(held);
            if (st.outputOn)
                for (char w : word) putChar(w);
            before = 'a';
            continue;
        }
        putHeld(held);
        if (copyCommentOrString()) {
            before = 0;
            continue;
        }
        bool inAsm = o.asmText || (o.blocks > 0 && innermost(o) == kindAsm);
        if (!inAsm) {
            if (c == '(' || c == '[')
                ++o.brackets;
            else if ((c == ')' || c == ']') && o.brackets > 0)
                --o.brackets;
        }
        copyChar();
        if (c == ';' && stop == Stop::atEndOrSemicolon && o.blocks == 0 && o.brackets == 0)
            return false;
        before = c;
    }
}

void reportCopy(int64_t first, int64_t last, const std::string& what) {
    std::string line = first == last ? " *** Line " + std::to_string(first) + " copied as it stands"
                                     : " *** Lines " + std::to_string(first) + "-" +
                                           std::to_string(last) + " copied as they stand";
    consoleErr(line + ": no layout for \"" + what + "\" there.\n");
}

} // namespace

void copyAsmText() {
    Openings o{{}, 0, 0, true};
    copyUntil(Stop::atEnd, o);
}

void copyDeclarationAsItStands() {
    std::string what(st.symText + 1, st.symLength > 40 ? 40 : st.symLength);
    int64_t first = st.symLine;
    newLine();
    emitSymbol();
    Openings o{{}, 0, 0, false};
    bool atEnd = copyUntil(Stop::atEndOrSemicolon, o);
    reportCopy(first, atEnd ? st.symLine : st.curCharLine, what);
    st.lastPut = 0;
    if (atEnd) return;
    st.prevSymbol = symSemicolon;
    getSymbol();
}
