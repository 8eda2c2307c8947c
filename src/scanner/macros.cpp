// Macros ({$define NAME := text}), learnt from the compiler directives of the
// source and of the files it includes, in their order. The compiler reads a
// macro's text on into the characters that follow its name: a name whose
// text would glue to the symbol touching it stays touching it ({$define
// LT := <} makes "LT=" the symbol "<=", {$define ESC := #27} makes ESC'[0m'
// one string). A macro may also open a comment: a source may define a name
// as "//" ({$define DEBUG := //}), or as another such name, and write it in
// front of the statements it wants the compiler to skip; the rest of such a
// line is then a comment, and breaking the line or joining the next one onto
// it would change what is code. Such a name is copied with the rest of its
// line as a line comment (when its text ends inside that comment). A macro
// whose text calls ASSERT is an assertion.
#include <string>
#include <string_view>
#include <vector>

#include "scanner/scanner.h"

namespace {

std::vector<std::string> commentMacros;
std::vector<std::string> assertMacros; // names whose text holds ASSERT or another such name
std::vector<MacroText> macros;         // every name defined with a text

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

// Whether the name just scanned is `name` (upper case).
bool scannedNameIs(const std::string& name) {
    if (st.symIsLong || name.size() != st.symLength) return false;
    size_t i = 0;
    while (i < name.size() && upper(st.symText[i + 1]) == name[i]) ++i;
    return i == name.size();
}

bool scannedNameIn(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (scannedNameIs(name)) return true;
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

// Whether a macro's text opens a line comment: its last line holds "//", or
// a name already known to do so (a comment on an earlier line of the text
// ends there).
bool opensComment(std::string_view text) {
    size_t lineEnd = text.find_last_of("\r\n");
    if (lineEnd != std::string_view::npos) text.remove_prefix(lineEnd + 1);
    return text.find("//") != std::string_view::npos || mentions(text, commentMacros);
}

// Whether a macro's text calls an assertion: it holds ASSERT, or a name
// already known to.
bool callsAssert(std::string_view text) {
    static const std::vector<std::string> assert = {"ASSERT"};
    return mentions(text, assert) || mentions(text, assertMacros);
}

// How a macro's text ends: its last character, and whether that ends a piece
// of a string constant (a quote, a "#" code, a control character "^M").
MacroText textEnd(std::string name, std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    MacroText m{std::move(name), {text.empty() ? '\0' : text.back(), false}};
    if (m.end.last == '\'' || m.end.last == '"') m.end.endsPiece = true;
    size_t i = text.size();
    while (i > 0 && (isNameChar(text[i - 1]) || text[i - 1] == '$')) --i;
    if (i > 0 && i < text.size() && text[i - 1] == '#') m.end.endsPiece = true;
    if (text.size() >= 2 && text[text.size() - 2] == '^') m.end.endsPiece = true;
    return m;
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
    bool redefined = false;
    for (MacroText& m : macros)
        if (m.name == name) {
            m = textEnd(name, text);
            redefined = true;
        }
    if (!redefined) macros.push_back(textEnd(name, text));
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

const MacroText* scannedMacroText() {
    for (const MacroText& m : macros)
        if (scannedNameIs(m.name)) return &m;
    return nullptr;
}

bool macroTextGlues(MacroText::End m, unsigned char first) {
    bool digit = first >= '0' && first <= '9';
    if (m.endsPiece && (first == '\'' || first == '"' || first == '#' || first == '^')) return true;
    if (m.endsPiece && m.last != '\'' && m.last != '"' && digit) return true; // #27 and 5
    if (isNameChar(m.last) && isNameChar(static_cast<char>(first))) return true;
    switch (m.last) {
    case '<':
        return first == '=' || first == '>' || first == '<' || first == '*';
    case '>':
        return first == '=' || first == '<' || first == '>';
    case ':':
    case '+':
        return first == '=';
    case '-':
        return first == '=' || first == '-';
    case '/':
        return first == '=' || first == '/';
    case '*':
        return first == '*' || first == ')' || first == '=';
    case '(':
        return first == '*' || first == '.';
    case '.':
        return first == '.' || first == ')';
    case '@':
        return first == '@';
    default:
        return false;
    }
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
