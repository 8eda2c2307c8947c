// How the compiler reads a compiler directive's text, as far as the copy of
// a directive needs to know: where a closer inside it is text. Most
// directives end at the first closer; a message's text, a quoted file or
// library name and a conditional's expression are read as symbols, whose
// quoted strings may hold one.
#include <cstddef>
#include <initializer_list>
#include <string>

#include "nls/nls.h"
#include "scanner/scanner.h"

namespace {

constexpr size_t directiveWordLimit = 16;

// A character of a directive's name or of a level word.
bool isWordChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the word is one of the names.
bool isOneOf(const std::string& word, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

// How a directive's name makes the compiler read the rest of it: a message,
// a file or library name, or an expression.
DirectiveQuotes::Kind kindOfDirective(const std::string& name) {
    if (name == "MESSAGE") return DirectiveQuotes::message;
    if (isOneOf(name, {"L", "LINK", "LINKLIB", "LINKFRAMEWORK", "R", "RESOURCE", "EXTENSION",
                       "LIBPREFIX", "LIBSUFFIX"}))
        return DirectiveQuotes::argument;
    if (isOneOf(name, {"IF", "ELSEIF", "IFC", "ELIFC", "SETC", "SETPEFLAGS", "SETPEOPTFLAGS"}))
        return DirectiveQuotes::expression;
    return DirectiveQuotes::plain;
}

// The level words a message may name before its string.
bool isMessageLevel(const std::string& word) {
    return isOneOf(word, {"WARNING", "WARN", "NOTE", "HINT", "INFO", "ERROR", "FATAL"});
}

// The text before a message's or a name's string: blanks, at most one level
// word (a message only), then the quote.
void textLead(DirectiveQuotes& q, unsigned char c, bool lineEnd) {
    if (lineEnd || c == ' ' || c == '\t' || c == '\r') {
        if (!q.word.empty()) q.levelDone = true;
    } else if (isWordChar(c) && !q.levelDone && q.word.size() < directiveWordLimit) {
        q.word.push_back(static_cast<char>(upperChar(c)));
    } else if (c == '\'' && (q.word.empty() || isMessageLevel(q.word))) {
        q.inString = true;
    } else {
        q.kind = DirectiveQuotes::plain;
    }
}

} // namespace

void noteDirectiveChar(DirectiveQuotes& q, unsigned char c, bool lineEnd) {
    if (q.kind == DirectiveQuotes::readingName) {
        if (c == '$' && q.word.empty()) return;
        if (isWordChar(c) && !lineEnd && q.word.size() < directiveWordLimit) {
            q.word.push_back(static_cast<char>(upperChar(c)));
            return;
        }
        q.kind = kindOfDirective(q.word);
        q.word.clear();
        q.levelDone = q.kind == DirectiveQuotes::argument;
    }
    if (q.kind == DirectiveQuotes::plain) return;
    if (q.inString) {
        q.inString = !lineEnd && c != '\'';
        q.justClosed = c == '\'';
        if (lineEnd && q.kind != DirectiveQuotes::expression) q.kind = DirectiveQuotes::plain;
    } else if (q.kind == DirectiveQuotes::expression) {
        q.inString = c == '\'' && !lineEnd;
    } else if (q.justClosed) {
        // A doubled quote is one inside the string; after its end the text is read.
        q.justClosed = false;
        if (c == '\'' && !lineEnd)
            q.inString = true;
        else
            q.kind = DirectiveQuotes::plain;
    } else {
        textLead(q, c, lineEnd);
    }
}
