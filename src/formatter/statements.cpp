// Statements: each on a line of its own, one step deeper than what contains
// it. The positions of the line breaks made are recorded, and a finished
// construct asks for joins where it fits on fewer lines.
#include <cstring>

#include "args/options.h"
#include "extended/extended.h"
#include "formatter/formatter.h"
#include "layout/layout.h"
#include "nls/nls.h"
#include "scanner/scanner.h"

namespace {

// The closers of the wider grammar's statements end a statement too; the
// classic scanner never produces them.
constexpr SymbolSet simpleStatementEnd =
    symbolSet({symEnd, symSemicolon, symElse, symUntil, symEndloop}).join(widerStatementEnd);
constexpr SymbolSet closingRunEnd =
    symbolSet({symEnd, symSemicolon, symPeriod, symElse, symUntil, symEndloop})
        .join(widerStatementEnd);
constexpr SymbolSet caseArmsEnd = symbolSet({symEnd, symElse, symOtherwise});

const char caseName[nameCapacity] = "CASE";

inline void emitAndRead() {
    emitSymbol();
    getSymbol();
}

// The current symbol as the name handed to the statements inside.
void takeName(StatementFrame& frame) {
    uint8_t length = st.symLength;
    std::memcpy(frame.name.text, st.symText + 1, length);
    frame.name.length = length;
}

inline int64_t nextCell() {
    return st.cellsWritten + 1;
}

uint8_t nested(BodyContext& body, const StatementFrame& frame) {
    return formatStatement(body, frame.name.text, frame.name.length);
}

// label -> number ":" ; the label stands out to the left of the statement
void formatLabel() {
    int32_t v =
        static_cast<int32_t>(breakIndentOf(st.cellsWritten)) - 1 - st.symLength - st.gapWidth;
    if (!ringCell(st.cellsWritten).fixedBreak)
        setBreakIndent(st.cellsWritten, static_cast<int16_t>(v < 0 ? 0 : v));
    emitAndRead();
    emitAndRead();
}

// for/while/with/lock -> header DO statement
void formatControlled(BodyContext& body, StatementFrame& f) {
    takeName(f);
    do emitAndRead();
    while (st.symbol != symDo);
    emitAndRead();
    int64_t bodyBreak = nextCell();
    uint8_t x = nested(body, f);
    f.pendingExtra = wrap16(f.pendingExtra + x);
    f.totalExtra = wrap16(f.totalExtra + x);
    tryJoin(st.compactLayout, f, f.start, bodyBreak, st.cellsWritten, st.gapWidth);
}

// THEN or ELSE on a line of its own, its statement one step deeper, and the
// join of that statement onto the keyword's line. Returns the keyword's line
// break; bodyCell receives the cell before the statement's first line break.
int64_t formatKeywordPart(BodyContext& body, StatementFrame& f, int64_t& bodyCell) {
    newLine();
    int64_t keywordBreak = st.cellsWritten;
    emitAndRead();
    bodyCell = nextCell();
    uint8_t x = nested(body, f);
    f.pendingExtra = x;
    f.totalExtra = wrap16(f.totalExtra + x);
    tryJoin(st.compactLayout, f, keywordBreak, bodyCell, st.cellsWritten, st.gapWidth);
    return keywordBreak;
}

void formatElsePart(BodyContext& body, StatementFrame& f) {
    takeName(f);
    int64_t elseBody;
    int64_t elseBreak = formatKeywordPart(body, f, elseBody);
    f.pendingExtra = f.totalExtra;
    if (f.lastFit)
        tryJoin(st.compactLayout, f, f.start, elseBreak, st.cellsWritten, st.statementGap);
}

// if -> IF condition THEN statement [ELSE statement]
void formatIf(BodyContext& body, StatementFrame& f) {
    takeName(f);
    do emitAndRead();
    while (st.symbol != symThen);
    int64_t thenBody;
    int64_t thenBreak = formatKeywordPart(body, f, thenBody); // totalExtra starts at 0
    bool thenJoined = st.compactLayout && st.layoutOn && f.lastFit;
    if (thenJoined)
        tryJoin(st.compactLayout, f, f.start, thenBreak, st.cellsWritten, st.statementGap);
    if (st.symbol == symElse) {
        formatElsePart(body, f);
    } else if (st.cellsWritten - f.start < ringSize) {
        f.pendingExtra = 0;
        tryJoin(!thenJoined, f, f.start, thenBreak, thenBody, st.gapWidth);
    }
}

// One CASE branch's statement after its label's colon, and its semicolon.
void formatArmBody(BodyContext& body, StatementFrame& f, int64_t armBreak) {
    if (st.symbol != symEnd && st.symbol != symSemicolon) {
        int64_t armBody = nextCell();
        uint8_t x = nested(body, f);
        f.pendingExtra = x;
        f.totalExtra = wrap16(f.totalExtra + x);
        tryJoin(st.compactLayout, f, armBreak, armBody, st.cellsWritten, st.gapWidth);
    }
    if (st.symbol == symSemicolon) emitAndRead();
}

int64_t armLine() {
    newLine();
    newLine();
    return st.cellsWritten;
}

void formatOtherwise(BodyContext& body, StatementFrame& f, int64_t armBreak);

// case -> CASE expression OF { labels ":" statement ";" } [ELSE|OTHERWISE ...] END
void formatCase(BodyContext& body, StatementFrame& f) {
    do emitAndRead();
    while (st.symbol != symOf);
    emitAndRead();
    setIndent(wrap16(st.indentLevel + st.indentStep));
    while (!caseArmsEnd.has(st.symbol)) {
        int64_t armBreak = armLine();
        takeName(f);
        do emitAndRead();
        while (st.symbol != symColon);
        emitAndRead();
        formatArmBody(body, f, armBreak);
    }
    if (st.symbol == symOtherwise) {
        int64_t armBreak = armLine();
        takeName(f);
        formatOtherwise(body, f, armBreak);
    } else if (st.symbol == symElse) {
        int64_t armBreak = armLine();
        takeName(f);
        if (runOptions.extended) {
            formatOtherwise(body, f, armBreak); // the wider ELSE holds statements up to END
        } else {
            emitAndRead();
            formatArmBody(body, f, armBreak);
        }
    }
    setIndent(wrap16(st.indentLevel - st.indentStep));
    newLine();
    emitAndRead();
    if (st.endCommentStatements && st.prevSymbol == symEnd) emitEndComment(caseName, 4);
}

// The statements of a sequence after its first, each joined onto the line of
// those before it where that fits.
void formatChain(BodyContext& body, StatementFrame& f, uint8_t closing, int64_t chainStart,
                 uint8_t chainExtra) {
    while (st.symbol != closing) {
        emitAndRead();
        if (st.symbol == closing) break;
        int64_t thisBreak = nextCell();
        uint8_t x = nested(body, f);
        joinIntoChain(f, thisBreak, x, chainStart, chainExtra);
    }
}

void formatStatements(BodyContext& body, StatementFrame& f, uint8_t closing, int64_t firstBreak) {
    uint8_t x = nested(body, f);
    f.totalExtra = wrap16(f.totalExtra + x);
    formatChain(body, f, closing, firstBreak, x);
}

// otherwise -> OTHERWISE statements, up to the END of the CASE
void formatOtherwise(BodyContext& body, StatementFrame& f, int64_t armBreak) {
    emitAndRead();
    int64_t firstBreak = nextCell();
    if (st.symbol != symEnd) formatStatements(body, f, symEnd, firstBreak);
    f.pendingExtra = f.totalExtra;
    tryJoin(st.compactLayout, f, armBreak, firstBreak, st.cellsWritten, st.gapWidth);
}

} // namespace

void joinIntoChain(StatementFrame& f, int64_t thisBreak, uint8_t x, int64_t& chainStart,
                   uint8_t& chainExtra) {
    f.pendingExtra = wrap16(chainExtra + x);
    f.totalExtra = wrap16(f.totalExtra + x);
    tryJoin(st.compactLayout, f, chainStart, thisBreak, st.cellsWritten, st.statementGap);
    if (f.lastFit) {
        chainExtra = low8(f.pendingExtra);
    } else {
        chainExtra = x;
        chainStart = thisBreak;
    }
}

// sequence -> BEGIN statements END | REPEAT statements UNTIL condition | LOOP statements ENDLOOP
void formatSequence(BodyContext& body, StatementFrame& f, uint8_t closing) {
    bool wasBody = body.isBlockBody;
    emitSymbol();
    // Taken before a comment that follows the keyword is copied, so that such a
    // comment keeps the first statement off the keyword's line just as the
    // name comment written there does: formatted again, the result stays.
    int64_t firstBreak = nextCell();
    getSymbol();
    if (st.symbol != closing) {
        if (st.endCommentRoutines && body.isBlockBody && st.blockHasRoutines &&
            st.prevSymbol == symBegin)
            emitEndComment(f);
        body.isBlockBody = false;
        formatStatements(body, f, closing, firstBreak);
    }
    f.pendingExtra = f.totalExtra;
    tryJoin(st.compactLayout, f, f.start, firstBreak, st.cellsWritten, st.gapWidth);
    newLine();
    int64_t closingBreak = st.cellsWritten;
    do emitAndRead();
    while (!closingRunEnd.has(st.symbol));
    if (f.lastFit)
        tryJoin(st.compactLayout, f, f.start, closingBreak, st.cellsWritten,
                closing == symUntil ? st.statementGap : st.gapWidth);
    bool oneLine = f.lastFit && st.compactLayout;
    if (!oneLine && closing == symEnd && st.prevSymbol == symEnd && !periodWouldJoin() &&
        ((wasBody && st.endCommentRoutines) || st.endCommentStatements))
        emitEndComment(f);
}

// statement -> [label ":"] (controlled | repeat | loop | if | case | compound | simple)
uint8_t formatStatement(BodyContext& body, const char* name, uint8_t nameLength) {
    enterNesting();
    StatementFrame f;
    std::memcpy(f.name.text, name, nameLength);
    f.name.length = nameLength;
    f.pendingExtra = 0;
    f.totalExtra = 0;
    f.lastFit = false;
    setIndent(wrap16(st.indentLevel + st.indentStep));
    newLine();
    f.start = st.cellsWritten;
    if (st.symbol == symIdent && st.symIsNumber) formatLabel();
    bool wider = runOptions.extended && formatWiderStatement(body, f); // try, asm, handlers
    if (!wider) switch (tables.statementKind[st.symbol]) {
        case 0:
            formatControlled(body, f);
            break;
        case 1:
            formatSequence(body, f, symUntil);
            break;
        case 2:
            formatSequence(body, f, symEndloop);
            break;
        case 3:
            formatIf(body, f);
            break;
        case 4:
            formatCase(body, f);
            break;
        case 5:
            formatSequence(body, f, symEnd);
            break;
        default:
            while (!simpleStatementEnd.has(st.symbol)) emitAndRead();
            break;
        }
    setIndent(wrap16(st.indentLevel - st.indentStep));
    leaveNesting();
    return low8(f.totalExtra);
}
