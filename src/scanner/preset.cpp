// Default directives: a directive list that holds for a source as if the
// source began with a comment holding it, though nothing of that comment is
// written. The directive reader runs over the list's text in place of the
// source; afterwards the settings it changed are kept and everything else (the
// reader, the output ring, the source window) is as it was before.
#include <algorithm>
#include <string>

#include "layout/layout.h"
#include "scanner/scanner.h"

namespace {

// A list this short cannot fill the output ring, so no cell of it reaches the
// result before the ring is put back.
constexpr size_t presetListMax = 64;

// The settings a directive can change: the first group of FormatterState.
void keepSettings(FormatterState& into, const FormatterState& from) {
    into.leftMargin = from.leftMargin;
    into.rightMargin = from.rightMargin;
    into.indentStep = from.indentStep;
    into.continuationIndent = from.continuationIndent;
    into.gapWidth = from.gapWidth;
    into.alignColumn = from.alignColumn;
    into.statementGap = from.statementGap;
    into.routineSpacing = from.routineSpacing;
    into.endCommentRoutines = from.endCommentRoutines;
    into.endCommentStatements = from.endCommentStatements;
    into.compactLayout = from.compactLayout;
    into.savedCompactLayout = from.savedCompactLayout;
    into.layoutOn = from.layoutOn;
    into.outputOn = from.outputOn;
    into.verbatimMode = from.verbatimMode;
    into.lineNumber = from.lineNumber;
    into.lineNumberStep = from.lineNumberStep;
    into.inFirstColumn = from.inFirstColumn;
    into.inLastColumn = from.inLastColumn;
}

// Runs the directive reader over text, which starts with the list's "[". The
// list is read whole whatever column window an earlier list set: the window is
// opened for it, and put back unless the list sets one (no list can set a
// first column of 0).
void readListText(const std::string& text) {
    const int16_t firstColumn = st.inFirstColumn;
    const int16_t lastColumn = st.inLastColumn;
    st.inFirstColumn = 0;
    st.inLastColumn = 999;
    sourcePos = reinterpret_cast<const unsigned char*>(text.data());
    sourceEnd = sourcePos + text.size();
    resetReader();
    while (st.curChar != '[') advance();
    readDirectives();
    if (st.inFirstColumn == 0) {
        st.inFirstColumn = firstColumn;
        st.inLastColumn = lastColumn;
    }
}

} // namespace

void presetDirectives(std::string_view list) {
    if (list.empty() || list.size() > presetListMax || list.front() != '[' || list.back() != ']')
        return;
    // The reader looks up to two characters ahead; the padding, with a line
    // end for a window that cuts the line after the list, keeps it inside this
    // text, so it never refills from the source.
    std::string text(list);
    text += " \n  ";
    const FormatterState before = st;
    const OutputRing ring = outputRing;
    const unsigned char* const savedPos = sourcePos;
    const unsigned char* const savedEnd = sourceEnd;
    const unsigned char* const savedFastEnd = sourceFastEnd;

    // For the result check the list stands before the source's first byte: a
    // window it sets cuts from there, and compressed output drops every comment.
    st.commentSourceStart = 0;
    readListText(text);

    const FormatterState after = st;
    st = before;
    keepSettings(st, after);
    if (before.layoutOn && !after.layoutOn) resultCheckCommentsOff(0);
    outputRing = ring;
    sourcePos = savedPos;
    sourceEnd = savedEnd;
    sourceFastEnd = savedFastEnd;
}
