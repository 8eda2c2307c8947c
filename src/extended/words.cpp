// The wider vocabulary: the words that get codes of their own (or the code of
// the classic keyword they are laid out like), the directive words that are
// only recognised in their places, and the start-up of a run with the option.
#include <cstring>
#include <string_view>

#include "extended/extended.h"
#include "extended/wider.h"

WiderState wider;

namespace {

struct WiderWord {
    std::string_view text;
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
constexpr std::string_view directiveWords[] = {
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
constexpr std::string_view methodOnlyDirectives[] = {
    "ABSTRACT", "DYNAMIC", "MESSAGE", "OVERRIDE", "REINTRODUCE", "VIRTUAL",
};

// Words that begin a part of a class, object or interface body.
constexpr std::string_view memberWords[] = {
    "PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED", "STRICT", "AUTOMATED", "PROPERTY",
};

inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The current symbol's text equals `word` (upper case), letter case aside.
bool textIs(std::string_view word) {
    size_t n = word.size();
    if (st.symIsLong || n != st.symLength) return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(st.symText[i + 1]) != word[i]) return false;
    return true;
}

template <size_t N> bool textIsOneOf(const std::string_view (&words)[N]) {
    for (std::string_view w : words)
        if (textIs(w)) return true;
    return false;
}

} // namespace

bool symbolTextIs(std::string_view word) {
    return textIs(word);
}

bool symbolIsWord(std::string_view word) {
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

bool widerWordSeen;
uint32_t widerSecond[17][26];
uint32_t widerLast[17][26];

namespace {

int64_t hintLine;
std::string hintWord;

void addLetters(std::string_view word) {
    size_t n = word.size() < 16 ? word.size() : 16;
    unsigned f = letterBit(static_cast<unsigned char>(word[0]));
    widerSecond[n][f] |= 1u << letterBit(static_cast<unsigned char>(word[1]));
    widerLast[n][f] |= 1u << letterBit(static_cast<unsigned char>(word.back()));
}

template <size_t N> void addLetters(const std::string_view (&words)[N]) {
    for (std::string_view w : words) addLetters(w);
}

} // namespace

void resetWiderHint() {
    widerWordSeen = false;
    hintLine = 0;
    hintWord.clear();
    std::memset(widerSecond, 0, sizeof widerSecond);
    std::memset(widerLast, 0, sizeof widerLast);
    for (const WiderWord& w : widerWords)
        if (w.symbol != symInterface) addLetters(w.text);
    addLetters(directiveWords);
    addLetters(memberWords);
}

void noteWiderWord() {
    // A unit's INTERFACE is classic; the words that follow it tell more.
    if (!isWiderWord() || textIs("INTERFACE")) return;
    widerWordSeen = true;
    hintLine = st.symLine;
    hintWord.assign(st.symText + 1, st.symLength);
}

std::string widerHint() {
    if (!widerWordSeen && isWiderWord()) noteWiderWord();
    if (!widerWordSeen) return "";
    return " *** Line " + std::to_string(hintLine) + " uses \"" + hintWord +
           "\", which the option --extended lays out.\n";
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
