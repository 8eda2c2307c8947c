// Comments: copied into the result character by character (or dropped in
// compressed output), with the formatting directives at their start read on the
// way. A directive changes the settings from that point of the source on.
#include <cstdint>
#include <string>

#include "args/options.h"
#include "extended/extended.h"
#include "layout/layout.h"
#include "nls/nls.h"
#include "scanner/scanner.h"

namespace {

inline bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}
inline bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The comment starts a line of its own at the left margin. The indentation in
// force afterwards is the requested one, kept inside the line as everywhere
// else (left unclamped, a deep one would move the lines after the comment right
// each time the result is formatted again). Inside a list aligned behind its
// "(" the indentation in force stays: clamped against the list's wide
// continuation indentation it would drop the lines after the list towards the
// left margin, and a margin break, which keeps it, would lay the list out
// otherwise than its result formatted again.
void lineAtLeftMargin() {
    int16_t kept = st.indent;
    st.indent = 0;
    newLine();
    if (st.inAlignedList)
        st.indent = kept;
    else
        setIndent(st.indentLevel);
}

// The characters that are plain text inside a comment of each form (0 to 4),
// with and without feature 6: none of them can begin its closer, so a run of
// them is copied whole.
struct CommentText {
    CharSet plain[2][5];
    CommentText() {
        for (int wide = 0; wide < 2; ++wide) {
            for (CharSet& set : plain[wide]) {
                set.addRange(32, 255);
                if (!wide) {
                    set.member[static_cast<unsigned char>('*')] = 0;
                    set.member[static_cast<unsigned char>('}')] = 0;
                }
            }
            if (wide) {
                plain[1][0].member[static_cast<unsigned char>('}')] = 0;
                plain[1][1].member[static_cast<unsigned char>('*')] = 0;
                plain[1][2].member[static_cast<unsigned char>('*')] = 0;
            }
        }
    }
};
const CommentText commentText;

// One step of a copied comment: a run of plain text where the steps are plain
// and the line has room for it, as commentChar one by one would copy it;
// otherwise commentChar.
void commentStep(int form) {
    const CharSet& plain = commentText.plain[hasFeature(6) ? 1 : 0][form];
    int32_t room = static_cast<int32_t>(st.rightMargin) - st.column + 1;
    if (st.outputOn && plainStep() && room > 0 && plain.has(st.curChar)) {
        advancePlainRun(
            plain,
            [](const unsigned char* text, size_t n) {
                putChars(reinterpret_cast<const char*>(text), static_cast<int64_t>(n));
            },
            room);
        return;
    }
    commentChar();
}

// Moves through a comment up to the closer of its form with `step` (copying
// or only reading); the closer itself is left current.
template <typename Step> void toCloser(int form, Step step) {
    if (form == 4) { // "//": always to the line end
        while (!st.atLineStart) step();
        return;
    }
    if (!hasFeature(6)) {
        for (;;) {
            while (st.curChar != '*' && st.curChar != '}') step();
            if (st.curChar == '}') return;
            step();
            if (st.curChar == ')' || st.curChar == '}') return;
        }
    }
    if (form == 0) {
        while (st.curChar != '}') step();
    } else if (form == 3) {
        while (!st.atLineStart) step();
    } else {
        unsigned char closer = form == 1 ? ')' : '>';
        for (;;) {
            while (st.curChar != '*') step();
            step();
            if (st.curChar == closer) return;
        }
    }
}

// Past the margin a comment that ends at the line end runs on unbroken. Blanks
// there are dropped only when nothing but the line end follows them.
void keepLineCommentBlanks() {
    std::string blanks;
    while (isBlank(st.curChar) && !st.atLineStart) {
        blanks.push_back(static_cast<char>(st.curChar));
        advance();
    }
    if (!st.atLineStart)
        for (char c : blanks) putChar(c);
}

} // namespace

void copyComment(int form) {
    // A comment that ends at the line end cannot be broken at the margin: its
    // next line would be program text.
    st.lineEndCloses = form == 4 || (form == 3 && hasFeature(6));
    st.inLineComment = st.lineEndCloses;
    if (st.prevSymbol == symComment || st.prevSymbol == symSemicolon) lineAtLeftMargin();
    st.commentFirstCell = st.cellsWritten + 1;
    st.commentSourceStart = curCharOffset() - st.symLength;
    emitSymbol();
    st.lastPut = 0;
    // A compiler directive is never broken either: its words must stay on one line.
    bool compilerDirective = st.curChar == '$';
    if (compilerDirective) {
        st.inLineComment = true;
        passCompilerDirective(form);
    }
    // Compressed output reads no directive lists (it lasts to the end of the run).
    if (st.curChar == '[' && st.layoutOn) readDirectives();
    toCloser(form, [form] { commentStep(form); });
    // The closer itself, also when the line is full and breaks first.
    while (!commentCharCopied()) {
    }
    st.inLineComment = false;
    st.lineEndCloses = false;
    noteCommentEnd();
    st.prevSymbol = symComment;
    st.lastPut = 0;
}

void noteCommentEnd() {
    int64_t end = curCharOffset();
    if (st.suppressedEnds || st.commentsDroppedNext) writeOutRing();
    if (st.suppressedEnds) {
        resultCheckGap(st.suppressedFrom, end);
        st.suppressedFrom = -1;
        st.suppressedEnds = false;
    }
    if (st.commentsDroppedNext) {
        resultCheckCommentsOff(end);
        st.commentsDroppedNext = false;
    }
}

void closeCheckNotes(int64_t end) {
    writeOutRing();
    if (st.suppressedFrom >= 0) resultCheckGap(st.suppressedFrom, end);
    st.suppressedFrom = -1;
}

void skipComment(int form) {
    toCloser(form, [] { advance(); });
    advance();
    st.prevSymbol = symComment;
}

namespace {

// A dropped comment's text is held back up to this length; a longer one is written.
constexpr size_t heldCommentLimit = 64 * 1024;

// The comment passed by passCompressedComment: its text so far, and whether
// it is being written.
struct CompressedComment {
    std::string held;
    bool writing;
    unsigned char last;
    bool closersToo; // a "//" comment: a closer in it is written as well
};

// The current character as a compressed comment writes it: a line end as a
// blank, the blank that begins a line as nothing (-1).
int compressedCommentChar() {
    if (st.atLineStart) return ' ';
    if (st.curIsLineStartBlank) return -1;
    return st.curChar;
}

// Writes the opener and the text held back; from now on the text goes out as it comes.
void startWriting(CompressedComment& c) {
    emitSymbol();
    putChars(c.held.data(), static_cast<int64_t>(c.held.size()));
    c.held.clear();
    c.writing = true;
}

void compressedCommentStep(CompressedComment& c) {
    int ch = compressedCommentChar();
    if (ch >= 0) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (c.writing) {
            putChar(static_cast<char>(u));
        } else {
            c.held.push_back(static_cast<char>(u));
            bool closer = c.closersToo && (u == '}' || (c.last == '*' && u == ')'));
            if (u == '{' || (c.last == '(' && u == '*') || closer ||
                c.held.size() >= heldCommentLimit)
                startWriting(c);
        }
        c.last = u;
    }
    advance();
}

} // namespace

void passCompressedComment(int form) {
    if (!st.outputOn) {
        skipComment(form);
        return;
    }
    CompressedComment c{std::string(), false, 0, form == 4};
    toCloser(form, [&c] { compressedCommentStep(c); });
    if (c.writing && form == 4) {
        // The line end that closes a "//" comment stays one.
        putChar(' ');
        markLineBreak(wrap16(st.leftMargin - 1), st.leftMargin);
    } else if (c.writing) {
        putChar(static_cast<char>(st.curChar)); // the closer
    }
    advance();
    st.prevSymbol = symComment;
    if (c.writing) st.lastPut = 0;
}

namespace {

// Deep in, with a wide left margin, lines begin past the right margin: a
// comment line that a margin break began at the indentation, or one of the
// formatter's own continuation lines (a name comment's closer that wrapped
// there). A comment line that holds nothing yet, at the indentation or past it
// by its own leading blanks but no further right than a continuation line
// begins, is not broken before its first character: the break would leave a
// line of blanks behind and move the text on every run.
bool continuationColumnLine() {
    int32_t lineStart = static_cast<int32_t>(st.leftMargin) + st.indent;
    return st.freshLine && st.column >= lineStart && st.column <= lineStart + st.continuationIndent;
}

// At a full line, before a character other than a blank: the line is broken
// after the blank just copied, or before the word being copied.
void breakBeforeText(int64_t firstCell) {
    if (continuationColumnLine()) return;
    if (isBlank(static_cast<unsigned char>(outputRing.ch[st.ringIndex])))
        breakCommentLine(firstCell);
    else
        breakBeforeWord(firstCell);
}

// At a full line the blanks are dropped and the line is broken, with no blank
// left at its end; a word is never cut: it goes to the next line whole, or runs
// past the margin when it is longer than the line. Returns false when blanks
// were passed over: the caller then tests the new current character, which may
// be the closer, before it is copied.
bool breakFullLine() {
    // Compressed output makes no line break here: dropping the blanks would
    // glue the comment's words together, so the text runs on.
    if (!st.layoutOn) return true;
    if (st.inLineComment) {
        // A comment that must stay on its line runs on past the margin.
        if (!isBlank(st.curChar)) return true;
        keepLineCommentBlanks();
        return false;
    }
    if (!isBlank(st.curChar)) {
        breakBeforeText(st.commentFirstCell);
        return true;
    }
    while (isBlank(st.curChar) && !st.atLineStart) advance();
    if (!st.atLineStart) breakCommentLine(st.commentFirstCell);
    return false;
}

// A comment line's own leading blanks, up to the left margin's width, are the
// margin itself: they are passed over, so that a result formatted again keeps
// its comment lines where they are.
void passMarginBlanks() {
    for (int32_t i = 1; i < st.leftMargin && st.curChar == ' ' && !st.atLineStart; ++i) advance();
}

// The rest of a comment line's leading blanks become the indentation of the
// line break before it rather than cells of their own: the line looks the
// same, and it takes as many cells as a line that a margin break began, so
// that a result formatted again measures its joins as the first run did.
void foldLeadingBlanks() {
    if (!outputRing.lineBreak[st.ringIndex]) return;
    const int64_t n = st.cellsWritten;
    while (st.curChar == ' ' && !st.atLineStart && breakIndentOf(n) < INT16_MAX) {
        setBreakIndent(n, static_cast<int16_t>(breakIndentOf(n) + 1));
        st.column = wrap16(st.column + 1);
        advance();
    }
}

} // namespace

bool commentCharCopied() {
    if (st.outputOn) {
        if (st.column > st.rightMargin && !st.atLineStart && !breakFullLine()) return false;
        if (st.atLineStart) {
            // In compressed output the comment's lines are joined: one blank
            // stands for the line end, so that no two words become one. A
            // comment that ends at its line end keeps it, and so does a
            // compiler directive, whose lines the compiler reads (a macro's
            // text may hold a "//" comment).
            if (st.layoutOn) {
                lineAtLeftMargin();
            } else {
                putChar(' ');
                if (st.inLineComment) markLineBreak(wrap16(st.leftMargin - 1), st.leftMargin);
            }
            advance();
            // The next line is copied from its first character on; only the
            // line-start blank is passed over, never a character of the line.
            if (!st.curIsLineStartBlank) return true;
            advance();
            passMarginBlanks();
            // After the line end that closes a comment the line is code again.
            if (st.layoutOn && !st.lineEndCloses) foldLeadingBlanks();
            return true;
        }
        putChar(static_cast<char>(st.curChar));
    }
    advance();
    return true;
}

void commentChar() {
    commentCharCopied();
}

// As commentCharCopied copies a comment's characters within a line, with its
// breaks at a full line.
void putCommentText(const char* text, int64_t n, int64_t firstCell) {
    int64_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (st.layoutOn && st.column > st.rightMargin) {
            if (isBlank(c)) {
                while (i < n && isBlank(static_cast<unsigned char>(text[i]))) ++i;
                if (i < n) breakCommentLine(firstCell);
                continue;
            }
            breakBeforeText(firstCell);
        }
        putChar(static_cast<char>(c));
        ++i;
    }
}

namespace {

// Whether a directive's text so far is a macro's definition ("$DEFINE"):
// a "[" in it belongs to the macro's text.
bool definesMacro(const std::string& text) {
    static const char define[] = "$DEFINE";
    if (text.size() < 8) return false;
    for (size_t i = 0; i < 7; ++i)
        if (upperChar(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(define[i]))
            return false;
    unsigned char after = static_cast<unsigned char>(text[7]);
    return after == ' ' || after == '\t';
}

} // namespace

// A compiler directive is copied up to its closer or to a directive list
// ({$R+[I 2]}); a "[" inside a quoted string or a macro's text opens none. In
// a "{" or "(*" comment, the closers inside a string that the compiler reads
// as one are copied as text.
void passCompilerDirective(int form) {
    std::string text;
    int64_t line = st.curCharLine;
    bool quoted = false;
    DirectiveQuotes quotes;
    if (form > 1) quotes.kind = DirectiveQuotes::plain;
    do {
        if (st.curChar == '\'') quoted = !quoted;
        if (!st.curIsLineStartBlank) noteDirectiveChar(quotes, st.curChar, st.atLineStart);
        // A line end is kept as one (a macro's text may end a comment there).
        char c = st.atLineStart ? '\n' : static_cast<char>(st.curChar);
        if (text.size() < directiveTextLimit && !st.curIsLineStartBlank) text.push_back(c);
        commentChar();
    } while (quotes.inString || (st.curChar != '*' && st.curChar != '}' &&
                                 (st.curChar != '[' || quoted || definesMacro(text))));
    noteLineNumberDirective(text, line);
}

void readNumbers(int count, int16_t* values) {
    for (int i = 0; i < count; ++i) values[i] = -1;
    for (int i = 0; i < count; ++i) {
        while (!isDigit(st.curChar) && !atDirectiveEnd()) commentChar();
        if (atDirectiveEnd()) return;
        int16_t v = 0;
        while (isDigit(st.curChar)) {
            unsigned char digit = st.curChar;
            if (commentCharCopied()) v = wrap16(static_cast<int32_t>(v) * 10 + (digit - '0'));
        }
        values[i] = v;
    }
}
