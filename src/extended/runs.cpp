// Runs of symbols for the wider grammar: balanced brackets, nested lists in
// declarations, and symbols that keep touching the text before them.
#include "extended/wider.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

void emitAndRead() {
    emitSymbol();
    getSymbol();
}

void stepIn() {
    setIndent(wrap16(st.indentLevel + st.indentStep));
}
void stepOut() {
    setIndent(wrap16(st.indentLevel - st.indentStep));
}

void emitTouching() {
    st.prevSymbol = symPeriod; // no gap after a period
    st.lastPut = 0;            // nothing written that it could glue to
    st.freshLine = true;       // and no wrap: it stays where the source has it
    emitSymbol();
}

// balanced -> ("(" | "[") { symbol | balanced } (")" | "]")
void emitBalanced() {
    int64_t depth = 0;
    do {
        if (st.symbol == symLParen || st.symbol == symLBracket)
            ++depth;
        else if (st.symbol == symRParen || st.symbol == symRBracket)
            --depth;
        emitAndRead();
    } while (depth > 0);
}

// nested list -> balanced, on a line of its own one step deeper, or in place
// aligned behind its "(" when alignment is on
void emitNestedParenList() {
    int8_t savedContinuation = st.continuationIndent;
    bool savedAligned = st.inAlignedList;
    if (st.alignColumn > 0) {
        st.continuationIndent =
            wrap8(static_cast<int32_t>(st.gapWidth) + st.column + 1 - st.indent - st.leftMargin);
        st.inAlignedList = true;
        emitBalanced();
    } else {
        st.continuationIndent = 1;
        stepIn();
        newLine();
        emitBalanced();
        stepOut();
    }
    st.continuationIndent = savedContinuation;
    st.inAlignedList = savedAligned;
}

int angleStep() {
    if (st.symbol != symRelation && st.symbol != symOther) return 0;
    int step = 0;
    for (int i = 1; i <= st.symLength; ++i) {
        char c = st.symText[i];
        if (c == '<')
            ++step;
        else if (c == '>')
            --step;
        else if (!(c == '=' && i == st.symLength && i > 1))
            return 0;
    }
    return step;
}

bool emitGenericList() {
    int64_t depth = 0;
    for (;;) {
        int step = angleStep();
        if (step != 0) st.prevSymbol = symLParen; // no blank before an angle bracket
        emitSymbol();
        bool typeNext = st.symText[st.symLength] == '=';
        if (step != 0 && !typeNext) st.prevSymbol = symLParen; // nor after it
        depth += step;
        getSymbol();
        if (depth <= 0) return typeNext;
    }
}
