// The dialect feature sets, the keyword, character and statement tables, and
// the start values of every setting.
#include <cstring>

#include "driver/state.h"

DialectTables tables;
OutputRing outputRing;
FormatterState st;
std::string longSymbolText;

namespace {

// Feature sets by versionIndex (VERSION - 1); every other index has none.
constexpr uint16_t featureSets[4] = {
    0,
    (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) |
        (1u << 11),
    (1u << 0) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6),
    (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6),
};

struct Keyword {
    const char* text;
    uint8_t symbol;
};

// Keep in the order of the keyword table: entry i is keywords[i - 1].
constexpr Keyword keywords[keywordCount] = {
    {"PROGRAM", symProgram},
    {"BEGIN", symBegin},
    {"END", symEnd},
    {"CONST", symConst},
    {"TYPE", symType},
    {"VAR", symVar},
    {"RECORD", symRecord},
    {"CASE", symCase},
    {"IF", symIf},
    {"THEN", symThen},
    {"ELSE", symElse},
    {"DO", symDo},
    {"OF", symOf},
    {"FOR", symFor},
    {"WHILE", symWhile},
    {"WITH", symWith},
    {"REPEAT", symRepeat},
    {"UNTIL", symUntil},
    {"PROCEDURE", symProcedure},
    {"FUNCTION", symFunction},
    {"LABEL", symLabel},
    {"IN", symOperator},
    {"MOD", symOperator},
    {"DIV", symOperator},
    {"AND", symOperator},
    {"OR", symOperator},
    {"NOT", symOperator},
    {"ARRAY", symOperator},
    {"UNIT", symUnit},
    {"USES", symUses},
    {"IMPLEMENTA", symImplementation},
    {"LOOP", symLoop},
    {"ENDLOOP", symEndloop},
    {"LOCK", symLock},
    {"LOCKMES", symLockmes},
    {"PROCESS", symProcess},
    {"POOL", symPool},
    {"EXPORT", symExport},
    {"OTHERWISE", symOtherwise},
    {"NOSYMBOL", symIdent},
};

// The keywords that exist only with a feature: {feature, first entry, last entry}.
struct DialectSwitch {
    int feature;
    int first;
    int last;
};
constexpr DialectSwitch dialectSwitches[] = {
    {2, 29, 30}, {1, 31, 31},  {7, 32, 33},  {8, 34, 35},
    {9, 36, 36}, {10, 37, 37}, {11, 38, 38}, {4, 39, 39},
};

struct CharClassEntry {
    char ch;
    uint8_t symbol;
};
constexpr CharClassEntry charClasses[] = {
    {'(', symLParen},   {')', symRParen}, {'=', symRelation},  {'<', symRelation},
    {'>', symRelation}, {',', symComma},  {'.', symPeriod},    {'[', symLBracket},
    {']', symRBracket}, {':', symColon},  {';', symSemicolon},
};

struct FamilyEntry {
    uint8_t symbol;
    uint8_t family;
};
constexpr FamilyEntry families[] = {
    {symFor, 0},    {symWhile, 0}, {symWith, 0}, {symLock, 0}, {symLockmes, 0},
    {symRepeat, 1}, {symLoop, 2},  {symIf, 3},   {symCase, 4}, {symBegin, 5},
};

void setName(char* name, uint8_t& length, const char* text) {
    std::memset(name, ' ', nameCapacity);
    length = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(name, text, length);
}

} // namespace

void selectDialect() {
    tables.dialectFeatures = st.versionIndex < 4 ? featureSets[st.versionIndex] : 0;
}

void buildTables() {
    setName(st.blockName, st.blockNameLength, "MAIN");
    outputRing = OutputRing{};
    std::memset(outputRing.ch, ' ', sizeof outputRing.ch);
    std::memset(tables.charClass, symOther, sizeof tables.charClass);
    for (const CharClassEntry& e : charClasses)
        tables.charClass[static_cast<unsigned char>(e.ch)] = e.symbol;
    for (int i = 1; i <= keywordCount; ++i) {
        std::memset(tables.keywordTable[i], ' ', keyLength);
        std::memcpy(tables.keywordTable[i], keywords[i - 1].text,
                    std::strlen(keywords[i - 1].text));
        tables.keywordSymbol[i] = keywords[i - 1].symbol;
    }
    std::memset(tables.keywordSlot, 0, sizeof tables.keywordSlot);
    for (int i = 1; i < keywordCount; ++i) {
        unsigned h = keywordHash(tables.keywordTable[i]);
        while (tables.keywordSlot[h] != 0) h = (h + 1) & 127u;
        tables.keywordSlot[h] = static_cast<uint8_t>(i);
    }
    std::memset(tables.keywordInitials, 0, sizeof tables.keywordInitials);
    for (int i = 1; i < keywordCount; ++i) {
        size_t length = std::strlen(keywords[i - 1].text);
        tables.keywordInitials[length] |= 1u << (keywords[i - 1].text[0] - 'A');
    }
    for (const DialectSwitch& sw : dialectSwitches)
        if (!hasFeature(sw.feature))
            for (int i = sw.first; i <= sw.last; ++i) tables.keywordSymbol[i] = symIdent;
    std::memset(tables.statementKind, 6, sizeof tables.statementKind);
    for (const FamilyEntry& e : families) tables.statementKind[e.symbol] = e.family;
}

namespace {

void buildSets() {
    st.digitSet = CharSet{};
    st.digitSet.addRange('0', '9');
    st.binaryDigits = CharSet{};
    st.binaryDigits.addRange('0', '1');
    st.octalDigits = CharSet{};
    st.octalDigits.addRange('0', '7');
    st.decimalDigits = st.digitSet;
    st.hexDigits = st.digitSet;
    st.hexDigits.addRange('A', 'F');
    st.hexDigits.addRange('a', 'f');
    st.identChars = st.digitSet;
    st.identChars.addRange('A', 'Z');
    st.identChars.addRange('a', 'z');
    if (hasFeature(5)) st.identChars.add('_');

    st.wordSymbols = symbolSet({symProgram, symBegin, symEnd, symConst, symType, symRecord, symCase,
                                symLabel, symUnit, symUses, symOperator});
    for (uint8_t s = symIf; s <= symFunction; ++s) st.wordSymbols = st.wordSymbols.with(s);
    for (uint8_t s = symLoop; s <= symOtherwise; ++s) st.wordSymbols = st.wordSymbols.with(s);

    st.declarationStarters =
        symbolSet({symBegin, symConst, symType, symVar, symProcedure, symFunction, symLabel});
    if (hasFeature(2)) {
        st.labelSectionEnd = st.constSectionEnd = st.typeSectionEnd = st.varSectionEnd =
            st.declarationStarters;
    } else {
        st.labelSectionEnd = st.declarationStarters.without(symLabel);
        st.constSectionEnd = st.labelSectionEnd.without(symConst);
        st.typeSectionEnd = st.constSectionEnd.without(symType);
        st.varSectionEnd = st.typeSectionEnd.without(symVar);
    }
}

void setLayoutDefaults() {
    st.leftMargin = 1;
    st.rightMargin = 72;
    st.indentStep = 3;
    st.continuationIndent = 3;
    st.gapWidth = 1;
    st.alignColumn = 0;
    st.statementGap = 3;
    st.routineSpacing = 2;
    st.endCommentRoutines = true;
    st.endCommentStatements = true;
    st.compactLayout = false;
    st.savedCompactLayout = false;
    st.layoutOn = true;
    st.outputOn = true;
    st.verbatimMode = false;
    st.lineNumber = 0;
    st.lineNumberStep = 0;
    st.inFirstColumn = 1;
    st.inLastColumn = 999;
}

void setCounterDefaults() {
    st.curChar = ' ';
    st.nextChar = ' ';
    st.inColumn = 1;
    st.atLineStart = false;
    st.lineEndPending = false;
    st.nextIsLineStart = true;
    st.nextCharLine = 1;
    st.curCharLine = 1;
    st.ringIndex = 1;
    st.cellsWritten = 1;
    st.cellsOut = 1;
    st.outColumn = 1;
    st.column = 0;
    st.indent = 0;
    st.indentLevel = 0;
    st.lastPut = 0;
    st.lastPutNumber = false;
    st.lastPutName = false;
    st.freshLine = true;
    st.symbol = symPeriod;
    st.symLength = 0;
    st.symIsNumber = false;
    st.symIsLong = false;
    st.prevScanned = symPeriod;
    st.symLine = 1;
    st.nesting = 0;
}

} // namespace

void setDefaults() {
    buildSets();
    setLayoutDefaults();
    setCounterDefaults();
    std::memset(st.symText, ' ', sizeof st.symText);
    st.suppressedFrom = -1;
    st.prevSymbol = symPeriod;
    st.blockHasRoutines = false;
    st.nextChar = ' ';
    longSymbolText.clear();
}
