// Declaration lists: one declaration a line, records and their variant parts,
// and the alignment of colons, relations and commas by moving a line's start
// while it is still in the output ring.
#include "args/options.h"
#include "extended/extended.h"
#include "formatter/formatter.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

struct ListState {
    int64_t lineCellNumber; // the number of the cell before the current line
    uint8_t alignCol;       // the column just after an aligned colon
};

inline void emitAndRead() {
    emitSymbol();
    getSymbol();
}

void startLine(ListState& list) {
    list.lineCellNumber = st.cellsWritten;
}

// Moves the current line so that the symbol just written ends at alignCol - 1.
void shiftLine(const ListState& list) {
    bool held = st.cellsWritten - list.lineCellNumber < ringSize;
    int64_t n = list.lineCellNumber;
    if (held && !ringCell(n).fixedBreak) {
        int32_t v = static_cast<int32_t>(list.alignCol) + breakIndentOf(n) - st.column;
        setBreakIndent(n, v < 0 ? int16_t{0} : wrap16(v));
    }
    st.column = list.alignCol;
}

void align(ListState& list) {
    shiftLine(list);
    if (st.symbol == symComma) {
        newLine();
        startLine(list);
    }
}

// variant part -> CASE [tag ":"] type OF { labels ":" "(" fields ")" ";" }
void formatVariantPart(ListState& list) {
    enterNesting();
    int16_t saved = st.indentLevel;
    if (st.alignColumn > 0) {
        do emitAndRead();
        while (st.symbol != symColon && st.symbol != symOf);
        if (st.symbol == symColon) {
            emitAndRead();
            shiftLine(list);
        }
    }
    while (st.symbol != symOf) emitAndRead();
    setIndent(wrap16(st.indentLevel + st.indentStep));
    for (;;) {
        emitAndRead();
        // END closes the record; a ")" closes the field list that holds this
        // variant part, after a ";" that ends its last variant.
        if (st.symbol == symEnd || st.symbol == symRParen) break;
        newLine();
        do emitAndRead();
        while (st.symbol != symEnd && st.symbol != symSemicolon && st.symbol != symLParen);
        if (st.symbol == symLParen) {
            emitAndRead();
            int16_t inner = st.indentLevel;
            setIndent(wrap16(st.column - st.leftMargin));
            formatDeclarationList(symbolSet({symRParen}));
            emitAndRead();
            setIndent(inner);
        }
        if (st.symbol != symSemicolon) break;
    }
    setIndent(saved);
    leaveNesting();
}

} // namespace

// record -> RECORD fields END, the fields indented from the word RECORD
void formatRecord() {
    enterNesting();
    int16_t saved = st.indentLevel;
    emitAndRead();
    setIndent(wrap16(static_cast<int32_t>(st.column) + st.indentStep - st.leftMargin - 6));
    newLine();
    formatDeclarationList(symbolSet({symEnd}));
    setIndent(wrap16(st.indentLevel - st.indentStep));
    newLine();
    emitAndRead();
    setIndent(saved);
    leaveNesting();
}

// declarations -> { declaration }, up to a symbol of stopSet
void formatDeclarationList(SymbolSet stopSet) {
    ListState list;
    startLine(list);
    if (st.prevSymbol == symLParen && st.outputOn)
        for (int i = 0; i < st.alignColumn - st.symLength; ++i) putChar(' ');
    list.alignCol = low8(static_cast<int32_t>(st.indent) + st.leftMargin + st.alignColumn + 1);
    bool alignable = !stopSet.containsAll(st.labelSectionEnd);
    for (;;) {
        bool stop = stopSet.has(st.symbol);
        if (runOptions.extended) stop = widerListStops(stopSet, stop); // types after "="
        if (stop) return;
        if ((st.prevSymbol == symComment || st.prevSymbol == symSemicolon) &&
            st.symbol != symSemicolon) {
            newLine();
            startLine(list);
        }
        if (runOptions.extended && formatWiderListPart()) continue; // classes, procedural types
        switch (st.symbol) {
        case symRecord:
            formatRecord();
            break;
        case symCase:
            formatVariantPart(list);
            break;
        case symLParen:
            emitParenList();
            break;
        case symColon:
        case symRelation:
        case symComma:
            emitSymbol();
            if (alignable && st.alignColumn > 0) align(list);
            getSymbol();
            break;
        default:
            emitAndRead();
            break;
        }
    }
}
