// The vocabulary shared by the scanner and the formatter, the dialect tables and
// the whole formatter state: plain global records, reset at the start of every
// run, read and written directly by every subsystem.
#pragma once

#include <cstdint>
#include <string>

// ------------------------------------------------------------ symbol codes

// Keep in the order of the codes: the numbers are part of the vocabulary.
enum Symbol : uint8_t {
    symProgram,        // 0  PROGRAM
    symComment,        // 1  "{", "(*", "<*" or "--"
    symBegin,          // 2
    symEnd,            // 3
    symSemicolon,      // 4  ";"
    symConst,          // 5
    symType,           // 6
    symRecord,         // 7
    symColon,          // 8  ":"
    symRelation,       // 9  "=", "<", ">"
    symPeriod,         // 10 "."
    symRange,          // 11 ".."
    symCase,           // 12
    symOther,          // 13 any other character, ":=", "<=", ">=", "<>", strings
    symIf,             // 14
    symThen,           // 15
    symElse,           // 16
    symDo,             // 17
    symOf,             // 18
    symFor,            // 19
    symWith,           // 20
    symWhile,          // 21
    symRepeat,         // 22
    symUntil,          // 23
    symIdent,          // 24 identifiers, numbers, switched-off keywords
    symVar,            // 25
    symProcedure,      // 26
    symFunction,       // 27
    symLBracket,       // 28 "[" and "(."
    symRBracket,       // 29 "]" and ".)"
    symComma,          // 30 ","
    symLabel,          // 31
    symUnit,           // 32
    symUses,           // 33
    symImplementation, // 34
    symLoop,           // 35
    symEndloop,        // 36
    symLock,           // 37
    symLockmes,        // 38
    symProcess,        // 39
    symPool,           // 40
    symExport,         // 41
    symOtherwise,      // 42
    symLParen,         // 43 "("
    symRParen,         // 44 ")"
    symOperator,       // 45 IN MOD DIV AND OR NOT ARRAY
    symbolCount
};
// Codes from symbolCount up to this limit belong to the wider vocabulary of
// src/extended/, which only a run with --extended produces.
constexpr int symbolLimit = 64;

// A set over the symbol codes.
struct SymbolSet {
    uint64_t bits = 0;
    constexpr bool has(uint8_t s) const { return s < 64 && ((bits >> s) & 1u) != 0; }
    constexpr SymbolSet with(uint8_t s) const { return SymbolSet{bits | (uint64_t{1} << s)}; }
    constexpr SymbolSet without(uint8_t s) const { return SymbolSet{bits & ~(uint64_t{1} << s)}; }
    constexpr SymbolSet join(SymbolSet o) const { return SymbolSet{bits | o.bits}; }
    constexpr bool containsAll(SymbolSet o) const { return (bits & o.bits) == o.bits; }
    constexpr bool operator==(const SymbolSet&) const = default;
};
constexpr SymbolSet symbolSet(std::initializer_list<uint8_t> list) {
    SymbolSet s;
    for (uint8_t c : list) s = s.with(c);
    return s;
}

// A set over the 256 character codes, one byte a member so that a test is a
// single load.
struct CharSet {
    uint8_t member[256] = {};
    bool has(unsigned char c) const { return member[c] != 0; }
    void add(unsigned char c) { member[c] = 1; }
    void addRange(unsigned char from, unsigned char to) {
        for (unsigned c = from; c <= to; ++c) add(static_cast<unsigned char>(c));
    }
};

// ------------------------------------------------------------ dialect tables

constexpr int keywordCount = 40; // entry 40 is the search sentinel
constexpr int keyLength = 10;
constexpr int nameCapacity = 140;

struct DialectTables {
    uint16_t dialectFeatures;                       // features 0 to 15
    char keywordTable[keywordCount + 1][keyLength]; // entries 1..40
    uint8_t keywordSymbol[keywordCount + 1];        // entries 1..40
    uint8_t charClass[256];
    uint8_t statementKind[symbolLimit]; // families 0 to 6
    uint8_t keywordSlot[128];           // entries 1..39 by keywordHash of their text; 0 is empty
    // By a word's length (10 for 10 and more): bit n set when a keyword of that
    // length begins with letter n (A = 0).
    uint32_t keywordInitials[keyLength + 1];
};
extern DialectTables tables;

// Where a keyword's entry is looked for first: the slots are probed from here on.
inline unsigned keywordHash(const char* key) {
    return (static_cast<unsigned char>(key[0]) * 31u + static_cast<unsigned char>(key[1]) * 7u +
            static_cast<unsigned char>(key[2]) * 3u + static_cast<unsigned char>(key[4])) &
           127u;
}

inline bool hasFeature(int n) {
    return ((tables.dialectFeatures >> n) & 1u) != 0;
}

// The ring of the last 140 characters put: a line can still be moved or joined
// while its cells are here. A cell leaves the ring when 140 more have been
// put, and nothing changes it after that; it is written out later, a run of
// such cells at a time, before its slot is put again and before anything else
// reaches the result or the result check, so that the result is as if each
// had been written out as it left. The cells are held in ringSlots slots (the
// cell numbered n in slot n mod ringSlots), in three parallel arrays: the
// characters, whether each cell is a line break, and a line break's marks.
// The padding after the last slot is no cell: it stays blank, no line break.
constexpr int ringSize = 140;
constexpr int ringSlots = 4096;
constexpr int ringPadding = 16;
struct RingCell {
    int16_t breakIndent;
    bool fixedBreak; // a line end of verbatim text: no join or shift may touch it
    bool dropped;    // a blank that ended a comment line at its margin break: not written
};
struct OutputRing {
    char ch[ringSlots + ringPadding];
    uint8_t lineBreak[ringSlots + ringPadding];
    RingCell cell[ringSlots];
    // The break indentation last set in each of 140 places, a cell n in
    // place n mod 140: what the formatter reads of a cell, which for a cell
    // that is no line break is what was last set for one 140, 280, ... cells
    // before it. Writing out reads a line break's own, in its slot.
    int16_t placeIndent[ringSize];
};
extern OutputRing outputRing;

// A name for the comments after END: 140 characters and a length.
struct NameBuffer {
    char text[nameCapacity];
    uint8_t length;
};

// ------------------------------------------------------------ formatter state

struct FormatterState {
    // Layout settings, changed by the directives in comments.
    int16_t leftMargin;
    int16_t rightMargin;
    int8_t indentStep;
    int8_t continuationIndent;
    int8_t gapWidth;
    int8_t alignColumn;
    int8_t statementGap;
    uint8_t routineSpacing;
    bool endCommentRoutines;
    bool endCommentStatements;
    bool compactLayout;
    bool savedCompactLayout;
    bool layoutOn;
    bool outputOn;
    bool verbatimMode;
    int16_t lineNumber;
    int16_t lineNumberStep;
    int16_t inFirstColumn;
    int16_t inLastColumn;

    // Reader.
    unsigned char curChar;
    unsigned char nextChar;
    int16_t inColumn;
    bool atLineStart;
    bool lineEndPending;
    bool nextIsLineStart;     // nextChar is the blank that begins a line
    bool curIsLineStartBlank; // curChar is the blank that begins a line
    int64_t nextCharLine;     // source line of nextChar, from 1
    int64_t curCharLine;      // source line of curChar
    bool textEnded;           // code 26 was met: nothing after it is text
    bool textPending;         // source text read but not yet in the output (a string)
    // Source offsets, kept by the reader's slow steps only (a plain step moves
    // one byte): of curChar and nextChar as the last slow step left them, and
    // the bytes consumed then.
    int64_t curCharOffset;
    int64_t nextCharOffset;
    int64_t slowConsumed;

    // Output.
    uint16_t ringIndex;   // the slot of the cell put last
    int64_t cellsWritten; // characters put into the ring, plus one
    int64_t cellsOut;     // the number of the last cell written out (1: none yet)
    int16_t outColumn;
    int16_t column;
    int16_t indent;
    int16_t indentLevel;
    uint8_t prevSymbol;
    // The first cell of the symbol that begins the run of touching symbols put
    // last, and the blanks of its gap right before it; 0 when that symbol
    // began its line, so that no line break can go before it.
    int64_t runFirstCell;
    int16_t runGapCells;
    unsigned char lastPut;    // last character of the symbol written last; 0 after a line break
    bool lastPutNumber;       // the symbol written last was a number
    bool lastPutName;         // ... a name, keyword or number, not a one-character symbol
    bool lastPutPiece;        // ... a string constant or a piece of one
    bool lastPutEndsInCode;   // ... a string constant or number whose last piece is a "#" code
    bool lastPutLoneCaret;    // ... a caret alone where a control character could begin
    bool freshLine;           // nothing put since the last line break
    bool inAlignedList;       // in a list aligned behind its "(": a wide continuation indentation
    bool inLineComment;       // copying a comment that is never broken at the margin
    bool lineEndCloses;       // ... one that ends at its line end
    int64_t commentFirstCell; // the first cell put for the comment being copied
    // What the result check is told of directives: where the comment being
    // copied begins in the source, where suppressed output began, and what
    // waits for the comment's end.
    int64_t commentSourceStart;
    int64_t suppressedFrom;   // -1: output is not suppressed
    bool suppressedEnds;      // output comes back on in this comment
    bool commentsDroppedNext; // compressed output begins after this comment
    // Line numbers that the program compiles in: assertions switched on by a
    // compiler directive, and the first source line whose number the compiled
    // program holds (an assertion, an include of %LINE%), 0 for none.
    bool assertionsOn;
    bool assertionsUnknown; // perhaps on: switched inside conditional compilation, or in an
                            // include that could not be read, since the last switch
    int64_t lineNumberUsedAt;
    bool lineNumberUnsure; // ... an assertion while assertionsUnknown only
    // The first line where a macro whose text opens a block comment is used, 0
    // for none: the formatter cannot tell where the compiler's comment ends.
    int64_t blockCommentMacroAt;

    // Scanner.
    uint8_t symbol;
    char symText[nameCapacity + 1]; // cells 1..140
    uint8_t symLength;
    bool symIsNumber;
    bool symIsLong; // an identifier or number of more than 140 characters
    CharSet digitSet;
    uint8_t prevScanned;           // the symbol before the current one in the source
    unsigned char prevScannedLast; // the last character of that symbol
    bool prevScannedNumber;        // that symbol was a number
    bool symJoinsPrev;             // the current symbol touches that one in the source, and a
                                   // compiler reads the two as one word: they must touch
    bool directiveListRead; // a directive list was read: the layout may follow other settings
    bool symIsLoneCaret;    // the current symbol is a caret alone that does not point:
                            // a character touching it would make a control character
    int64_t symLine;        // source line on which the current symbol begins

    // Driver and formatter.
    uint8_t versionIndex;
    uint8_t firstSymbol;
    bool isProgram;
    char blockName[nameCapacity];
    uint8_t blockNameLength;
    bool blockHasRoutines;
    int32_t nesting; // active layouts of statements, routines, records, variants

    // Sets.
    CharSet binaryDigits, octalDigits, decimalDigits, hexDigits, identChars;
    SymbolSet wordSymbols, declarationStarters;
    SymbolSet labelSectionEnd, constSectionEnd, typeSectionEnd, varSectionEnd;
};
extern FormatterState st;

// The full text of a symbol longer than 140 characters (identifiers and numbers).
extern std::string longSymbolText;

// ------------------------------------------------------------ start-up steps

void selectDialect();
void buildTables();
void setDefaults();

// Explicit wraps for the fixed widths.
inline int16_t wrap16(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
inline int8_t wrap8(int64_t v) {
    return static_cast<int8_t>(static_cast<uint8_t>(v));
}
inline uint8_t low8(int64_t v) {
    return static_cast<uint8_t>(v);
}
