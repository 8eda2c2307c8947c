// Sources nested to any depth: compound statements, IF statements, routines
// and records, each a level's opening and closing text around what the
// deepest level holds.
#pragma once

#include <string>

namespace nesting {

struct NestingCase {
    const char* what;
    std::string open;  // one level's opening text
    std::string close; // one level's closing text
    std::string inner; // what the deepest level holds
    std::string head;
    std::string tail;
};

inline const NestingCase cases[] = {
    {"compound statements", "begin ", " end", "x", "program p;\nbegin ", " end.\n"},
    {"if statements", "if a then ", "", "x", "program p;\nbegin ", " end.\n"},
    {"routines", "procedure q; ", " begin end;", "", "program p;\n", " begin end.\n"},
    {"records", "r: record ", " end;", "x: integer;", "program p;\ntype t = record ",
     " end;\nbegin end.\n"},
};

// The source of a case nested `depth` levels deep.
inline std::string nestedSource(const NestingCase& c, int depth) {
    std::string text = c.head;
    text.reserve(c.head.size() + (c.open.size() + c.close.size()) * static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) text += c.open;
    text += c.inner;
    for (int i = 0; i < depth; ++i) text += c.close;
    return text + c.tail;
}

} // namespace nesting
