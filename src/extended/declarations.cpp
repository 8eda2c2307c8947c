// Declarations of the wider grammar: the uses and exports sections, class
// methods and operators at the block level, the bodies that are not
// BEGIN ... END, and inside declaration lists the types after "=" or ":" that
// the classic list would take for the start of a new part.
#include "extended/wider.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

// The symbols after which a type begins; a generic's ">=" is one of them.
bool typeFollows() {
    return st.prevSymbol == symRelation || st.prevSymbol == symColon || wider.typeNext;
}

// A declaration begins here: at the start of a list, or after a ";" or a comment.
bool declarationStarts() {
    return st.prevSymbol == symSemicolon || st.prevSymbol == symComment ||
           st.prevSymbol == symPeriod;
}

// declared name -> [GENERIC] name [generic list]
void formatDeclaredName() {
    if (symbolIsWord("GENERIC")) emitAndRead();
    emitAndRead();
    if (angleStep() > 0) wider.typeNext = emitGenericList();
}

// The type parts after "=" or ":" that the classic list does not know, and
// the methods of a record.
bool formatTypePart(bool typePart, bool packed) {
    switch (st.symbol) {
    case symClass:
        if (!typePart && !packed) {
            formatMethodHeading(); // a class method in a record
            return true;
        }
        formatClassType();
        return true;
    case symObject:
    case symInterface:
        if (!typePart && !packed) return false;
        formatClassType();
        return true;
    case symProcedure:
    case symFunction:
        if (typePart)
            formatProceduralType();
        else
            formatMethodHeading(); // in a record
        return true;
    case symOperatorHeading:
        formatMethodHeading();
        return true;
    case symLParen:
        emitNestedParenList();
        return true;
    case symIdent:
        if (!symbolIsWord("SPECIALIZE")) break;
        emitAndRead();
        emitAndRead();
        if (angleStep() > 0) emitGenericList();
        return true;
    case symType: // a type of its own, or a helper for one
        if (!typePart) return false;
        emitAndRead();
        if (symbolIsWord("HELPER")) formatClassType();
        return true;
    default:
        break;
    }
    if (symbolIsWord("PACKED") || symbolIsWord("BITPACKED")) {
        emitAndRead();
        wider.packedNext = true;
        return true;
    }
    return false;
}

} // namespace

bool formatWiderDeclaration(bool headingsOnly) {
    switch (st.symbol) {
    case symUses:
    case symExports:
        formatSection(st.declarationStarters.with(symEnd));
        return true;
    case symClass:
    case symOperatorHeading:
        if (headingsOnly)
            formatWiderRoutineHeading();
        else
            formatWiderRoutine();
        return true;
    case symSemicolon:
        emitAndRead();
        return true;
    default:
        break;
    }
    // A global property, on a line of its own as a member of a class.
    if (symbolIsWord("PROPERTY") && declarationStarts()) {
        newLine();
        formatProperty();
        return true;
    }
    // What ends a declaration part; a FORWARD stands in a body's place.
    if (st.declarationStarters.has(st.symbol) || st.symbol == symEnd ||
        st.symbol == symImplementation || st.symbol == symPeriod || symbolIsWord("FORWARD"))
        return false;
    // At the text level what follows the declarations is laid out as statements.
    if (wider.routineDepth == 0) return false;
    copyDeclarationAsItStands();
    return true;
}

bool formatWiderBody(const char* name, uint8_t nameLength) {
    if (st.symbol == symAsm || st.symbol == symInitialization || st.symbol == symFinalization) {
        formatBodyStatement(name, nameLength); // not BEGIN ... END
        return true;
    }
    // At the text level whatever stands after the declarations is left to it.
    return wider.routineDepth == 0 && st.symbol != symBegin && st.symbol != symEnd;
}

bool widerListStops(SymbolSet stopSet, bool stop) {
    if (stop && typeFollows() &&
        (st.symbol == symProcedure || st.symbol == symFunction || st.symbol == symType ||
         st.symbol == symClass))
        return false;
    if (stop && st.prevSymbol == symOf && st.symbol == symConst) return false; // array of const
    // Class methods after a section of the block.
    if (st.symbol == symClass && declarationStarts() && stopSet.containsAll(st.labelSectionEnd))
        return true;
    // A global property after a section of the block.
    if (symbolIsWord("PROPERTY") && declarationStarts() && stopSet.containsAll(st.varSectionEnd))
        return true;
    // In the sections of a class body, a member word begins the next part.
    if (stopSet.has(symClass) && isMemberWord()) return true;
    return stop;
}

bool formatWiderListPart() {
    bool packed = wider.packedNext;
    wider.packedNext = false;
    if (!wider.typeNext && st.symbol == symIdent && !st.symIsNumber && declarationStarts()) {
        formatDeclaredName();
        return true;
    }
    bool typePart = typeFollows();
    wider.typeNext = false;
    return formatTypePart(typePart, packed);
}

// procedural type -> (PROCEDURE | FUNCTION) ["(" parameters ")"] [":" type]
//                    [OF OBJECT | IS NESTED] [";" calling conventions]
void formatProceduralType() {
    static constexpr SymbolSet typeEnd =
        symbolSet({symSemicolon, symRelation, symEnd, symRParen, symRBracket, symBegin});
    emitAndRead();
    if (st.symbol == symLParen) {
        st.prevSymbol = symIdent; // the list touches the word, as in a heading
        emitBalanced();
    }
    while (!typeEnd.has(st.symbol)) emitAndRead();
    if (st.symbol == symSemicolon) formatTypeDirectives();
}
