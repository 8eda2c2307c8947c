// gen_code: writes one classic Pascal program of about BYTES bytes, shaped like
// the code of a real project, to standard output.
//
//   gen_code BYTES [SEED] [--mix]
//
// Where gen_program stresses the layout (deep nesting, long wrapped
// expressions), this one follows the proportions of hand-written code: by
// bytes about 40 % statements and expressions, 20 % declarations, 15 %
// comments (blocks before routines, lines of their own, "//" and braces after
// statements) and the rest indentation and line ends; strings and numbers
// about 3 % each. Names are words in mixed case, statements nest a few levels
// deep, lines are as long as people write them. The text ends at the
// program's final END and its period, so the formatter reads all of it.
//
// With --mix the shares of the text are printed on standard error. The same
// BYTES and SEED always give the same bytes: the random numbers come from a
// fixed generator of our own, never from the library's distributions.

#include "seeded_random.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// What a byte of the text is, for the --mix summary.
enum Part { partLayout, partStatements, partDeclarations, partComments, partCount };

// The shared state of the writers below. Only `put` and `layout` append to `out`, and both add the
// same count to `partBytes`, so the parts always sum to out.size(). Functions that return a string
// merely compose text; it reaches `out` when a caller hands it to `put` or `line`.
struct Generator {
    std::string out;
    // Signed, but cast to size_t in startLine: a value below zero would ask for a huge run of
    // blanks, so every increase needs its matching decrease.
    int indent = 0;             // source indentation, in levels of indentWidth blanks
    Part part = partStatements; // what the text being written counts as
    uint64_t partBytes[partCount] = {};
    // These two overlap `partBytes` and are not further parts. They grow when a literal is
    // composed, not when it is put, so composed text has to reach the output exactly once.
    uint64_t stringBytes = 0;
    uint64_t numberBytes = 0;
    // A routine enters the list after its "end;", so neither its own body nor the routine nested
    // in it is offered its name. Nested routines never enter.
    std::vector<std::string> routines; // routines declared so far at the top level
    std::vector<std::string> locals;   // the variables of the routine being written
    bool noFields = false;             // writing an UNTIL condition (see designator)
};

Generator gen;

const char* const verbs[] = {"Get",      "Set",     "Read",  "Write", "Find",  "Add",    "Remove",
                             "Update",   "Check",   "Load",  "Save",  "Parse", "Format", "Compute",
                             "Insert",   "Delete",  "Clear", "Copy",  "Count", "Init",   "Free",
                             "Open",     "Close",   "Flush", "Sort",  "Merge", "Scan",   "Skip",
                             "Draw",     "Print",   "Build", "Reset", "Move",  "Append", "Resolve",
                             "Validate", "Convert", "Handle"};
const char* const adjectives[] = {"Current", "Next", "Prev", "First", "Last",    "Max",   "Min",
                                  "Total",   "Old",  "New",  "Temp",  "Default", "Local", "Base",
                                  "Start",   "Stop", "Line", "Item",  "Page",    "Text"};
const char* const nouns[] = {"Entry",  "Count",   "Name",    "Index",  "Buffer", "Line",   "Item",
                             "Value",  "Key",     "Node",    "List",   "Size",   "Offset", "Length",
                             "Amount", "Balance", "Account", "Item",   "Stream", "Path",   "Text",
                             "Pos",    "Width",   "Height",  "Color",  "Style",  "Field",  "Table",
                             "Column", "Row",     "Page",    "Header", "Flags",  "State",  "Mode",
                             "Level",  "Depth",   "Limit",   "Error",  "Status", "Cursor", "Token",
                             "Symbol", "Scope",   "Char",    "Code",   "Date",   "Owner"};
const char* const shortNames[] = {"i", "j", "k", "n", "p", "s", "c", "x", "y", "Len", "Sum", "Tmp"};
// A type listed twice is there to be drawn more often, as in the other tables with repeated
// entries.
const char* const simpleTypes[] = {"Integer", "Integer", "LongInt", "Cardinal", "Word",
                                   "Byte",    "Boolean", "Char",    "Real",     "Double",
                                   "string",  "string",  "PChar",   "Pointer"};
const char* const builtins[] = {"Length", "Ord",  "Chr",      "Abs",      "Round",    "Trunc",
                                "Succ",   "Pred", "High",     "Low",      "SizeOf",   "UpCase",
                                "Copy",   "Pos",  "Assigned", "IntToStr", "StrToInt", "Trim"};
const char* const procedures[] = {"Inc",      "Dec",  "WriteLn", "Write",  "ReadLn",
                                  "FillChar", "Move", "Delete",  "Insert", "SetLength",
                                  "Dispose",  "New",  "Exit",    "Assert"};
// No word may hold "}" or "*)": the text also goes into braces and into parentheses with stars,
// and such a word would close the comment early and leave the rest as code.
const char* const commentWords[] = {
    "the",    "a",       "of",    "to",      "is",     "in",      "and",     "not",    "for",
    "when",   "this",    "that",  "we",      "it",     "be",      "at",      "by",     "on",
    "or",     "if",      "with",  "from",    "list",   "entry",   "buffer",  "value",  "count",
    "caller", "result",  "must",  "may",     "should", "here",    "first",   "last",   "next",
    "before", "after",   "empty", "full",    "keep",   "check",   "already", "still",  "only",
    "again",  "returns", "true",  "false",   "nil",    "because", "line",    "table",  "index",
    "order",  "sorted",  "found", "missing", "called", "once",    "each",    "every",  "file",
    "name",   "key",     "node",  "tree",    "note:",  "TODO:",   "(see",    "above)", "e.g.",
    "i.e."};
// Words go between quotes unchanged, so an apostrophe must be doubled here, as in "can''t open". A
// single one would end the Pascal string in its middle.
const char* const stringWords[] = {
    "Total",    "Count",      "Error",       "in line", "value",       "not found",
    "Customer", "Invoice",    "done",        "Name",    "Page",        "of",
    "items",    "ready",      "Warning",     "end",     "Press a key", "File",
    "missing",  "Report for", "can''t open", "OK",      "%d",          "%s",
    "ms",       "bytes",      "Loading",     "Saving",  "Invalid",     "entry",
    "Unknown",  "option",     ":",           "-",       "=",           "/"};
const char* const relOps[] = {"=", "<>", "<", ">", "<=", ">="};
// Signs fill four of the nine entries. The word operators need the blanks that `expression` puts
// on both sides, or they would run into the names next to them.
const char* const addOps[] = {"+", "-", "+", "-", "*", "div", "mod", "or", "and"};

// --- text output --------------------------------------------------------------------------

void put(const std::string& text) {
    gen.out += text;
    gen.partBytes[gen.part] += text.size();
}

// Counts as layout whatever gen.part says, so the blanks that push a comment to its column do not
// raise the share of comments.
void layout(size_t count, char c) {
    gen.out.append(count, c);
    gen.partBytes[partLayout] += count;
}

// Blanks per level of indentation, as many projects write it.
constexpr size_t indentWidth = 3;

void startLine() {
    layout(static_cast<size_t>(gen.indent) * indentWidth, ' ');
}
void endLine() {
    layout(1, '\n');
}

// `text` must hold no line end: what follows it would lack its indentation, and the line end would
// count as text instead of layout.
void line(const std::string& text) {
    startLine();
    put(text);
    endLine();
}

// Goes straight to the line end without startLine, so an empty line carries no trailing blanks
// even inside a block.
void blankLine() {
    endLine();
}

// Writes `text` as a part of its own and puts the current part back.
void putAs(Part part, const std::string& text) {
    Part was = gen.part;
    gen.part = part;
    put(text);
    gen.part = was;
}

// --- words --------------------------------------------------------------------------------

std::string commentText(uint32_t words) {
    return pickWords(commentWords, words);
}

// The first three ranges favour small values: 35 % are 0 to 2, 30 % lie below 100 and 15 % below
// 100000. The rest are hexadecimal, such as $FF, decimals such as 12.5, and exponents such as
// 3.7E-2.
std::string number() {
    uint32_t r = below(100);
    std::string text;
    if (r < 35)
        text = std::to_string(below(3));
    else if (r < 65)
        text = std::to_string(below(100));
    else if (r < 80)
        text = std::to_string(below(100000));
    else if (r < 88)
        text = join({"$", std::string(pick({"FF", "FFFF", "0F", "80", "7FFF", "1000"}))});
    else if (r < 95)
        text = join({std::to_string(below(100)), ".", std::to_string(below(100))});
    else
        text = join({std::to_string(1 + below(9)), ".", std::to_string(below(10)), "E-",
                     std::to_string(1 + below(9))});
    gen.numberBytes += text.size();
    return text;
}

// Zero words are possible and give the empty literal '' or, with the suffix, ': '.
std::string stringLiteral() {
    std::string text = "'";
    uint32_t words = below(5);
    for (uint32_t w = 0; w < words; w++) {
        std::string word = pick(stringWords);
        // Keeps room for a blank and the closing quote. Three words of 11 characters make 36 with
        // the opening quote and blanks; a fourth of 6 gives 36 + 6 + 2 = 44 and fits, one of 7
        // gives 45 and ends the loop. With ": " and the last quote a literal reaches at most 46
        // characters.
        if (text.size() + word.size() + 2 > 44) break;
        if (w > 0) text += ' ';
        text += word;
    }
    if (chance(25)) text += ": ";
    text += "'";
    // Control characters stand outside the quotes in Pascal and join the string before them: this
    // is a carriage return and a line feed.
    if (chance(8)) text += "#13#10";
    gen.stringBytes += text.size();
    return text;
}

std::string typeName() {
    // The elements of a braced list are evaluated from left to right, so the random draws inside a
    // `join` happen in the order they are written. Reordering them changes the text a seed gives.
    return join({"T", pick(nouns), chance(30) ? pick(nouns) : ""});
}

std::string variableName() {
    uint32_t r = below(100);
    if (r < 25) return pick(shortNames);
    if (r < 60) return join({pick(adjectives), pick(nouns)});
    if (r < 85) return pick(nouns);
    return join({"F", pick(nouns)});
}

std::string routineName() {
    return join({pick(verbs), chance(40) ? pick(adjectives) : "", pick(nouns)});
}

// --- expressions --------------------------------------------------------------------------

std::string local() {
    // The empty test comes first because below(0) has no valid index to offer. One name in four is
    // made afresh even when variables are declared, as code also uses names from elsewhere.
    if (gen.locals.empty() || chance(25)) return variableName();
    return gen.locals[below(static_cast<uint32_t>(gen.locals.size()))];
}

std::string expression(int depth);

// A variable, a field, an element or what a pointer points to. The formatter
// ends UNTIL's condition at its first period, so none there.
std::string designator(int depth) {
    std::string name = local();
    uint32_t r = below(100);
    // `r` is drawn before the depth is looked at. Past depth 2 the answer is a plain name, which
    // stops the recursion through the index expression below.
    if (r < 60 || depth > 2) return name;
    if (r < 75)
        return join({name, "[", depth < 2 && chance(40) ? expression(depth + 1) : local(), "]"});
    if (gen.noFields) return name;
    if (r < 92) return join({name, ".", pick(nouns)});
    return join({name, "^.", pick(nouns)});
}

// `most` matters only at depth 0; deeper lists have one or two arguments. The count is not matched
// to the parameters the called routine was declared with.
std::string argumentList(int depth, uint32_t most) {
    uint32_t count = 1 + below(depth > 0 ? 2 : most);
    std::string text = "(";
    for (uint32_t a = 0; a < count; a++) {
        if (a > 0) text += ", ";
        text += expression(depth + 1);
    }
    return text + ")";
}

std::string call(int depth) {
    if (!gen.routines.empty() && chance(45)) {
        // Calls reach back over the 50 latest routines at most. With 200 declared, the index runs
        // from 199 - 49 = 150 to 199, so callers stay near what they call.
        size_t recent = gen.routines.size() < 50 ? gen.routines.size() : 50;
        std::string name =
            gen.routines[gen.routines.size() - 1 - below(static_cast<uint32_t>(recent))];
        return name + argumentList(depth, 3);
    }
    return pick(builtins) + argumentList(depth, 2);
}

// From depth 2 on, calls and parentheses are refused and their draws fall through to the line with
// nil, True and False. There 74 to 95 all end up as such a constant, 22 % instead of 4 %. This
// bounds the recursion, since every call or parenthesis goes one level deeper.
std::string operand(int depth) {
    uint32_t r = below(100);
    if (r < 48) return designator(depth);
    if (r < 70) return number();
    if (r < 74) return stringLiteral();
    if (r < 88 && depth < 2) return call(depth);
    if (r < 92 && depth < 2) return "(" + expression(depth + 1) + ")";
    if (r < 96) return std::string(pick({"nil", "True", "False"}));
    return designator(depth);
}

std::string expression(int depth) {
    std::string text = operand(depth);
    // At depth 0, 55 % have a single operand and the others add one or two more. Inside arguments,
    // indexes and conditions only one in five adds a second operand, which keeps lines short.
    uint32_t terms = depth > 0 ? (chance(20) ? 1 : 0) : chance(55) ? 0 : 1 + below(2);
    for (uint32_t t = 0; t < terms; t++) text += join({" ", pick(addOps), " ", operand(depth + 1)});
    return text;
}

std::string comparison() {
    // Starts at depth 1 on both sides to get the short form of `expression`; a compound condition
    // holds up to two of these.
    return join({expression(1), " ", pick(relOps), " ", expression(1)});
}

std::string condition() {
    uint32_t r = below(100);
    if (r < 45) return comparison();
    // The parentheses are required: in Pascal AND and OR bind tighter than the relational
    // operators, so without them the operands next to AND would be joined first.
    if (r < 60) return join({"(", comparison(), ") and (", comparison(), ")"});
    if (r < 68) return join({"(", comparison(), ") or ", local()});
    if (r < 78) return local();
    if (r < 86) return "not " + local();
    if (r < 93) return join({"Assigned(", local(), ")"});
    return join({local(), " in ['0'..'9', 'A'..'Z', '_']"});
}

// --- comments -----------------------------------------------------------------------------

std::string trailingComment() {
    // Two to eight words. The second draw is made only when the first fails, so 70 % are "//"
    // comments, 21 % are in braces and 9 % in parentheses with stars.
    std::string text = commentText(2 + below(7));
    if (chance(70)) return "// " + text;
    if (chance(70)) return "{ " + text + " }";
    return "(* " + text + " *)";
}

// A comment after the text of a line: most of them line up at column 41.
void commentAfter() {
    // Without any line end yet, rfind gives npos, and adding 1 wraps to 0, the start of the text.
    // The call has to come before endLine, or the width measured would be that of an empty line.
    size_t lineStart = gen.out.rfind('\n') + 1;
    size_t width = gen.out.size() - lineStart;
    // A line of 30 characters gets 10 blanks and its comment starts in column 41. Lines of 40 or
    // more, and 30 % of the shorter ones, get two blanks instead.
    layout(width < 40 && chance(70) ? 40 - width : 2, ' ');
    putAs(partComments, trailingComment());
}

// A statement line, sometimes with a comment after it.
void statementLine(const std::string& text) {
    startLine();
    // The semicolon is already part of `text`, so it stands before the comment and not inside a
    // "//" comment.
    put(text);
    if (chance(11)) {
        commentAfter();
    }
    endLine();
}

void commentLine() {
    // putAs does not fit here because `line` mixes indentation with text. The part is switched by
    // hand and put back, so the caller goes on counting as before.
    Part was = gen.part;
    gen.part = partComments;
    uint32_t r = below(100);
    if (r < 60)
        line("// " + commentText(3 + below(10)));
    else if (r < 90)
        line("{ " + commentText(3 + below(10)) + " }");
    else
        line("(* " + commentText(3 + below(10)) + " *)");
    gen.part = was;
}

// The comment before a routine or a section: a block in braces, a run of "//"
// lines, or a ruled banner.
void blockComment() {
    Part was = gen.part;
    gen.part = partComments;
    // One to five lines of words. In braces the first shares its line with "{" and "}" gets a line
    // of its own, so 3 lines of words take 4 lines of text.
    uint32_t lines = 1 + below(5);
    uint32_t style = below(100);
    if (style < 40) {
        line("{ " + commentText(4 + below(8)));
        for (uint32_t l = 1; l < lines; l++) line("  " + commentText(5 + below(9)));
        line("}");
    } else if (style < 80) {
        for (uint32_t l = 0; l < lines; l++) line("// " + commentText(5 + below(9)));
    } else {
        // Both rules are 62 characters wide: "(*" and 60 dashes here, two blanks, 58 dashes and
        // "*)" at the end.
        line("(*" + std::string(60, '-'));
        for (uint32_t l = 0; l < lines; l++) line("  " + commentText(5 + below(9)));
        line("  " + std::string(58, '-') + "*)");
    }
    gen.part = was;
}

// --- statements ---------------------------------------------------------------------------

void statement(int depth, bool last);

// Statements at the current indentation; the last one gets no semicolon
// unless `closed`.
void statements(int depth, uint32_t count, bool closed) {
    for (uint32_t s = 0; s < count; s++) {
        if (s > 0 && chance(10)) blankLine();
        if (s > 0 && chance(6)) commentLine();
        // `last` travels down to whatever writes the end of the statement, which then leaves out
        // the semicolon. With `closed` it is false throughout, because the caller adds another
        // statement after these.
        statement(depth, s + 1 == count && !closed);
    }
}

std::string semicolon(bool last) {
    return last ? "" : ";";
}

// Takes a whole line and never nests, so every recursion of statements ends here. About half are
// assignments and a fifth are calls; the rest are Inc and Dec, output, other procedures, Exit and
// nil assignments.
void simpleStatement(bool last) {
    uint32_t r = below(100);
    std::string text;
    if (r < 52)
        text = join({designator(0), " := ", expression(0)});
    else if (r < 70)
        text = call(0);
    else if (r < 78)
        text = join({pick({"Inc", "Dec"}), "(", local(), chance(30) ? ", " + number() : "", ")"});
    else if (r < 90)
        text = join({pick({"WriteLn", "Write"}), "(", chance(30) ? "F, " : "", stringLiteral(),
                     ", ", local(), chance(40) ? ":" + number() : "", ")"});
    else if (r < 95)
        text = join({pick(procedures), "(", local(), ")"});
    else
        text = chance(50) ? "Exit" : join({local(), " := nil"});
    statementLine(text + semicolon(last));
}

void block(int depth, bool last) {
    line("begin");
    gen.indent++;
    statements(depth + 1, 1 + below(5), false);
    gen.indent--;
    line("end" + semicolon(last));
}

// A statement as the body of a structured one: a block or a single one.
void body(int depth, bool last) {
    // From depth 4 on, both draws are skipped and the body is one simple statement. `last` goes to
    // the inner statement, since its semicolon also ends the structured one around it.
    if (depth < 4 && chance(55)) {
        block(depth, last);
        return;
    }
    gen.indent++;
    if (depth < 4 && chance(15))
        statement(depth + 1, last);
    else
        simpleStatement(last);
    gen.indent--;
}

// With `afterElse` the IF follows an ELSE on its line.
void ifStatement(int depth, bool last, bool afterElse = false) {
    if (!afterElse) startLine();
    put("if " + condition() + " then");
    endLine();
    // Without an ELSE, 60 % of the cases, any kind of statement may follow THEN.
    if (!chance(40)) {
        body(depth, last);
        return;
    }
    // Before ELSE the statement is a block or a simple one, so that the ELSE
    // cannot belong to an IF inside it.
    if (chance(60)) {
        line("begin");
        gen.indent++;
        statements(depth + 1, 1 + below(4), false);
        gen.indent--;
        line("end");
    } else {
        gen.indent++;
        // Passes true for no semicolon: one before ELSE would end the IF and leave the ELSE
        // without an owner. The "end" of the block above lacks it for the same reason.
        simpleStatement(true);
        gen.indent--;
    }
    if (chance(25) && depth < 4) {
        startLine();
        put("else ");
        // The indentation stays as it is, so a chain of ELSE IFs is flush with its first IF, while
        // the depth still grows. A chain begun at depth 1 adds IFs at depths 2, 3 and 4 at most.
        ifStatement(depth + 1, last, true);
        return;
    }
    line("else");
    body(depth, last);
}

void caseStatement(int depth, bool last) {
    line(join({"case ", local(), " of"}));
    gen.indent++;
    uint32_t arms = 2 + below(5);
    bool characters = chance(30);
    uint32_t label = 0;
    for (uint32_t a = 0; a < arms; a++) {
        std::string labels;
        if (characters) {
            // Arms are three letters apart and a range covers three, so no label occurs twice: arm
            // 1 is 'd' or 'd'..'f', arm 2 starts at 'g'. Six arms reach 'r' at the latest.
            char c = static_cast<char>('a' + a * 3);
            labels = join({"'", std::string(1, c), "'"});
            if (chance(30)) labels += join({"..'", std::string(1, static_cast<char>(c + 2)), "'"});
        } else {
            labels = std::to_string(label);
            // `label` always holds a number not used yet. From 0, a step of 2 makes it 2; a second
            // label then gives "0, 2" and leaves 3 for the next arm.
            label += 1 + below(3);
            if (chance(20)) labels += ", " + std::to_string(label++);
        }
        gen.numberBytes += characters ? 0 : labels.size();
        startLine();
        put(labels + ":");
        if (chance(60)) {
            put(" ");
            uint32_t r = below(100);
            std::string text = r < 60 ? join({designator(0), " := ", expression(1)}) : call(1);
            // Every arm ends with a semicolon, here and in the longer form below. That keeps the
            // ELSE that may follow with the CASE, even when an arm's block contains an IF.
            put(text + ";");
            endLine();
        } else {
            endLine();
            gen.indent++;
            if (depth < 4 && chance(40))
                block(depth + 1, false);
            else
                simpleStatement(false);
            gen.indent--;
        }
    }
    if (chance(35)) {
        line("else");
        gen.indent++;
        simpleStatement(true);
        gen.indent--;
    }
    gen.indent--;
    line("end" + semicolon(last));
}

void loopStatement(int depth, bool last) {
    uint32_t r = below(100);
    if (r < 45)
        line(join({"for ", pick(shortNames), " := ", number(), " to ", expression(1), " do"}));
    else if (r < 55)
        line(join({"for ", pick(shortNames), " := ", expression(1), " downto 0 do"}));
    else if (r < 90)
        line("while " + condition() + " do");
    else
        line(join({"with ", local(), chance(30) ? "^" : "", " do"}));
    // The heading has no semicolon, since one after DO would make the loop's body empty.
    body(depth, last);
}

void repeatStatement(int depth, bool last) {
    line("repeat");
    gen.indent++;
    statements(depth + 1, 1 + below(4), false);
    gen.indent--;
    // Set only after the body is written: a REPEAT nested in the body resets the flag when it ends
    // and would otherwise switch it off for this condition. `line` receives the finished
    // condition, so the flag can be cleared right after.
    gen.noFields = true;
    line("until " + condition() + semicolon(last));
    gen.noFields = false;
}

// One statement; structured ones grow rarer with depth.
void statement(int depth, bool last) {
    // `last` has no say in the choice. At depth 4 and beyond the share is 0, so nesting ends
    // whatever the random numbers are.
    uint32_t structured = depth < 2 ? 40 : depth < 4 ? 25 : 0;
    if (!chance(structured)) {
        simpleStatement(last);
        return;
    }
    uint32_t r = below(100);
    if (r < 45)
        ifStatement(depth, last);
    else if (r < 58)
        caseStatement(depth, last);
    else if (r < 85)
        loopStatement(depth, last);
    else if (r < 93)
        repeatStatement(depth, last);
    else
        block(depth, last);
}

// --- declarations -------------------------------------------------------------------------

// name, name: type; and the names go to the locals.
std::string fieldList(uint32_t names, const std::string& type) {
    std::string text;
    for (uint32_t n = 0; n < names; n++) {
        std::string name = variableName();
        // Record fields pass through here too, so the fields of a routine's own record types are
        // also offered to its statements as variables.
        gen.locals.push_back(name);
        if (n > 0) text += ", ";
        text += name;
    }
    return join({text, ": ", type, ";"});
}

std::string anyType() {
    uint32_t r = below(100);
    if (r < 60) return pick(simpleTypes);
    if (r < 75) return typeName();
    if (r < 85) return join({"array[0..", std::to_string(below(256)), "] of ", pick(simpleTypes)});
    if (r < 92) return join({"string[", std::to_string(8 + below(120)), "]"});
    return join({"^", typeName()});
}

void recordType(const std::string& name) {
    line(name + " = record");
    gen.indent++;
    uint32_t fields = 2 + below(6);
    for (uint32_t f = 0; f < fields; f++) {
        startLine();
        put(fieldList(1 + below(3), anyType()));
        if (chance(15)) {
            commentAfter();
        }
        endLine();
    }
    gen.indent--;
    line("end;");
}

void typeSection() {
    line("type");
    gen.indent++;
    uint32_t count = 1 + below(4);
    for (uint32_t t = 0; t < count; t++) {
        std::string name = typeName();
        uint32_t r = below(100);
        if (r < 35) {
            recordType(name);
        } else if (r < 55) {
            // One prefix for all values of the type, such as "bk" giving bkEntry and bkCount, as
            // hand-written enumerations do.
            std::string prefix = std::string(1, static_cast<char>('a' + below(26))) + "k";
            std::string values;
            uint32_t n = 3 + below(6);
            for (uint32_t v = 0; v < n; v++)
                values += join({v > 0 ? ", " : "", prefix, pick(nouns)});
            line(join({name, " = (", values, ");"}));
        } else if (r < 70) {
            // Swaps the leading T for a P: TEntry gives "PEntry = ^TEntry;". It relies on typeName
            // putting exactly one letter in front.
            line(join({"P", name.substr(1), " = ^", name, ";"}));
        } else if (r < 85) {
            line(join({name, " = array[1..", std::to_string(1 + below(1000)), "] of ",
                       pick(simpleTypes), ";"}));
        } else {
            line(join({name, " = set of ", chance(50) ? "Char" : "Byte", ";"}));
        }
    }
    gen.indent--;
}

void constSection() {
    line("const");
    gen.indent++;
    uint32_t count = 1 + below(5);
    for (uint32_t c = 0; c < count; c++) {
        std::string name = join({pick(adjectives), pick(nouns)});
        startLine();
        put(join({name, " = ", chance(65) ? number() : stringLiteral(), ";"}));
        if (chance(25)) {
            commentAfter();
        }
        endLine();
    }
    gen.indent--;
}

void varSection(uint32_t most) {
    line("var");
    gen.indent++;
    uint32_t count = 1 + below(most);
    for (uint32_t v = 0; v < count; v++) {
        startLine();
        put(fieldList(1 + below(3), anyType()));
        if (chance(12)) {
            commentAfter();
        }
        endLine();
    }
    gen.indent--;
}

// Gives an empty string, without parentheses, for one routine in four. These names do not go to
// gen.locals.
std::string parameterList() {
    uint32_t count = below(4);
    if (count == 0) return "";
    std::string text = "(";
    for (uint32_t p = 0; p < count; p++) {
        if (p > 0) text += "; ";
        if (chance(25)) text += chance(60) ? "var " : "const ";
        text += variableName();
        if (chance(25)) text += ", " + variableName();
        text += join({": ", pick(simpleTypes)});
    }
    return text + ")";
}

// `level` is 0 for a routine of the program and 1 for one nested in it. Only level 0 gets a
// comment block, a nested routine, a place in gen.routines and a blank line after it, so nesting
// stops at one level.
void routine(int level) {
    gen.part = partDeclarations;
    if (level == 0 && chance(70)) blockComment();
    bool function = chance(40);
    std::string name = routineName();
    line(join({function ? "function " : "procedure ", name, parameterList(),
               function ? ": " + std::string(pick(simpleTypes)) : "", ";"}));
    gen.indent++;
    // Has to come before the sections, which fill the list again. For the first routine it drops
    // the variables of the program's head.
    gen.locals.clear();
    if (chance(25)) constSection();
    if (chance(20)) typeSection();
    if (chance(85)) varSection(9);
    gen.indent--;
    if (level == 0 && chance(20)) {
        // The nested routine clears the list and fills it with its own variables. Without this
        // copy the outer body would use names declared only inside the nested one.
        std::vector<std::string> outer = gen.locals;
        gen.indent++;
        routine(1);
        gen.indent--;
        gen.locals = outer;
        gen.part = partDeclarations;
    }
    gen.part = partStatements;
    if (chance(30)) blankLine();
    line("begin");
    gen.indent++;
    // In a function the result is assigned after these statements, so the last of them needs its
    // semicolon; that assignment is then the one without.
    statements(1, 2 + below(6), function);
    if (function) line(join({name, " := ", expression(1)}));
    gen.indent--;
    line("end;");
    if (level == 0) {
        gen.routines.push_back(name);
        blankLine();
    }
}

// Each section is written once and in the order const, type, var. Nothing here depends on the
// target, so even a target of 0 gives a complete program.
void programHead() {
    gen.part = partDeclarations;
    line("program Ledger;");
    blockComment();
    blankLine();
    constSection();
    blankLine();
    typeSection();
    blankLine();
    varSection(8);
    blankLine();
}

void programBody() {
    gen.part = partStatements;
    // The list still holds the variables of the last routine, which the main block cannot see.
    // Left empty, it makes `local` invent every name.
    gen.locals.clear();
    line("begin");
    gen.indent++;
    // Calls the first 12 routines, or fewer if fewer were written; with none, the block has just
    // its closing WriteLn.
    size_t calls = gen.routines.size() < 12 ? gen.routines.size() : 12;
    for (size_t c = 0; c < calls; c++) statementLine(gen.routines[c] + argumentList(1, 2) + ";");
    line("WriteLn('done')");
    gen.indent--;
    line("end.");
}

void printMix() {
    // In the order of the enum Part, whose values index both arrays. A new part needs its name at
    // the same position.
    const char* names[partCount] = {"indentation and line ends", "statements and expressions",
                                    "declarations", "comments"};
    // Never zero, since the head and the body are always written. The four parts add up to 100 %,
    // while strings and numbers are shares of the same total already counted in them.
    double total = static_cast<double>(gen.out.size());
    std::fprintf(stderr, "%zu bytes\n", gen.out.size());
    for (int p = 0; p < partCount; p++)
        std::fprintf(stderr, "  %5.1f %%  %s\n",
                     100.0 * static_cast<double>(gen.partBytes[p]) / total, names[p]);
    std::fprintf(stderr, "  %5.1f %%  of them strings\n",
                 100.0 * static_cast<double>(gen.stringBytes) / total);
    std::fprintf(stderr, "  %5.1f %%  of them numbers\n",
                 100.0 * static_cast<double>(gen.numberBytes) / total);
}

} // namespace

int main(int argc, char** argv) {
    // Recognised only as the last argument and then dropped, so the count below sees just BYTES
    // and SEED.
    bool mix = argc > 1 && std::strcmp(argv[argc - 1], "--mix") == 0;
    if (mix) argc--;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gen_code BYTES [SEED] [--mix]\n");
        return 2;
    }
    // Text without leading digits gives 0, and the result is then the head and the body alone.
    // Routines are added until fewer than 1024 bytes are left for the main block; the last one may
    // run past the target.
    size_t target = std::strtoull(argv[1], nullptr, 10);
    // Must be set before programHead makes the first draw, or the seed would not govern the whole
    // text.
    randomness.state = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20250101u;
    // One MiB above the target leaves room for the last routine and the main block, so the text
    // rarely or never has to be moved while it grows.
    gen.out.reserve(target + (1u << 20));
    programHead();
    while (gen.out.size() + 1024 < target) routine(0);
    programBody();
    if (mix) printMix();
    if (std::fwrite(gen.out.data(), 1, gen.out.size(), stdout) != gen.out.size()) return 1;
    // fwrite may only have filled the buffer, so an error such as a full disk can first show up in
    // this flush. The exit status is 1 for failed output and 2 for wrong arguments.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
