// Routine headings of the wider grammar: methods named with their type, class
// methods, constructors and destructors, operators, generic names, and the
// directives after the heading, on the heading's line. A heading whose
// directives say that the routine is defined elsewhere (external, forward
// after other directives, a virtual method in its type) has no body.
#include "extended/wider.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

// Where the arguments of a directive end, when no ";" comes first.
constexpr SymbolSet directiveRunEnd =
    symbolSet({symSemicolon, symBegin, symEnd, symConst, symType, symVar, symLabel, symProcedure,
               symFunction, symAsm, symClass, symOperatorHeading, symImplementation,
               symInitialization, symFinalization, symExports, symUses});

// Where a result type ends.
constexpr SymbolSet resultEnd = directiveRunEnd.with(symRelation);

void appendName(NameBuffer& name) {
    for (int i = 1; i <= st.symLength && name.length < nameCapacity; ++i)
        name.text[name.length++] = st.symText[i];
}

// name -> word {"." word} [generic list] | operator symbols
void formatRoutineName(NameBuffer& name, bool isOperator) {
    name.length = 0;
    if (isOperator) {
        while (st.symbol != symLParen && st.symbol != symSemicolon && st.symbol != symColon &&
               !directiveRunEnd.has(st.symbol)) {
            appendName(name);
            emitAndRead();
        }
        return;
    }
    appendName(name);
    emitAndRead();
    for (;;) {
        if (st.symbol == symPeriod) {
            appendName(name);
            emitAndRead();
            appendName(name);
            emitAndRead();
        } else if (angleStep() > 0) {
            emitGenericList();
        } else {
            return;
        }
    }
}

// A directive's arguments, up to the ";" after them.
void emitDirectiveArguments() {
    while (!directiveRunEnd.has(st.symbol)) {
        if (st.symbol == symLParen || st.symbol == symLBracket)
            emitBalanced();
        else
            emitAndRead();
    }
}

bool qualifiedName(const NameBuffer& name) {
    for (int i = 0; i < name.length; ++i)
        if (name.text[i] == '.') return true;
    return false;
}

bool endsElsewhere() {
    return symbolIsWord("EXTERNAL") || symbolIsWord("FORWARD") || symbolIsWord("WEAKEXTERNAL") ||
           isMethodOnlyDirective();
}

// "[" directive list "]", as the run-time library writes it; a built-in has no body.
bool emitDirectiveList() {
    bool builtIn = false;
    int64_t depth = 0;
    do {
        if (st.symbol == symLBracket)
            ++depth;
        else if (st.symbol == symRBracket)
            --depth;
        else if (symbolIsWord("INTERNPROC") || symbolIsWord("INTERNCONST") ||
                 symbolIsWord("EXTERNAL"))
            builtIn = true;
        emitAndRead();
    } while (depth > 0);
    return builtIn;
}

// directives -> { (directive {argument} | "[" ... "]") ";" }
// A FORWARD that comes first is left to the classic layout, on a line of its
// own. At the block level a name in the first directive's place is one too: a
// macro that stands for the directives.
bool formatDirectives(bool inType) {
    bool body = !inType;
    for (bool first = true;; first = false) {
        if (st.symbol == symLBracket) {
            if (emitDirectiveList()) body = false;
        } else if (isDirectiveWord() && !(inType && isMemberWord())) {
            if (first && symbolIsWord("FORWARD")) return body;
            if (endsElsewhere()) body = false;
            bool inlineWord = symbolIsWord("INLINE");
            emitAndRead();
            if (inlineWord && st.symbol == symLParen) body = false; // machine code is the body
            emitDirectiveArguments();
        } else if (first && !inType && st.symbol == symIdent && !st.symIsNumber &&
                   !symbolIsWord("PROPERTY")) { // a global property is no directive
            emitAndRead();
            // Not a directive's place after all: what follows is copied.
            if (st.symbol != symSemicolon && st.symbol != symLParen) {
                copyDeclarationAsItStands();
                return body;
            }
            emitDirectiveArguments();
        } else {
            return body;
        }
        if (st.symbol != symSemicolon) return body;
        emitAndRead();
    }
}

} // namespace

// heading -> [CLASS] keyword name ["(" parameters ")"] [[name] ":" type] ";" directives
bool formatWiderHeading(NameBuffer& name, bool blankLines) {
    if (blankLines) {
        int8_t spacing = static_cast<int8_t>(st.routineSpacing);
        for (int i = 2; i <= spacing; ++i) newLine();
        newLine();
    }
    // A class method, constructor or destructor whose name is not its type's
    // stands in a type: it has no body here.
    bool method = st.symbol == symClass;
    if (st.symbol == symClass) emitAndRead();
    method = method || symbolTextIs("CONSTRUCTOR") || symbolTextIs("DESTRUCTOR");
    bool isOperator = st.symbol == symOperatorHeading;
    emitAndRead();
    formatRoutineName(name, isOperator);
    bool inType = !blankLines || (method && !qualifiedName(name));
    if (st.symbol == symLParen) emitBalanced();
    if (isOperator && st.symbol == symIdent) emitAndRead(); // the result's name
    if (st.symbol == symColon)
        while (!resultEnd.has(st.symbol)) emitAndRead();
    if (st.symbol == symRelation) { // a method that implements an interface's under another name
        while (!directiveRunEnd.has(st.symbol)) emitAndRead();
        if (st.symbol == symSemicolon) emitAndRead();
        return false;
    }
    if (st.symbol == symSemicolon)
        emitAndRead();
    else if (!isDirectiveWord())
        return !inType; // a directive may follow without ";"
    return formatDirectives(inType);
}

void formatMethodHeading() {
    NameBuffer name{};
    formatWiderHeading(name, false);
}

// The calling conventions that may follow a procedural type's ";".
void formatTypeDirectives() {
    static const char* const conventions[] = {
        "CDECL",     "STDCALL",        "PASCAL",           "REGISTER",
        "SAFECALL",  "OLDFPCCALL",     "MWPASCAL",         "CPPDECL",
        "FAR",       "NEAR",           "VARARGS",          "WINAPI",
        "EXTDECL",   "MS_ABI_DEFAULT", "SYSV_ABI_DEFAULT", "VECTORCALL",
        "HARDFLOAT", "SOFTFLOAT",      "MS_ABI_CDECL",     "SYSV_ABI_CDECL",
    };
    while (st.symbol == symSemicolon) {
        emitAndRead();
        bool convention = false;
        for (const char* c : conventions) convention = convention || symbolIsWord(c);
        if (!convention) return;
        emitAndRead();
        emitDirectiveArguments();
    }
}

// routine -> heading [block ";"]
void formatWiderRoutine() {
    enterNesting();
    NameBuffer name{};
    if (formatWiderHeading(name, true)) {
        ++wider.routineDepth;
        stepIn();
        newLine();
        st.blockHasRoutines = false;
        formatBlock(name.text, name.length);
        stepOut();
        --wider.routineDepth;
        emitAndRead();
    }
    st.blockHasRoutines = true;
    newLine();
    leaveNesting();
}

void formatWiderRoutineHeading() {
    NameBuffer name{};
    formatWiderHeading(name, true);
    newLine();
}
