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
// lays out (for the hint after a classic run stopped early).
bool isWiderWord();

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
