// Macros. A name defined with a text stays touching what touches it: the
// compiler reads its text into those characters ({$define LT := <} makes
// "LT=" the symbol "<="). Some macros open a comment: a source may define a name as "//"
// ({$define DEBUG := //}), or as another such name, and write it in front of
// the statements it wants the compiler to skip: the rest of such a line is
// then a comment, and breaking the line or joining the next one onto it
// would change what is code. Such a name is copied with the rest of its line
// as a line comment. The definitions are learnt from the compiler directives
// of the source and of the files it includes, in their order.
#include <string>
#include <string_view>
#include <vector>

#include "scanner/scanner.h"

namespace {

std::vector<std::string> commentMacros;
std::vector<std::string> macros;       // every name defined with a text
std::vector<std::string> assertMacros; // names whose text holds ASSERT or another such name

inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool known(const std::string& name, const std::vector<std::string>& names = commentMacros) {
    for (const std::string& m : names)
        if (m == name) return true;
    return false;
}

// Whether the name just scanned is one of `names`.
bool scannedNameIn(const std::vector<std::string>& names) {
    if (st.symIsLong) return false;
    for (const std::string& name : names) {
        if (name.size() != st.symLength) continue;
        size_t i = 0;
        while (i < name.size() && upper(st.symText[i + 1]) == name[i]) ++i;
        if (i == name.size()) return true;
    }
    return false;
}

// Whether a macro's text holds one of the names (in any letter case).
bool mentions(std::string_view text, const std::vector<std::string>& names) {
    size_t at = 0;
    while (at < text.size()) {
        if (!isNameChar(text[at])) {
            ++at;
            continue;
        }
        std::string word;
        for (; at < text.size() && isNameChar(text[at]); ++at) word.push_back(upper(text[at]));
        if (known(word, names)) return true;
    }
    return false;
}

// Whether a macro's text opens a line comment: it holds "//", or a name
// already known to do so.
bool opensComment(std::string_view text) {
    return text.find("//") != std::string_view::npos || mentions(text, commentMacros);
}

// Whether a macro's text calls an assertion: it holds ASSERT, or a name
// already known to.
bool callsAssert(std::string_view text) {
    static const std::vector<std::string> assert = {"ASSERT"};
    return mentions(text, assert) || mentions(text, assertMacros);
}

} // namespace

bool commentMacrosKnown = false;
bool macrosKnown = false;
bool assertMacrosKnown = false;

void noteMacroDefinition(std::string_view rest) {
    size_t at = 0;
    while (at < rest.size() && isBlank(rest[at])) ++at;
    std::string name;
    for (; at < rest.size() && isNameChar(rest[at]); ++at) name.push_back(upper(rest[at]));
    size_t assign = rest.find(":=", at);
    if (name.empty() || assign == std::string_view::npos) return;
    std::string_view text = rest.substr(assign + 2);
    if (!known(name, macros)) macros.push_back(name);
    macrosKnown = true;
    if (callsAssert(text) && !known(name, assertMacros)) {
        assertMacros.push_back(name);
        assertMacrosKnown = true;
    }
    if (!opensComment(text) || known(name)) return;
    commentMacros.push_back(name);
    commentMacrosKnown = true;
}

bool isCommentMacroName() {
    return scannedNameIn(commentMacros);
}

bool isMacroName() {
    return scannedNameIn(macros);
}

bool isAssertMacroName() {
    return scannedNameIn(assertMacros);
}

void resetCommentMacros() {
    commentMacros.clear();
    macros.clear();
    assertMacros.clear();
    commentMacrosKnown = false;
    macrosKnown = false;
    assertMacrosKnown = false;
}
