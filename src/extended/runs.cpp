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
    if (st.alignColumn > 0) {
        st.continuationIndent =
            wrap8(static_cast<int32_t>(st.gapWidth) + st.column + 1 - st.indent - st.leftMargin);
        emitBalanced();
    } else {
        st.continuationIndent = 1;
        stepIn();
        newLine();
        emitBalanced();
        stepOut();
    }
    st.continuationIndent = savedContinuation;
}
