// Line joins and the name comments after END. A join turns a recorded line
// break that is still in the ring into blanks when the stretch fits the line.
#include <cstring>

#include "args/options.h"
#include "formatter/formatter.h"
#include "layout/layout.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace {

bool inRing(int64_t cellNumber) {
    return cellNumber <= st.cellsWritten && st.cellsWritten - cellNumber < ringSize;
}

// A name that a comment cannot hold as text: one that holds what closes a
// comment (a string label such as '*)') would end the name comment early and
// turn the rest of the line into program text; one that holds "(*" (a label
// '(*') opens a comment inside it where the compiler nests comments, which then
// runs on past its closer; one that begins with "$" (a label $A1) makes the
// comment a compiler directive.
bool unfitForComment(const char* name, uint8_t nameLength) {
    if (nameLength > 0 && name[0] == '$') return true;
    for (int i = 0; i < nameLength; ++i) {
        if (name[i] == '}' && !hasFeature(6)) return true;
        bool pairNext = i + 1 < nameLength;
        if (name[i] == '*' && pairNext && name[i + 1] == ')') return true;
        if (name[i] == '(' && pairNext && name[i + 1] == '*') return true;
    }
    return false;
}

// Whether a name holds a blank or a tabulator: a string label's text may.
bool holdsBlank(const char* name, uint8_t nameLength) {
    for (int i = 0; i < nameLength; ++i)
        if (name[i] == ' ' || name[i] == '\t') return true;
    return false;
}

// The period after END ends the text, and the text after it begins with a
// period or ")": read right after END they stay apart, but behind a name
// comment the period and that character would read as one symbol.
bool periodWouldTakeNextChar() {
    return st.symbol == symPeriod && !st.atLineStart && (st.curChar == '.' || st.curChar == ')');
}

} // namespace

void tryJoin(bool gate, StatementFrame& frame, int64_t from, int64_t brk, int64_t upto,
             int8_t gap) {
    // Compressed output has no line breaks of the formatter's own to join.
    if (!gate || !st.layoutOn) return;
    int32_t g = gap < 1 ? 1 : gap;
    frame.pendingExtra = wrap16(static_cast<int32_t>(frame.pendingExtra) + g - 1);
    bool held = inRing(from);
    int64_t width = (upto - from) + frame.pendingExtra + (held ? breakIndentOf(from) : 0);
    // The blanks that a comment's margin break left at a line's end are cells
    // but no columns: counted, they would fail a join that the result, formatted
    // again without them, makes.
    if (held && width >= st.rightMargin) width -= droppedCellsAfter(from, upto);
    frame.lastFit = held && width < st.rightMargin;
    if (!frame.lastFit) return;
    frame.totalExtra = wrap16(static_cast<int32_t>(frame.totalExtra) + g - 1);
    // Only a cell of the measured stretch is changed, and never a line end of
    // verbatim text.
    if (brk >= from && inRing(brk) && !ringCell(brk).fixedBreak)
        setBreakIndent(brk, static_cast<int16_t>(-g));
}

void emitEndComment(const char* name, uint8_t nameLength) {
    if (unfitForComment(name, nameLength) || periodWouldTakeNextChar()) return;
    uint8_t savedSymbol = st.symbol;
    uint8_t savedLength = st.symLength;
    bool savedLong = st.symIsLong;
    bool savedJoins = st.symJoinsPrev;
    bool savedLoneCaret = st.symIsLoneCaret;
    st.symJoinsPrev = false;
    st.symIsLoneCaret = false;
    char savedText[nameCapacity];
    std::memcpy(savedText, st.symText + 1, savedLength);

    st.symIsLong = false;
    st.lastPut = 0;
    st.symbol = symOther;
    std::memcpy(st.symText + 1, "(*", 2);
    st.symLength = 2;
    int64_t firstCell = st.cellsWritten + 1;
    emitSymbol();

    for (int k = 0; k <= (nameLength - 1) / 10; ++k)
        restoreSlice(name + 10 * k, static_cast<int16_t>(10 * k + 1));
    st.symLength = nameLength;
    st.symbol = symPeriod;
    st.prevSymbol = symPeriod;
    st.lastPut = 0;
    // A name with blanks (a string label) is broken at them where the line is
    // full, as a result formatted again breaks the comment text it reads.
    if (holdsBlank(name, nameLength))
        emitSymbolAsComment(firstCell);
    else
        emitSymbol();

    std::memcpy(st.symText + 1, "*)", 2);
    st.symLength = 2;
    st.lastPut = 0;
    emitSymbol();

    st.symbol = savedSymbol;
    st.symLength = savedLength;
    st.symIsLong = savedLong;
    st.symJoinsPrev = savedJoins;
    st.symIsLoneCaret = savedLoneCaret;
    std::memcpy(st.symText + 1, savedText, savedLength);
    st.lastPut = 0;
    st.runFirstCell = 0; // nothing touches a name comment
    // The wider grammar's texts may put a word right after END: it is spaced
    // as after the comment that a second run reads there.
    if (runOptions.extended) st.prevSymbol = symComment;
}

void emitEndComment(const StatementFrame& frame) {
    emitEndComment(frame.name.text, frame.name.length);
}

int32_t nestingLimit = nestingLimitFull;

void enterNesting() {
    if (st.nesting < nestingLimit) {
        ++st.nesting;
        return;
    }
    static const char message[] = " *** Nesting too deep.";
    flushRing();
    resultLineEnd();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}
