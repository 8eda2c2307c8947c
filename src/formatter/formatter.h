// The structural formatter: blocks and units, declaration lists, statements,
// line joins and the name comments after END.
#pragma once

#include <cstdint>

#include "driver/state.h"

void formatSection(SymbolSet stopSet);
void formatBlock(const char* name, uint8_t nameLength);
// A block's body from its first symbol: the empty lines before it, then the
// statement, at the block's own level.
void formatBodyStatement(const char* name, uint8_t nameLength);
void formatUnit(const char* name, uint8_t nameLength);
void formatRoutine();
void formatRoutineHeading();
void formatDeclarationList(SymbolSet stopSet);
void formatRecord();

struct BodyContext {
    bool isBlockBody;
};

struct StatementFrame {
    NameBuffer name;
    int64_t start;
    int16_t pendingExtra;
    int16_t totalExtra;
    bool lastFit;
};

uint8_t formatStatement(BodyContext& body, const char* name, uint8_t nameLength);
void formatSequence(BodyContext& body, StatementFrame& frame, uint8_t closing);
// One more statement of a sequence, whose first line break is thisBreak and
// whose joins added x columns: joined onto the line of the statements before
// it (from chainStart, with chainExtra columns of joins) where that fits, else
// the first of a new line of them.
void joinIntoChain(StatementFrame& f, int64_t thisBreak, uint8_t x, int64_t& chainStart,
                   uint8_t& chainExtra);
void tryJoin(bool gate, StatementFrame& frame, int64_t from, int64_t brk, int64_t upto, int8_t gap);
void emitEndComment(const StatementFrame& frame);
// The symbol after END is its period and the text after that begins with "."
// or ")": with a comment between END and the period, that period would read
// as one symbol with it ("..", ".)"), so no name comment goes there.
inline bool periodWouldJoin() {
    return st.symbol == symPeriod && (st.curChar == '.' || st.curChar == ')');
}
void emitEndComment(const char* name, uint8_t nameLength);

// Counts one more nested layout; the level after nestingLimit ends the run.
void enterNesting();
inline void leaveNesting() {
    --st.nesting;
}
constexpr int32_t nestingLimitFull = 10000;
extern int32_t nestingLimit; // nestingLimitFull, or less where the stack is small
