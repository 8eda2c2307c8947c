// The vocabulary and the dialects: the feature set each VERSION selects, the
// keywords that exist in each dialect, the character classes, the statement
// families, the section-end sets and the identifier characters.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using support::MemoryRun;

// Sets one bit for each number listed: features({0, 2, 3, 5, 6}) is 1 + 4 + 8 + 32 + 64 = 109. A
// number must lie in 0 to 15, since the cast to 16 bits drops a higher bit without a sign.
uint16_t features(std::initializer_list<int> numbers) {
    uint16_t bits = 0;
    for (int n : numbers) bits = static_cast<uint16_t>(bits | (1u << n));
    return bits;
}

// The whole mask is compared, so a feature too many fails a row just as a missing one does.
struct FeatureCase {
    int version;
    uint16_t features;
};

// The rows above 255 expect what the version modulo 256 gives: 256 is as 0, 257 as 1 and 258 as 2.
// VERSION 4 is VERSION 3 with feature 1 added.
const FeatureCase featureCases[] = {
    {1, 0},
    {2, features({2, 4, 5, 6, 7, 8, 9, 10, 11})},
    {3, features({0, 2, 3, 5, 6})},
    {4, features({0, 1, 2, 3, 5, 6})},
    {0, 0},
    {5, 0},
    {256, 0},
    {257, 0},
    {258, features({2, 4, 5, 6, 7, 8, 9, 10, 11})},
};

TEST(Vocabulary, EachVersionSelectsItsFeatureSet) {
    for (const FeatureCase& c : featureCases) {
        // The run is built for its effect on the global tables. Nothing is scanned, so the
        // features must be in place once it is constructed.
        MemoryRun run("", c.version);
        EXPECT_EQ(tables.dialectFeatures, c.features) << "VERSION " << c.version;
    }
}

// The symbol the scanner gives the first word of `source` in a dialect.
int firstSymbol(const std::string& source, int version) {
    MemoryRun run(source, version);
    std::vector<support::Scanned> symbols = support::scanAll(run);
    // The -1 keeps symbols[0] from being read in an empty vector and makes a scan without symbols
    // fail the caller's comparison.
    return symbols.empty() ? -1 : symbols[0].code;
}

// The code is the symbol's class, not the word itself: IN, MOD, DIV, AND, OR, NOT and ARRAY all
// expect symOperator, so a mix-up among them would not show here.
struct KeywordCase {
    const char* word;
    int code;
};

// Entries 1 to 28 exist in every dialect.
const KeywordCase everyDialect[] = {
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
};

TEST(Vocabulary, BasicKeywordsExistInEveryDialect) {
    // These two codes are pinned as numbers. The other checks use the names and would still pass
    // if the symbols were renumbered consistently.
    EXPECT_EQ(symWhile, 21);
    EXPECT_EQ(symWith, 20);
    for (int version : {1, 2, 3, 4, 0, 5})
        for (const KeywordCase& k : everyDialect)
            EXPECT_EQ(firstSymbol(k.word, version), k.code) << k.word << " VERSION " << version;
}

struct DialectKeywordCase {
    const char* word;
    int code;
    // Indexed by version - 1, so a version outside 1 to 4 has to be mapped to one of these first.
    bool inVersion[4]; // VERSION 1 to 4
};

const DialectKeywordCase dialectKeywords[] = {
    {"UNIT", symUnit, {false, true, true, true}},
    {"USES", symUses, {false, true, true, true}},
    {"IMPLEMENTATION", symImplementation, {false, false, false, true}},
    {"LOOP", symLoop, {false, true, false, false}},
    {"ENDLOOP", symEndloop, {false, true, false, false}},
    {"LOCK", symLock, {false, true, false, false}},
    {"LOCKMES", symLockmes, {false, true, false, false}},
    {"PROCESS", symProcess, {false, true, false, false}},
    {"POOL", symPool, {false, true, false, false}},
    {"EXPORT", symExport, {false, true, false, false}},
    {"OTHERWISE", symOtherwise, {false, true, false, false}},
};

TEST(Vocabulary, SwitchedOffKeywordsAreIdentifiers) {
    // VERSION 0, 5 and 257 select no feature, like 1; 258 behaves as 2.
    const int versions[] = {1, 2, 3, 4, 0, 5, 257, 258};
    // Runs parallel to versions and must keep its length. It gives the version whose column
    // applies: 258 stands at index 7, sameAs[7] is 2, and LOOP is expected as symLoop from
    // inVersion[1]; 257 maps to 1, where LOOP is an identifier.
    const int sameAs[] = {1, 2, 3, 4, 1, 1, 1, 2};
    for (size_t i = 0; i < std::size(versions); ++i)
        for (const DialectKeywordCase& k : dialectKeywords) {
            int expected = k.inVersion[sameAs[i] - 1] ? k.code : symIdent;
            EXPECT_EQ(firstSymbol(k.word, versions[i]), expected)
                << k.word << " VERSION " << versions[i];
        }
}

struct LookupCase {
    const char* word;
    int version;
    int code;
};

// Words are cut to ten letters and compared without regard to case, so ImplementationPart becomes
// IMPLEMENTA and matches. IMPLEMENT has only nine letters and does not. Procedures differs from
// PROCEDURE in its tenth letter. In VERSION 1 the underscore is no part of a word, so begin_
// starts with the symbol BEGIN; in VERSION 4 it is one identifier.
const LookupCase lookupCases[] = {
    {"IMPLEMENTA", 4, symImplementation},
    {"ImplementationPart", 4, symImplementation},
    {"implementations", 4, symImplementation},
    {"IMPLEMENT", 4, symIdent},
    {"Procedures", 4, symIdent},
    {"procedure", 4, symProcedure},
    {"ENDE", 4, symIdent},
    {"EN", 4, symIdent},
    {"NOSYMBOL", 4, symIdent},
    {"begin_", 4, symIdent},
    {"begin_", 1, symBegin},
};

TEST(Vocabulary, WordsAreLookedUpByTheirFirstTenLetters) {
    for (const LookupCase& c : lookupCases)
        EXPECT_EQ(firstSymbol(c.word, c.version), c.code) << c.word << " VERSION " << c.version;
}

TEST(Vocabulary, LookupPlantsTheKeyInTheSentinelEntry) {
    MemoryRun run("Procedures");
    // Entries are ten characters wide and filled up with blanks, so each is read with an explicit
    // length. Entry 40 has to be checked before the scan, which overwrites it.
    EXPECT_EQ(std::string(tables.keywordTable[40], 10), "NOSYMBOL  ");
    EXPECT_EQ(std::string(tables.keywordTable[31], 10), "IMPLEMENTA");
    EXPECT_EQ(std::string(tables.keywordTable[19], 10), "PROCEDURE ");
    support::scanAll(run);
    // The lookup has put the word there in capitals. With the key itself in the last entry a
    // search always meets a match, so it needs no separate test for the table's end.
    EXPECT_EQ(std::string(tables.keywordTable[40], 10), "PROCEDURES");
}

TEST(Vocabulary, CharacterClasses) {
    MemoryRun run("");
    const std::pair<char, int> own[] = {
        {'(', symLParen},   {')', symRParen}, {'=', symRelation},  {'<', symRelation},
        {'>', symRelation}, {',', symComma},  {'.', symPeriod},    {'[', symLBracket},
        {']', symRBracket}, {':', symColon},  {';', symSemicolon},
    };
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int ch = 0; ch < 256; ++ch) {
        // Whatever is not in the list must be symOther, and that includes letters, digits and the
        // quote.
        int expected = symOther;
        for (const auto& [c, code] : own)
            if (static_cast<unsigned char>(c) == ch) expected = code;
        EXPECT_EQ(tables.charClass[ch], expected) << "character " << ch;
    }
}

TEST(Vocabulary, StatementFamilies) {
    MemoryRun run("");
    const std::pair<int, int> families[] = {
        {symFor, 0},    {symWhile, 0}, {symWith, 0}, {symLock, 0}, {symLockmes, 0},
        {symRepeat, 1}, {symLoop, 2},  {symIf, 3},   {symCase, 4}, {symBegin, 5},
    };
    for (int s = 0; s < symbolCount; ++s) {
        // Family 6 is for symbols that open none of the listed statements, such as symUntil. Going
        // through all codes below symbolCount also catches a symbol put into a family by mistake.
        int expected = 6;
        for (const auto& [code, family] : families)
            if (code == s) expected = family;
        EXPECT_EQ(tables.statementKind[s], expected) << "symbol " << s;
    }
}

TEST(Vocabulary, WordSymbolsAreTheKeywordsAndIdentifiers) {
    MemoryRun run("");
    const SymbolSet expected = symbolSet(
        {symProgram, symBegin,  symEnd,    symConst,     symType,    symRecord,    symCase,
         symIf,      symThen,   symElse,   symDo,        symOf,      symFor,       symWith,
         symWhile,   symRepeat, symUntil,  symIdent,     symVar,     symProcedure, symFunction,
         symLabel,   symUnit,   symUses,   symLoop,      symEndloop, symLock,      symLockmes,
         symProcess, symPool,   symExport, symOtherwise, symOperator});
    EXPECT_EQ(st.wordSymbols, expected);
    // The equality above already implies this. It is spelled out because IMPLEMENTATION is the one
    // keyword of these tests that is not a word symbol.
    EXPECT_FALSE(st.wordSymbols.has(symImplementation));
}

const SymbolSet starters =
    symbolSet({symBegin, symConst, symType, symVar, symProcedure, symFunction, symLabel});

TEST(Vocabulary, SectionEndSetsOfEveryVersion) {
    // Here each section's end set lacks its own keyword and those of the sections before it, which
    // fixes the order LABEL, CONST, TYPE, VAR. A CONST after a TYPE section, for instance, is not
    // in typeSectionEnd.
    for (int version : {1, 0, 5}) {
        MemoryRun run("", version);
        EXPECT_EQ(st.declarationStarters, starters);
        EXPECT_EQ(st.labelSectionEnd,
                  symbolSet({symBegin, symConst, symType, symVar, symProcedure, symFunction}))
            << "VERSION " << version;
        EXPECT_EQ(st.constSectionEnd,
                  symbolSet({symBegin, symType, symVar, symProcedure, symFunction}));
        EXPECT_EQ(st.typeSectionEnd, symbolSet({symBegin, symVar, symProcedure, symFunction}));
        EXPECT_EQ(st.varSectionEnd, symbolSet({symBegin, symProcedure, symFunction}));
    }
    // From VERSION 2 to 4 every starter ends every section, its own keyword included, so sections
    // may repeat and come in any order.
    for (int version : {2, 3, 4}) {
        MemoryRun run("", version);
        EXPECT_EQ(st.labelSectionEnd, starters) << "VERSION " << version;
        EXPECT_EQ(st.constSectionEnd, starters);
        EXPECT_EQ(st.typeSectionEnd, starters);
        EXPECT_EQ(st.varSectionEnd, starters);
    }
}

TEST(Vocabulary, UnderscoreIsAnIdentifierCharacterFromVersion2On) {
    const std::pair<int, bool> cases[] = {{1, false}, {2, true},  {3, true},
                                          {4, true},  {0, false}, {5, false}};
    for (const auto& [version, underscore] : cases) {
        MemoryRun run("", version);
        EXPECT_EQ(st.identChars.has('_'), underscore) << "VERSION " << version;
        for (int ch = 0; ch < 256; ++ch) {
            // Plain ASCII ranges instead of isalnum, so the expectation does not depend on the
            // locale; codes 128 to 255 must not be identifier characters.
            bool alnum =
                (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
            if (ch == '_') continue;
            EXPECT_EQ(st.identChars.has(static_cast<unsigned char>(ch)), alnum)
                << "character " << ch << " VERSION " << version;
        }
    }
}

TEST(Vocabulary, TablesGiveTheRingAndTheBlockNameTheirFirstContents) {
    MemoryRun run("");
    EXPECT_EQ(std::string(st.blockName, 4), "MAIN");
    // The rest of the name is filled with blanks, not zeros, which is why the length is kept apart
    // in blockNameLength.
    EXPECT_EQ(std::string(st.blockName + 4, nameCapacity - 4), std::string(nameCapacity - 4, ' '));
    EXPECT_EQ(st.blockNameLength, 4);
    // The padding behind the ring is checked too: it must start out as blank as the ring's own
    // places.
    for (int i = 0; i < ringSize + ringPadding; ++i) {
        EXPECT_FALSE(outputRing.lineBreak[i]);
        EXPECT_EQ(outputRing.ch[i], ' ');
    }
    for (const RingCell& cell : outputRing.cell) EXPECT_EQ(cell.breakIndent, 0);
}

} // namespace
