// Macros that open a comment. A source may define a name as "//"
// ({$define DEBUG := //}) and write it in front of the statements it wants
// the compiler to skip: the rest of such a line is then a comment, and
// breaking the line would turn its end into code. Such a name is copied with
// the rest of its line as a line comment.
#include <string>
#include <vector>

#include "extended/wider.h"
#include "layout/layout.h"

namespace {

std::vector<std::string> commentMacros;

inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The comment just copied, as the ring still holds it (blanks for line ends).
std::string directiveText() {
    std::string text;
    if (st.cellsWritten - st.commentFirstCell >= ringSize) return text;
    for (int64_t n = st.commentFirstCell; n <= st.cellsWritten; ++n) {
        const RingCell& cell = ringCell(n);
        text.push_back(cell.lineBreak ? ' ' : cell.ch);
    }
    return text;
}

// directive -> opener "$" DEFINE name ":=" text closer; the name when the text holds "//".
std::string commentMacroName(const std::string& text) {
    size_t at = text.find('$');
    if (at == std::string::npos) return "";
    std::string word;
    for (++at; at < text.size() && isNameChar(text[at]); ++at) word.push_back(upper(text[at]));
    if (word != "DEFINE") return "";
    while (at < text.size() && text[at] == ' ') ++at;
    std::string name;
    for (; at < text.size() && isNameChar(text[at]); ++at) name.push_back(upper(text[at]));
    size_t assign = text.find(":=", at);
    if (name.empty() || assign == std::string::npos) return "";
    if (text.find("//", assign + 2) == std::string::npos) return "";
    return name;
}

} // namespace

void noteCompilerDirective() {
    std::string name = commentMacroName(directiveText());
    if (name.empty()) return;
    for (const std::string& known : commentMacros)
        if (known == name) return;
    commentMacros.push_back(name);
}

bool isCommentMacro() {
    if (commentMacros.empty() || st.symIsLong) return false;
    for (const std::string& name : commentMacros) {
        if (name.size() != st.symLength) continue;
        size_t i = 0;
        while (i < name.size() && upper(st.symText[i + 1]) == name[i]) ++i;
        if (i == name.size()) return true;
    }
    return false;
}

void resetCommentMacros() {
    commentMacros.clear();
}
