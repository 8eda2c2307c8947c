// Object, class and interface types, laid out like records: the visibility
// sections stand in the column of the word that opens the type, the members one
// step further in, and END under that word again.
//
//   TShape = class(TObject)
//            private
//               FSize: integer;
//            public
//               constructor Create(size: integer);
//               procedure Draw; virtual; abstract;
//               property Size: integer read FSize;
//            end;
#include "extended/wider.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

// The sections inside a class body end where a member of another kind begins;
// symClass in the set also makes the member words end them.
constexpr SymbolSet memberSectionEnd = symbolSet(
    {symEnd, symProcedure, symFunction, symOperatorHeading, symClass, symConst, symType, symVar});

bool isVisibility() {
    return symbolIsWord("PRIVATE") || symbolIsWord("PROTECTED") || symbolIsWord("PUBLIC") ||
           symbolIsWord("PUBLISHED") || symbolIsWord("STRICT") || symbolIsWord("AUTOMATED");
}

// head -> [modifiers] ["(" parents ")"], up to the first member
void formatClassHead() {
    for (;;) {
        if (st.symbol == symLParen) {
            st.prevSymbol = symIdent; // the parent list touches the word, as a call's arguments
            emitBalanced();
        } else if (symbolIsWord("ABSTRACT") || symbolIsWord("SEALED") || symbolIsWord("EXTERNAL") ||
                   symbolIsWord("HELPER") || st.symbol == symFor || symbolIsWord("NAME") ||
                   (st.symbol == symOther && st.symText[1] == '\'')) {
            emitAndRead();
        } else if (st.symbol == symIdent && st.prevSymbol == symFor) {
            emitAndRead();
        } else {
            return;
        }
    }
}

} // namespace

// property -> PROPERTY name ["[" parameters "]"] [":" type] {specifier} ";" [DEFAULT ";"]
void formatProperty() {
    while (st.symbol != symSemicolon && st.symbol != symEnd) {
        if (st.symbol == symLBracket || st.symbol == symLParen)
            emitBalanced();
        else
            emitAndRead();
    }
    if (st.symbol != symSemicolon) return;
    emitAndRead();
    if (symbolIsWord("DEFAULT") || symbolIsWord("NODEFAULT")) {
        emitAndRead();
        if (st.symbol == symSemicolon) emitAndRead();
    }
}

namespace {

// field -> names ":" type ";", the type a record, a procedural type or any run
void formatField() {
    while (st.symbol != symSemicolon && st.symbol != symEnd) {
        if (st.symbol == symRecord) {
            formatRecord();
        } else if ((st.symbol == symProcedure || st.symbol == symFunction) &&
                   st.prevSymbol == symColon) {
            formatProceduralType();
            return;
        } else if (st.symbol == symClass || st.symbol == symObject) {
            if (st.prevSymbol != symColon) return; // the next member
            formatClassType();
        } else if (st.symbol == symLParen || st.symbol == symLBracket) {
            emitBalanced();
        } else if (memberSectionEnd.has(st.symbol)) {
            return;
        } else {
            emitAndRead();
        }
    }
    if (st.symbol == symSemicolon) emitAndRead();
}

// section -> (CONST | TYPE | VAR) declarations, inside a class body
void formatMemberSection() {
    emitSymbol();
    stepIn();
    newLine();
    getSymbol();
    formatDeclarationList(memberSectionEnd);
    stepOut();
}

// member -> visibility | method heading | property | section | field
void formatMember(int16_t headLevel, int16_t memberLevel) {
    if (isVisibility()) {
        setIndent(headLevel);
        newLine();
        if (symbolIsWord("STRICT")) emitAndRead();
        emitAndRead();
        setIndent(memberLevel);
        return;
    }
    newLine();
    if (st.symbol == symClass) emitAndRead();
    if (st.symbol == symConst || st.symbol == symType || st.symbol == symVar) {
        formatMemberSection();
    } else if (st.symbol == symProcedure || st.symbol == symFunction ||
               st.symbol == symOperatorHeading) {
        formatMethodHeading();
    } else if (symbolIsWord("PROPERTY")) {
        formatProperty();
    } else if (st.symbol == symLBracket) {
        emitBalanced(); // an interface's identity
        if (st.symbol == symSemicolon) emitAndRead();
    } else {
        formatField();
    }
}

} // namespace

// class type -> (CLASS | OBJECT | INTERFACE) (OF type | head [";" | members END])
void formatClassType() {
    enterNesting();
    int16_t saved = st.indentLevel;
    emitSymbol();
    int16_t headLevel = wrap16(static_cast<int32_t>(st.column) - st.symLength - st.leftMargin);
    getSymbol();
    if (st.symbol == symOf) {
        while (st.symbol != symSemicolon && st.symbol != symEnd) emitAndRead();
    } else {
        formatClassHead();
        if (st.symbol != symSemicolon) {
            int16_t memberLevel = wrap16(static_cast<int32_t>(headLevel) + st.indentStep);
            setIndent(memberLevel);
            while (st.symbol != symEnd) {
                ReadPoint before = readPoint();
                formatMember(headLevel, memberLevel);
                if (readPoint() == before) emitAndRead(); // a symbol no member begins with
            }
            setIndent(headLevel);
            newLine();
            emitAndRead();
        }
    }
    setIndent(saved);
    leaveNesting();
}
