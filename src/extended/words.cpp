// The wider vocabulary: the words that get codes of their own (or the code of
// the classic keyword they are laid out like), the directive words that are
// only recognised in their places, and the start-up of a run with the option.
#include <cstring>

#include "extended/extended.h"
#include "extended/wider.h"

WiderState wider;

namespace {

struct WiderWord {
    const char* text;
    uint8_t symbol;
};

// Words with a code. A few are laid out exactly like a classic keyword and take
// its code: a constructor is a procedure, a resourcestring section a CONST
// section, a threadvar section a VAR section, a library a program.
constexpr WiderWord widerWords[] = {
    {"TRY", symTry},
    {"EXCEPT", symExcept},
    {"FINALLY", symFinally},
    {"ASM", symAsm},
    {"CLASS", symClass},
    {"OBJCCLASS", symClass},
    {"OBJCPROTOCOL", symClass},
    {"OBJCCATEGORY", symClass},
    {"CPPCLASS", symClass},
    {"OBJECT", symObject},
    {"INTERFACE", symInterface},
    {"DISPINTERFACE", symInterface},
    {"OPERATOR", symOperatorHeading},
    {"EXPORTS", symExports},
    {"INITIALIZATION", symInitialization},
    {"FINALIZATION", symFinalization},
    {"CONSTRUCTOR", symProcedure},
    {"DESTRUCTOR", symProcedure},
    {"RESOURCESTRING", symConst},
    {"THREADVAR", symVar},
    {"LIBRARY", symProgram},
    {"UNIT", symUnit},
    {"USES", symUses},
    {"IMPLEMENTATION", symImplementation},
};

// Words that are directives after a routine heading and names everywhere else.
constexpr const char* directiveWords[] = {
    "ABSTRACT",      "ALIAS",          "ASSEMBLER",
    "CDECL",         "COMPILERPROC",   "CPPDECL",
    "CVAR",          "DEPRECATED",     "DISPID",
    "DYNAMIC",       "ENUMERATOR",     "EXPERIMENTAL",
    "EXPORT",        "EXTERNAL",       "EXTDECL",
    "FAR",           "FAR16",          "FINAL",
    "FORWARD",       "HARDFLOAT",      "INLINE",
    "INTERNCONST",   "INTERNPROC",     "INTERRUPT",
    "IOCHECK",       "LOCAL",          "MESSAGE",
    "MS_ABI_CDECL",  "MS_ABI_DEFAULT", "MWPASCAL",
    "NEAR",          "NOINLINE",       "NORETURN",
    "NOSTACKFRAME",  "OLDFPCCALL",     "OVERLOAD",
    "OVERRIDE",      "PASCAL",         "PLATFORM",
    "PUBLIC",        "REGISTER",       "REINTRODUCE",
    "RTLPROC",       "SAFECALL",       "SAVEREGISTERS",
    "SOFTFLOAT",     "STATIC",         "STDCALL",
    "SYSCALL",       "SYSV_ABI_CDECL", "SYSV_ABI_DEFAULT",
    "UNIMPLEMENTED", "VARARGS",        "VECTORCALL",
    "VIRTUAL",       "WINAPI",         "WEAKEXTERNAL",
};

// Directives that only a method declared in its type carries: no body follows.
constexpr const char* methodOnlyDirectives[] = {
    "ABSTRACT", "DYNAMIC", "MESSAGE", "OVERRIDE", "REINTRODUCE", "VIRTUAL",
};

// Words that begin a part of a class, object or interface body.
constexpr const char* memberWords[] = {
    "PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED", "STRICT", "AUTOMATED", "PROPERTY",
};

inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The current symbol's text equals `word` (upper case), letter case aside.
bool textIs(const char* word) {
    size_t n = std::strlen(word);
    if (st.symIsLong || n != st.symLength) return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(st.symText[i + 1]) != word[i]) return false;
    return true;
}

template <size_t N> bool textIsOneOf(const char* const (&words)[N]) {
    for (const char* w : words)
        if (textIs(w)) return true;
    return false;
}

} // namespace

bool symbolIsWord(const char* word) {
    return st.symbol == symIdent && textIs(word);
}

bool isDirectiveWord() {
    return st.symbol == symIdent && textIsOneOf(directiveWords);
}

bool isMethodOnlyDirective() {
    return st.symbol == symIdent && textIsOneOf(methodOnlyDirectives);
}

bool isMemberWord() {
    return st.symbol == symIdent && textIsOneOf(memberWords);
}

void lookUpWiderWord() {
    if (st.symIsNumber || st.symLength < 3) return;
    for (const WiderWord& w : widerWords)
        if (textIs(w.text)) {
            st.symbol = w.symbol;
            return;
        }
}

bool isWiderWord() {
    if (st.symbol == symUses) return true;
    if (st.symbol != symIdent) return false;
    for (const WiderWord& w : widerWords)
        if (textIs(w.text)) return true;
    return isDirectiveWord() || isMemberWord();
}

void setUpWiderGrammar() {
    wider = WiderState{};
    for (uint8_t s = symbolCount; s < widerSymbolEnd; ++s) st.wordSymbols = st.wordSymbols.with(s);
    // The block parts of the wider grammar end a section as the classic ones do.
    SymbolSet parts = symbolSet(
        {symUses, symExports, symOperatorHeading, symAsm, symInitialization, symFinalization});
    st.declarationStarters = st.declarationStarters.join(parts);
    st.labelSectionEnd = st.labelSectionEnd.join(parts);
    st.constSectionEnd = st.constSectionEnd.join(parts);
    st.typeSectionEnd = st.typeSectionEnd.join(parts);
    st.varSectionEnd = st.varSectionEnd.join(parts);
}
