// What the files of src/extended/ share among themselves; the rest of the
// program includes extended.h only.
#pragma once

#include <cstdint>
#include <string_view>

#include "extended/extended.h"

struct WiderState {
    int32_t routineDepth; // routines being laid out around the current symbol
    bool handlerNext;     // the next statement stands where an exception handler may
    bool packedNext;      // the symbol written last was PACKED
    bool typeNext;        // a type follows the symbol written last (a generic's ">=")
};
extern WiderState wider;

// ------------------------------------------------------------ words

// The current symbol is the identifier `word` (given in upper case), letter
// case aside.
bool symbolIsWord(std::string_view word);
// The current symbol's text is `word`, whatever its code.
bool symbolTextIs(std::string_view word);
bool isDirectiveWord();
bool isMethodOnlyDirective();
bool isMemberWord();

// ------------------------------------------------------------ small steps

// Where the reader stands: it moves on with every symbol read, so a loop that
// lays out parts can tell whether a part took anything.
struct ReadPoint {
    int64_t line;
    int16_t column;
    bool operator==(const ReadPoint&) const = default;
};
inline ReadPoint readPoint() {
    return ReadPoint{st.curCharLine, st.inColumn};
}

void emitAndRead();
void stepIn();
void stepOut();
// Writes the current symbol right after what was written before it, with no
// gap and no wrap: it touches the text before it as in the source.
void emitTouching();
// The symbols from a "(" or "[" up to and including the one that closes it,
// nested pairs inside, as one run wrapped at the right margin.
void emitBalanced();
// The change of depth an angle bracket makes in a generic list: "<" opens,
// ">" closes, ">=" closes and is the "=" of a declaration too.
int angleStep();
// generic list -> "<" names ">", written without blanks at its angle brackets;
// true when its closer is ">=", so that a type follows.
bool emitGenericList();
// A parenthesised list in a declaration on a line of its own one step deeper,
// nested lists inside it: the classic enumeration layout, taking nesting.
void emitNestedParenList();

// ------------------------------------------------------------ headings

// Lays out a routine heading from its first word through its directives.
// `blankLines`: the empty lines of a heading at the block level go first.
// Fills `name` for the comments after END; returns whether a body follows.
bool formatWiderHeading(NameBuffer& name, bool blankLines);
// The calling conventions after a procedural type's ";".
void formatTypeDirectives();
// A method heading inside a type, on a line of its own, with its directives.
void formatMethodHeading();

// ------------------------------------------------------------ types

// class | object | interface ... END, the current symbol being the word.
void formatClassType();
// PROCEDURE | FUNCTION [parameters] [":" type] [OF OBJECT | IS NESTED]
void formatProceduralType();
// PROPERTY name ... ";" [DEFAULT ";"], in a class body or, as a global
// property, in a unit's declaration part.
void formatProperty();

// ------------------------------------------------------------ verbatim copies

// Copies the source as it stands from the current character up to the word END
// that closes an asm block, which becomes the current symbol.
void copyAsmText();
// The fallback: from the current symbol, copies the source as it stands up to
// and including the ";" that ends the enclosing declaration, and reports the
// lines on standard error; the symbol after it is current afterwards.
void copyDeclarationAsItStands();
