// The block level: declaration sections, routines with their own blocks, the
// hand-over of a block's body, and the parts of a unit.
#include "args/options.h"
#include "extended/extended.h"
#include "formatter/formatter.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

constexpr SymbolSet sectionStarters = symbolSet({symConst, symType, symVar, symLabel});

inline void emitAndRead() {
    emitSymbol();
    getSymbol();
}

inline void stepIn() {
    setIndent(wrap16(st.indentLevel + st.indentStep));
}
inline void stepOut() {
    setIndent(wrap16(st.indentLevel - st.indentStep));
}

// The declaration part: sections in their order and routines; with feature 2
// sections may come again in any order. `extra` joins every section's stop set.
void formatDeclarations(SymbolSet extra, bool headingsOnly) {
    for (;;) {
        if (st.symbol == symLabel) formatSection(st.labelSectionEnd.join(extra));
        if (st.symbol == symConst) formatSection(st.constSectionEnd.join(extra));
        if (st.symbol == symType) formatSection(st.typeSectionEnd.join(extra));
        if (st.symbol == symVar) formatSection(st.varSectionEnd.join(extra));
        while (st.symbol == symProcedure || st.symbol == symFunction) {
            if (headingsOnly)
                formatRoutineHeading();
            else
                formatRoutine();
        }
        // The parts of a declaration part that only the wider grammar knows.
        if (runOptions.extended && formatWiderDeclaration(headingsOnly)) continue;
        if (!(hasFeature(2) && sectionStarters.has(st.symbol))) return;
    }
}

// The body, or the one symbol that stands where no body follows.
void formatBody(const char* name, uint8_t nameLength) {
    // The bodies that only the wider grammar knows: asm, a unit's initialization.
    if (runOptions.extended && formatWiderBody(name, nameLength)) return;
    if (st.symbol != symBegin) {
        emitAndRead();
        return;
    }
    formatBodyStatement(name, nameLength);
}

} // namespace

// The empty lines before a block's body, and the body itself, laid out at the
// block's own level.
void formatBodyStatement(const char* name, uint8_t nameLength) {
    if (st.blockHasRoutines)
        for (int i = 2; i <= st.routineSpacing; ++i) newLine();
    BodyContext body{true};
    stepOut();
    formatStatement(body, name, nameLength);
    st.blockHasRoutines = true;
    stepIn();
}

namespace {

// heading -> PROCEDURE|FUNCTION name ["(" parameters ")"] [":" type] ";"
void formatHeading(NameBuffer& name) {
    int8_t spacing = static_cast<int8_t>(st.routineSpacing);
    for (int i = 2; i <= spacing; ++i) newLine();
    newLine();
    emitAndRead();
    for (int k = 0; k <= (st.symLength - 1) / 10; ++k)
        saveSlice(static_cast<int16_t>(10 * k + 1), name.text + 10 * k);
    name.length = st.symLength;
    emitAndRead();
    if (st.symbol == symLParen) {
        // The list ends at its own ")": a procedural parameter has a list of its own.
        int64_t depth = 1;
        emitSymbol();
        while (depth > 0) {
            getSymbol();
            emitSymbol();
            if (st.symbol == symLParen)
                ++depth;
            else if (st.symbol == symRParen)
                --depth;
        }
        getSymbol();
    }
    if (st.symbol == symColon)
        while (st.symbol != symSemicolon) emitAndRead();
    emitAndRead();
}

} // namespace

// section -> keyword declarations, up to a symbol of stopSet
void formatSection(SymbolSet stopSet) {
    newLine();
    emitSymbol();
    stepIn();
    newLine();
    getSymbol();
    formatDeclarationList(stopSet);
    newLine();
    stepOut();
}

// block -> declarations (BEGIN statements END | one symbol)
void formatBlock(const char* name, uint8_t nameLength) {
    formatDeclarations(SymbolSet{}, false);
    formatBody(name, nameLength);
}

// unit -> interface headings IMPLEMENTATION declarations [BEGIN statements] END
void formatUnit(const char* name, uint8_t nameLength) {
    formatDeclarations(symbolSet({symImplementation}), true);
    newLine();
    emitAndRead();
    newLine();
    formatDeclarations(symbolSet({symEnd}), false);
    formatBody(name, nameLength);
}

// routine -> heading block ";"
void formatRoutine() {
    if (runOptions.extended) return formatWiderRoutine(); // directives, methods, operators
    enterNesting();
    NameBuffer name;
    formatHeading(name);
    stepIn();
    newLine();
    st.blockHasRoutines = false;
    formatBlock(name.text, name.length);
    st.blockHasRoutines = true;
    stepOut();
    emitAndRead();
    newLine();
    leaveNesting();
}

void formatRoutineHeading() {
    if (runOptions.extended) return formatWiderRoutineHeading();
    NameBuffer name;
    formatHeading(name);
}
