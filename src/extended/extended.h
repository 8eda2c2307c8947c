// The wider Pascal of real code, laid out beside the classic grammar when the
// run is given --extended: units with initialization and finalization parts,
// libraries, texts without a heading and include fragments; object, class and
// interface types; routine directives, method headings and operators;
// procedural types and structured constants; try statements, exception
// handlers and asm blocks. What it still does not know is copied as it stands
// up to a point where layout can go on, and standard error names those lines.
//
// The classic formatter calls in here at a few marked places, each under
// `if (runOptions.extended)`, so that without the option nothing here runs.
// The wider vocabulary's codes lie above the classic ones; the classic scanner
// never produces them.
#pragma once

#include <cstdint>
#include <string>

#include "driver/state.h"
#include "formatter/formatter.h"

// ------------------------------------------------------------ vocabulary

// Keep below 64: symbol sets hold 64 codes.
enum WiderSymbol : uint8_t {
    symTry = symbolCount, // 46 TRY
    symExcept,            // EXCEPT
    symFinally,           // FINALLY
    symAsm,               // ASM
    symClass,             // CLASS, and the foreign class kinds
    symObject,            // OBJECT
    symInterface,         // INTERFACE, DISPINTERFACE
    symOperatorHeading,   // OPERATOR: a routine named by an operator
    symExports,           // EXPORTS
    symInitialization,    // INITIALIZATION
    symFinalization,      // FINALIZATION
    widerSymbolEnd
};
static_assert(widerSymbolEnd <= symbolLimit, "symbol sets hold 64 codes");

// Symbols that end a statement in the wider grammar besides the classic ones.
constexpr SymbolSet widerStatementEnd =
    symbolSet({symExcept, symFinally, symInitialization, symFinalization});

// Gives an identifier just scanned its code in the wider vocabulary, when it
// has one (the scanner calls it for every identifier that is not a classic
// keyword).
void lookUpWiderWord();
// True when the current symbol's text is a word that only the wider grammar
// lays out.
bool isWiderWord();

// Without the option: the first word of the source that only the wider grammar
// lays out, remembered for a hint when the run stops early. `widerWordSeen` is
// set once one has been met; the scanner asks only until then, and only for
// identifiers whose length, first, second and last letter such a word has,
// in the places where such words begin a construct.
extern bool widerWordSeen;
constexpr SymbolSet widerWordPlaces =
    symbolSet({symSemicolon, symRelation, symBegin, symEnd, symThen, symElse, symDo, symPeriod});
// By length (16: 16 and more) and first letter: bit n set when such a word has
// letter n second (A = 0, "_" = 26, any other character 27), and when one ends
// in letter n.
extern uint32_t widerSecond[17][26];
extern uint32_t widerLast[17][26];
inline unsigned letterBit(unsigned char c) {
    unsigned letter = static_cast<unsigned>(c | 0x20) - unsigned{'a'};
    return letter < 26 ? letter : c == '_' ? 26u : 27u;
}
inline bool mayBeWiderWord(uint32_t length, unsigned char first, unsigned char second,
                           unsigned char last) {
    unsigned f = letterBit(first);
    if (f >= 26) return false;
    uint32_t n = length < 16 ? length : 16;
    return ((widerSecond[n][f] >> letterBit(second)) & (widerLast[n][f] >> letterBit(last)) & 1u) !=
           0;
}
// Remembers the current identifier when it is such a word.
void noteWiderWord();
// The hint line for standard error, or an empty text when no such word was met.
std::string widerHint();
// Start of every run.
void resetWiderHint();

// ------------------------------------------------------------ a run

// Start of a run with the option: the wider words join the symbol sets.
void setUpWiderGrammar();
// The end of the source was reached: ends the run with what was laid out, when
// nothing read is still waiting to be written.
void endAtTextEnd();
// The text after its heading's block, or a text without heading: declarations
// and statements up to the period after the last END (the run ends at the end
// of the text otherwise).
void formatWiderRest();

// ------------------------------------------------------------ block level

// One part of a declaration part that the classic block level does not know:
// wider sections and routines, or what the fallback copies. False when the
// current symbol ends the declaration part.
bool formatWiderDeclaration(bool headingsOnly);
// A body that is not BEGIN ... END: asm, the initialization and finalization
// parts of a unit. False when the current symbol begins none.
bool formatWiderBody(const char* name, uint8_t nameLength);
// A routine with its heading, directives and block; a heading alone.
void formatWiderRoutine();
void formatWiderRoutineHeading();

// ------------------------------------------------------------ declaration lists

// Whether a declaration list ends at the current symbol; `stop` is the classic
// answer.
bool widerListStops(SymbolSet stopSet, bool stop);
// Lays out a part of a declaration that the classic list does not know (class
// and object types, procedural types, nested parenthesised values); false
// when the classic list goes on as it would.
bool formatWiderListPart();

// ------------------------------------------------------------ statements

// A statement of the wider grammar; false when it is a classic one.
bool formatWiderStatement(BodyContext& body, StatementFrame& frame);
