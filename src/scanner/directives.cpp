// The formatting directives: a list in square brackets at the very start of a
// comment, one upper-case letter per setting. Every character of the list is
// copied like the rest of the comment.
#include <cstring>

#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

// The room that limits most numbers: rightMargin - leftMargin - 9, as now.
int32_t directiveWidth() {
    return static_cast<int32_t>(st.rightMargin) - st.leftMargin - 9;
}

void setOneNumber(unsigned char letter, int16_t n) {
    if (n == -1) return;
    if (letter == 'P') {
        st.routineSpacing = low8(n);
        return;
    }
    if (n >= directiveWidth()) return;
    int8_t v = wrap8(n);
    switch (letter) {
    case 'A':
        st.alignColumn = v;
        break;
    case 'G':
        st.gapWidth = v;
        break;
    case 'I':
        st.indentStep = v;
        break;
    case 'L':
        st.continuationIndent = v;
        break;
    case 'S':
        st.statementGap = v;
        break;
    case 'E':
        if (n < 4) {
            st.endCommentRoutines = n > 1;
            st.endCommentStatements = (n & 1) != 0;
        }
        break;
    default:
        break;
    }
}

void setTwoNumbers(unsigned char letter, const int16_t* v) {
    if (v[1] == -1) return;
    int32_t n = v[0], m = v[1];
    if (letter == 'N') {
        // The cells that left the ring before a setting changes are written out by the old one.
        writeOutRing();
        st.lineNumber = v[0];
        st.lineNumberStep = v[1];
        while (st.curChar != '<' && st.curChar != '>' && !atDirectiveEnd()) commentChar();
        writeOutRing();
        if (st.curChar == '>') st.lineNumberStep = wrap16(-static_cast<int32_t>(st.lineNumberStep));
    } else if (letter == 'R') {
        if (n > 0 && m - n > 8) {
            st.inFirstColumn = v[0];
            st.inLastColumn = v[1];
            aimFastPath();
            // Columns of the source are dropped from here on: the result's
            // tokens cannot be compared beyond this comment any more.
            if (n > 1 || m < 999) {
                writeOutRing();
                resultCheckStop(st.commentSourceStart);
            }
        }
    } else if (n > 0 && m < 138 && m - n > 8) { // W
        writeOutRing();
        st.leftMargin = v[0];
        st.rightMargin = v[1];
    }
}

void switchOutput(bool on) {
    bool wasOn = st.outputOn;
    st.outputOn = on;
    if (wasOn && !on) {
        // What follows, up to the comment that switches output on again, is
        // dropped on the user's word: the result check passes over it.
        if (st.suppressedFrom < 0) {
            st.suppressedFrom = st.commentSourceStart;
            writeOutRing();
            resultCheckGapBegins();
        }
        st.suppressedEnds = false;
        // Close the comment in the result right here; nothing more is written.
        putChar('*');
        putChar(')');
        st.savedCompactLayout = st.compactLayout;
        st.compactLayout = false;
    } else if (!wasOn && on) {
        st.suppressedEnds = st.suppressedFrom >= 0;
        newLine();
        putChar('(');
        putChar('*');
        st.compactLayout = st.savedCompactLayout;
    }
}

void switchVerbatim(bool on) {
    bool wasOn = st.verbatimMode;
    st.verbatimMode = on;
    st.outputOn = !on;
    if (!on) st.suppressedEnds = st.suppressedFrom >= 0;
    aimFastPath();
    if (!wasOn && on) {
        // The reader copies from the next character on; the sign came before.
        putChar('-');
    } else if (wasOn && !on) {
        advance(); // past the sign, which the reader has copied already
    }
}

void applySwitch(unsigned char letter, bool plus) {
    switch (letter) {
    case 'B':
        if (st.outputOn) st.compactLayout = plus;
        break;
    case 'C':
        if (plus && st.layoutOn) st.commentsDroppedNext = true;
        st.layoutOn = !plus;
        break;
    case 'D':
        switchOutput(plus);
        break;
    default:
        switchVerbatim(!plus);
        break; // F
    }
}

void readSwitch(unsigned char letter) {
    commentChar();
    while (st.curChar != '+' && st.curChar != '-' && !atDirectiveEnd()) commentChar();
    if (st.curChar == '+' || st.curChar == '-') applySwitch(letter, st.curChar == '+');
}

} // namespace

void readDirectives() {
    st.directiveListRead = true;
    while (!atDirectiveEnd()) {
        unsigned char letter = st.curChar;
        if (letter != 0 && std::strchr("AEGILPS", letter) != nullptr) {
            int16_t n;
            readNumbers(1, &n);
            setOneNumber(letter, n);
        } else if (letter != 0 && std::strchr("NRW", letter) != nullptr) {
            int16_t v[2];
            readNumbers(2, v);
            setTwoNumbers(letter, v);
        } else if (letter != 0 && std::strchr("BCDF", letter) != nullptr) {
            readSwitch(letter);
        } else {
            commentChar();
        }
    }
    if (st.curChar == ']') commentChar();
}
