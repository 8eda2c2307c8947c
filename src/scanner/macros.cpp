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
// whose text calls ASSERT is an assertion. The names are kept in a hash
// table: a generated source may define thousands of them.
#include <string>
#include <string_view>
#include <unordered_map>

#include "scanner/scanner.h"

namespace {

std::unordered_map<std::string, MacroText> macros; // by the name in upper case

// The macro of the name just scanned, looked up once for each name.
const MacroText* scanned = nullptr;

inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const MacroText* find(const std::string& name) {
    auto it = macros.find(name);
    return it == macros.end() ? nullptr : &it->second;
}

// Whether a macro's text holds a name (in any letter case) that is ASSERT
// or a macro with the property `has`.
template <typename Has> bool mentions(std::string_view text, bool assert, Has has) {
    size_t at = 0;
    std::string word;
    while (at < text.size()) {
        if (!isNameChar(text[at])) {
            ++at;
            continue;
        }
        word.clear();
        for (; at < text.size() && isNameChar(text[at]); ++at) word.push_back(upper(text[at]));
        if (assert && word == "ASSERT") return true;
        const MacroText* m = find(word);
        if (m != nullptr && has(*m)) return true;
    }
    return false;
}

// Whether a macro's text opens a line comment: its last line holds "//", or
// a name already known to do so (a comment on an earlier line of the text
// ends there).
bool opensComment(std::string_view text) {
    size_t lineEnd = text.find_last_of("\r\n");
    if (lineEnd != std::string_view::npos) text.remove_prefix(lineEnd + 1);
    return text.find("//") != std::string_view::npos ||
           mentions(text, false, [](const MacroText& m) { return m.opensComment; });
}

// Whether a macro's text opens a "(*" comment that it does not close (the
// compiler's comment then runs on into the source after the name), or holds a
// name already known to. A "{" in the text is not taken: where the compiler
// nests comments it belongs to a comment inside the text ({$ifopt r+} in a
// macro of several lines), which the text also closes.
bool opensBlockComment(std::string_view text) {
    size_t paren = text.rfind("(*");
    return (paren != std::string_view::npos &&
            text.find("*)", paren + 2) == std::string_view::npos) ||
           mentions(text, false, [](const MacroText& m) { return m.opensBlockComment; });
}

// Whether a macro's text calls an assertion: it holds ASSERT, or a name
// already known to.
bool callsAssert(std::string_view text) {
    return mentions(text, true, [](const MacroText& m) { return m.callsAssert; });
}

// How a macro's text ends: its last character, and whether that ends a piece
// of a string constant (a quote, a "#" code, a control character "^M").
MacroText::End textEnd(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    MacroText::End end{text.empty() ? '\0' : text.back(), false};
    if (end.last == '\'' || end.last == '"') end.endsPiece = true;
    size_t i = text.size();
    while (i > 0 && (isNameChar(text[i - 1]) || text[i - 1] == '$')) --i;
    if (i > 0 && i < text.size() && text[i - 1] == '#') end.endsPiece = true;
    if (text.size() >= 2 && text[text.size() - 2] == '^') end.endsPiece = true;
    return end;
}

} // namespace

bool macrosKnown = false;

void noteMacroDefinition(std::string_view rest) {
    size_t at = 0;
    while (at < rest.size() && isBlank(rest[at])) ++at;
    std::string name;
    for (; at < rest.size() && isNameChar(rest[at]); ++at) name.push_back(upper(rest[at]));
    size_t assign = rest.find(":=", at);
    if (name.empty() || assign == std::string_view::npos) return;
    std::string_view text = rest.substr(assign + 2);
    MacroText m{textEnd(text), opensComment(text), opensBlockComment(text), callsAssert(text)};
    // Once a comment or an assertion, always: a redefinition in another
    // branch of conditional compilation may not be the one compiled.
    if (const MacroText* before = find(name)) {
        m.opensComment = m.opensComment || before->opensComment;
        m.opensBlockComment = m.opensBlockComment || before->opensBlockComment;
        m.callsAssert = m.callsAssert || before->callsAssert;
    }
    scanned = nullptr; // the table may grow: no entry is held across it
    macros[name] = m;
    macrosKnown = true;
}

void lookUpScannedMacro() {
    scanned = nullptr;
    if (!macrosKnown || st.symIsLong || st.symbol != symIdent) return;
    static std::string name;
    name.clear();
    for (int i = 1; i <= st.symLength; ++i) name.push_back(upper(st.symText[i]));
    scanned = find(name);
}

const MacroText* scannedMacro() {
    return scanned;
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

void resetMacros() {
    macros.clear();
    scanned = nullptr;
    macrosKnown = false;
}
