// The text level of the wider grammar: a text may lack a heading, hold only
// declarations or only statements (an include fragment), or go on after the
// END that closes its heading's block. It ends at the period after an END or
// at the end of the source, where the result ends too.
#include "extended/wider.h"
#include "layout/layout.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

// Symbols that close something and begin nothing: at the text level they are
// written where they stand.
constexpr SymbolSet closers = symbolSet({symEnd, symElse, symUntil, symEndloop, symExcept,
                                         symFinally, symRParen, symRBracket, symPeriod});

// Writes out the ring. A line break with nothing after it becomes the result's
// last line end, so that the result does not end with an empty line.
void finishAtLastLine() {
    if (st.cellsWritten == 1) return; // nothing was put: an empty result
    if (!(st.freshLine && outputRing.lineBreak[st.ringIndex])) {
        flushRing();
        return;
    }
    setBreakIndent(st.cellsWritten, 0);
    for (int i = 0; i < ringSize; ++i) putChar(' ');
    writeOutRing();
}

// A statement at the text level: at the indentation of the text itself.
void formatTopStatement() {
    BodyContext body{false};
    stepOut();
    formatStatement(body, st.blockName, st.blockNameLength);
    stepIn();
}

bool beginsDeclarations() {
    return st.declarationStarters.has(st.symbol) || st.symbol == symClass;
}

} // namespace

void endAtTextEnd() {
    if (st.textPending) return; // a string runs into the end: nothing to close it
    finishAtLastLine();
    // The result is checked against the source as at every other end;
    // suppressed output runs to the end of the source.
    closeCheckNotes(INT64_MAX);
    refuseMovedLineNumbers();
    resultCheckEnd();
    endRun(statusOk);
}

// rest -> { declarations | statement | ";" | closer } up to the period after END
void formatWiderRest() {
    while (!(st.symbol == symPeriod && st.prevScanned == symEnd)) {
        if (beginsDeclarations()) {
            ReadPoint before = readPoint();
            formatBlock(st.blockName, st.blockNameLength);
            if (readPoint() == before) emitAndRead(); // nothing of it was laid out
        } else if (st.symbol == symSemicolon) {
            emitAndRead();
        } else if (closers.has(st.symbol)) {
            if (!st.freshLine) newLine();
            emitAndRead();
        } else {
            formatTopStatement();
        }
    }
}
