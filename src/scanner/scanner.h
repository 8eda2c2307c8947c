// Source reading and scanning: the character reader over the source, the
// symbol scanner, and the comments with the formatting directives inside them.
#pragma once

#include <cstdint>

#include "driver/state.h"
#include "layout/layout.h"
#include "platform/platform.h"

// Reader: makes the next source character current in st.curChar.
void advanceSlowly();
// Sets sourceFastEnd for the reader's state: how far the current character may
// move on by plain steps. Called by the reader after every other step, and by
// whatever changes the input window or the verbatim mode.
void aimFastPath();

// True when the next step is a plain one: inside a line and its window, with an
// ordinary character next in the source and no verbatim copy.
inline bool plainStep() { return sourcePos < sourceFastEnd; }

inline void advance() {
    if (plainStep()) {
        st.curChar = st.nextChar;
        st.curCharLine = st.nextCharLine;
        st.curIsLineStartBlank = false;
        st.inColumn = wrap16(st.inColumn + 1);
        st.nextChar = *sourcePos++;
        st.atLineStart = false;
        return;
    }
    advanceSlowly();
}

// Takes characters while the current one is in `set`: each is handed to
// take(c), then the reader moves on, exactly as advance() one by one. The plain
// steps are a walk over the source buffer with the reader's state in locals (a
// character store may alias any global).
template <typename Take>
inline void advanceWhile(const CharSet& set, Take take) {
    while (set.has(st.curChar)) {
        if (!plainStep()) {
            take(st.curChar);
            advance();
            continue;
        }
        unsigned char cur = st.curChar;
        unsigned char next = st.nextChar;
        const unsigned char* pos = sourcePos;
        const unsigned char* const end = sourceFastEnd;
        int32_t column = st.inColumn;
        for (;;) {
            take(cur);
            cur = next;
            next = *pos++;
            ++column;
            if (!set.has(cur) || pos == end) break;
        }
        st.curChar = cur;
        st.nextChar = next;
        sourcePos = pos;
        st.inColumn = wrap16(column);
        st.curCharLine = st.nextCharLine;
        st.curIsLineStartBlank = false;
        st.atLineStart = false;
    }
}

void fetchChar();
// The offset in the source of the current character (of the line end for the
// blank that stands for one).
int64_t curCharOffset();
// The character after the look-ahead, without consuming it: a blank at a line end.
int peekAfterNext();
// Puts what the source holds after the current character into the ring as it
// stands, its line ends as line ends, and drops the blanks and line ends that
// would end it.
void copySourceTail();
// Passes over a UTF-8 byte order mark at the source's start; true when there was one.
bool passByteOrderMark();
// "UTF-16" or "UTF-32" when the source begins with such a byte order mark.
const char* wideTextName();
// True when the source holds no character at all (nothing but the end of the text).
bool sourceIsEmpty();
void resetReader(); // start-of-run state

// Scanner: reads the next symbol into st.symbol, st.symText, st.symLength.
void getSymbol();
void pairSymbol(unsigned char second, uint8_t code, bool first);
void saveSlice(int16_t start, char* slot);
void restoreSlice(const char* slot, int16_t start);

// Comments and directives.
void copyComment(int form);
// The result check learns what the directives of the comment just copied
// dropped: suppressed text that ends here, compressed output from here on.
void noteCommentEnd();
// At the end of the text: output suppressed up to here.
void closeCheckNotes();
void skipComment(int form);
void commentChar();
// commentChar that tells whether it copied: false when it broke the line at the
// right margin instead, leaving the current character to be tested again.
bool commentCharCopied();
void passCompilerDirective();
void readDirectives();
void readNumbers(int count, int16_t* values);
// A default directive list ("[A8]", "[W1,100]", a few directives at most): its
// settings hold as if the source began with a comment holding it; nothing of it
// is written. Called after the defaults are set, before the source is read.
void presetDirectives(std::string_view list);
