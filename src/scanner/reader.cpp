// The source character reader: one character of look-ahead, every line end
// delivered as one blank and every line begun by one (the line-start blank),
// control characters dropped, the input column window, and the verbatim copy.
#include "layout/layout.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

inline bool droppedControl(int c) {
    return c < 32 && c != '\t' && c != '\r' && c != '\n' && c != 26;
}

// The next source byte after the control characters that are dropped, or -1 at
// the end of the text. Nothing but dropped characters is consumed.
inline int peekText() {
    if (st.textEnded) return -1;
    for (;;) {
        int c = sourcePeek();
        if (c < 0) return -1;
        if (!droppedControl(c)) {
            if (c == 26) {
                st.textEnded = true;
                return -1;
            }
            return c;
        }
        ++sourcePos;
    }
}

inline bool atLineEnd() {
    int c = peekText();
    return c < 0 || c == '\r' || c == '\n';
}

// Passes over one line end: CR LF, CR alone, or LF alone.
void consumeLineEnd() {
    int c = peekText();
    if (c == '\r') {
        ++sourcePos;
        if (sourcePeek() == '\n') ++sourcePos;
    } else if (c == '\n') {
        ++sourcePos;
    }
    ++st.nextCharLine;
}

void skipRestOfLine() {
    for (;;) {
        int c = peekText();
        if (c < 0) return;
        if (c == '\r' || c == '\n') {
            consumeLineEnd();
            return;
        }
        ++sourcePos;
    }
}

bool exhausted() { return st.nextIsLineStart && peekText() < 0; }

[[noreturn]] void inputExceeded() {
    static const char message[] = "*** Input Exceeded ";
    flushRing();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}

// The window's right edge: the rest of a line beyond inLastColumn is dropped.
void rightEdge() {
    if (st.inLastColumn >= 999) {
        st.inColumn = 2;
        return;
    }
    if (st.lineEndPending) return;
    st.lineEndPending = true;
    skipRestOfLine();
    st.nextChar = ' ';
    st.nextIsLineStart = true;
}

// The window's left edge: positions before inFirstColumn are read past. A line
// that ends before the window delivers only its line end.
void leftEdge() {
    if (exhausted()) return;
    while (st.inColumn < st.inFirstColumn) {
        if (atLineEnd()) {
            st.lineEndPending = true;
            fetchChar();
            return;
        }
        fetchChar();
        st.inColumn = wrap16(st.inColumn + 1);
    }
}

void deliverLineEnd() {
    st.curChar = ' ';
    st.lineEndPending = false;
    st.atLineStart = true;
    st.curIsLineStartBlank = false;
    st.inColumn = 1;
    if (st.verbatimMode) {
        putChar(' ');
        markLineBreak(wrap16(st.leftMargin - 1), st.leftMargin);
        outputRing[st.ringIndex].fixedBreak = true;
    }
}

} // namespace

void fetchChar() {
    int c = peekText();
    if (c < 0) {
        st.nextChar = ' ';
        st.nextIsLineStart = true;
        return;
    }
    if (c == '\r' || c == '\n') {
        consumeLineEnd();
        st.nextChar = ' ';
        st.nextIsLineStart = true;
        return;
    }
    ++sourcePos;
    st.nextChar = static_cast<unsigned char>(c);
    st.nextIsLineStart = false;
}

void advanceSlowly() {
    if (st.inColumn > st.inLastColumn) rightEdge();
    else if (st.inColumn == 1) leftEdge();
    if (st.lineEndPending) {
        deliverLineEnd();
        return;
    }
    if (exhausted()) inputExceeded();
    st.curChar = st.nextChar;
    st.curCharLine = st.nextCharLine;
    st.curIsLineStartBlank = st.nextIsLineStart;
    st.inColumn = wrap16(st.inColumn + 1);
    st.lineEndPending = atLineEnd();
    fetchChar();
    st.atLineStart = false;
    if (st.verbatimMode) putChar(static_cast<char>(st.curChar));
}

bool sourceIsEmpty() { return peekText() < 0; }

void resetReader() { st.textEnded = false; }
