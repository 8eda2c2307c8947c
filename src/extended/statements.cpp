// Statements of the wider grammar: try with its except or finally part and the
// exception handlers in it, asm blocks copied as they stand, and the
// initialization and finalization parts of a unit. Their keywords stand at the
// statement's indentation, the statements inside one step deeper, as in
// BEGIN ... END.
#include <cstring>

#include "extended/wider.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

constexpr SymbolSet statementEnd =
    symbolSet({symEnd, symSemicolon, symElse, symUntil, symEndloop}).join(widerStatementEnd);

// What begins a type and never a statement.
constexpr SymbolSet typeStarters =
    symbolSet({symProcedure, symFunction, symRecord, symOperator, symClass, symObject});

inline int64_t nextCell() {
    return st.cellsWritten + 1;
}

uint8_t nested(BodyContext& body, const StatementFrame& f, bool handlers) {
    wider.handlerNext = handlers;
    return formatStatement(body, f.name.text, f.name.length);
}

// statements -> statement { ";" statement }, up to a symbol of `closers`, each
// joined onto the line of those before it where it fits (B+).
void formatStatementsUpTo(BodyContext& body, StatementFrame& f, SymbolSet closers, bool handlers) {
    if (closers.has(st.symbol)) return;
    int64_t chainStart = nextCell();
    uint8_t chainExtra = nested(body, f, handlers);
    f.totalExtra = wrap16(f.totalExtra + chainExtra);
    while (!closers.has(st.symbol)) {
        emitAndRead(); // normally the ";"
        if (closers.has(st.symbol)) break;
        int64_t thisBreak = nextCell();
        uint8_t x = nested(body, f, handlers);
        joinIntoChain(f, thisBreak, x, chainStart, chainExtra);
    }
}

// A keyword that opens the next part of the statement, on a line of its own.
void keywordLine() {
    newLine();
    emitAndRead();
}

// try -> TRY statements (EXCEPT handlers [ELSE statements] | FINALLY statements) END
void formatTry(BodyContext& body, StatementFrame& f) {
    emitAndRead();
    formatStatementsUpTo(body, f, symbolSet({symExcept, symFinally, symEnd}), false);
    if (st.symbol == symFinally) {
        keywordLine();
        formatStatementsUpTo(body, f, symbolSet({symEnd}), false);
    } else if (st.symbol == symExcept) {
        keywordLine();
        formatStatementsUpTo(body, f, symbolSet({symEnd, symElse}), true);
        if (st.symbol == symElse) {
            keywordLine();
            formatStatementsUpTo(body, f, symbolSet({symEnd}), false);
        }
    }
    if (st.symbol != symEnd) return;
    newLine();
    emitAndRead();
}

// handler -> ON [name ":"] type DO statement
void formatHandler(BodyContext& body, StatementFrame& f) {
    uint8_t length = st.symLength;
    std::memcpy(f.name.text, st.symText + 1, length);
    f.name.length = length;
    do emitAndRead();
    while (st.symbol != symDo && !statementEnd.has(st.symbol));
    if (st.symbol != symDo) return; // ON was a name
    emitAndRead();
    int64_t bodyBreak = nextCell();
    uint8_t x = nested(body, f, false);
    f.pendingExtra = wrap16(f.pendingExtra + x);
    f.totalExtra = wrap16(f.totalExtra + x);
    tryJoin(st.compactLayout, f, f.start, bodyBreak, st.cellsWritten, st.gapWidth);
}

// asm -> ASM text END, the text copied as it stands
void formatAsm() {
    emitSymbol();
    copyAsmText();
    emitTouching();
    getSymbol();
}

// unit parts -> [INITIALIZATION statements] [FINALIZATION statements] END
void formatUnitParts(BodyContext& body, StatementFrame& f) {
    bool wasBody = body.isBlockBody;
    body.isBlockBody = false;
    if (st.symbol == symInitialization) {
        emitAndRead();
        formatStatementsUpTo(body, f, symbolSet({symFinalization, symEnd}), false);
        if (st.symbol == symFinalization) newLine();
    }
    if (st.symbol == symFinalization) {
        emitAndRead();
        formatStatementsUpTo(body, f, symbolSet({symEnd}), false);
    }
    if (st.symbol != symEnd) return;
    newLine();
    emitAndRead();
    if (st.prevSymbol == symEnd && !periodWouldJoin() &&
        ((wasBody && st.endCommentRoutines) || st.endCommentStatements))
        emitEndComment(f);
}

// A name and a colon at a statement's start are a label: like a number label
// it stands out to the left of the statement. False when the statement after
// the label is still to be laid out. A name and "=" begin declarations.
bool formatNamedStatement(StatementFrame& f) {
    uint8_t length = st.symLength;
    emitAndRead();
    if (st.symbol == symRelation && st.symText[1] == '=') {
        // No statement has a name and "=": declarations without their
        // section's keyword, as an include fragment holds them.
        formatDeclarationList(st.typeSectionEnd);
        return true;
    }
    if (st.symbol != symColon) {
        while (!statementEnd.has(st.symbol)) emitAndRead();
        return true;
    }
    emitAndRead();
    if (typeStarters.has(st.symbol)) { // no statement begins so: a declaration
        formatDeclarationList(st.varSectionEnd);
        return true;
    }
    RingCell& cell = ringCell(f.start);
    bool held = st.cellsWritten - f.start < ringSize;
    if (held && outputRing.lineBreak[ringSlot(f.start)] && !cell.fixedBreak) {
        int32_t v = static_cast<int32_t>(breakIndentOf(f.start)) - 1 - length - st.gapWidth;
        setBreakIndent(f.start, static_cast<int16_t>(v < 0 ? 0 : v));
    }
    return false;
}

} // namespace

bool formatWiderStatement(BodyContext& body, StatementFrame& f) {
    bool handlerPlace = wider.handlerNext;
    wider.handlerNext = false;
    switch (st.symbol) {
    case symTry:
        formatTry(body, f);
        return true;
    case symAsm:
        formatAsm();
        return true;
    case symInitialization:
    case symFinalization:
        formatUnitParts(body, f);
        return true;
    default:
        break;
    }
    if (handlerPlace && symbolIsWord("ON")) {
        formatHandler(body, f);
        return true;
    }
    if (st.symbol == symIdent && !st.symIsNumber) return formatNamedStatement(f);
    return false;
}
