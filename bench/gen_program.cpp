// gen_program: writes one classic Pascal program of about BYTES bytes to standard output.
//
//   gen_program BYTES [SEED]
//
// The program has the mix of a real code base: many routines with parameters and nested
// routines, statements of every family nested up to 28 levels, records with variant parts,
// comments in braces and in parentheses with stars, long expressions that wrap at the
// right margin and string literals shorter than 60 characters. Every routine name is unique
// and the text ends at the program's final END and its period, so the formatter reads all
// of it. The same BYTES and SEED always give the same bytes: the random numbers come from
// a fixed generator of our own, never from the library's distributions.

#include "seeded_random.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// State shared by the writers. Statements are written straight to `out` without their semicolon,
// and the caller that knows what follows adds it through endWithSemicolon. Expressions are
// composed as strings first. The two flags change what deeper calls produce, so whoever sets one
// has to clear or restore it.
struct Generator {
    std::string out;
    // Each increase needs its decrease: startLine casts the value to size_t, where a negative one
    // turns into a huge count.
    int indent = 0;                    // source indentation, in levels of two blanks
    uint32_t routineCount = 0;         // makes every routine and local type name unique
    std::vector<std::string> callable; // routines declared so far at the top level
    bool deepRoutine = false;          // this routine holds one long chain of nested statements
    bool noPeriods = false;            // the text being made is an UNTIL condition (see intVar)
};

Generator gen;

// Every verb starts with a capital letter and every entry of `builtins` with a small one.
// simpleStatement tells generated routines from built-in ones by that letter alone.
const char* const verbs[] = {
    "Compute", "Update", "Read",   "Write",   "Scan",  "Merge", "Sort",  "Check",  "Build",
    "Find",    "Insert", "Delete", "Format",  "Parse", "Emit",  "Load",  "Store",  "Count",
    "Clear",   "Copy",   "Print",  "Resolve", "Visit", "Mark",  "Sweep", "Init",   "Close",
    "Open",    "Flush",  "Adjust", "Measure", "Split", "Join",  "Move",  "Advance"};
const char* const nouns[] = {
    "Table", "Entry", "Record",  "Buffer",  "Line",     "Symbol", "Token",  "Node",   "Tree",
    "List",  "Queue", "Stack",   "Index",   "Header",   "Field",  "Block",  "Page",   "Cache",
    "Item",  "Value", "Key",     "Name",    "Text",     "Column", "Row",    "Matrix", "Vector",
    "Range", "Limit", "Account", "Invoice", "Customer", "Order",  "Ledger", "Report"};
// The words are put into both kinds of comment, so none may contain "}" or "*)", which would end
// the comment early.
const char* const commentWords[] = {
    "the",   "counter", "is",    "reset", "here", "before", "each",    "pass",    "over", "table",
    "keep",  "this",    "in",    "step",  "with", "caller", "value",   "may",     "be",   "zero",
    "when",  "list",    "empty", "note",  "that", "order",  "matters", "entries", "are",  "sorted",
    "by",    "key",     "first", "last",  "line", "of",     "report",  "total",   "not",  "yet",
    "known", "checked", "above", "so",    "no",   "test",   "needed",  "again"};
const char* const stringWords[] = {"Total",       "Count",       "Error",   "in line", "value",
                                   "not found",   "Customer",    "Invoice", "done",    "Name",
                                   "Page",        "of",          "items",   "ready",   "Warning",
                                   "end",         "Press a key", "File",    "missing", "Report for",
                                   "can''t open", "OK"};
// These names and those of the two tables below are the ones varSection declares in every routine.
// A name added here needs its declaration there.
const char* const intVars[] = {"i",     "j",     "k",      "n",      "count",
                               "total", "index", "limit",  "first",  "last",
                               "step",  "width", "height", "offset", "level"};
const char* const realVars[] = {"x", "y", "z", "rate", "amount", "average", "scale"};
const char* const boolVars[] = {"done", "found", "valid", "changed", "ready"};
const char* const arithOps[] = {"+", "-", "*", "div", "mod", "+", "-", "*"};
const char* const relOps[] = {"=", "<>", "<", ">", "<=", ">="};
const char* const builtins[] = {"abs", "sqr", "ord", "succ", "pred", "odd", "trunc", "round"};

const int normalDepth = 9; // statement nesting of an ordinary routine
// Used as a limit, so a deep chain has structured statements at depths 1 to 27 and a simple one at
// 28.
const int deepDepth = 28;  // statement nesting of the few deep ones

// --- text output ------------------------------------------------------------------------

void startLine() {
    gen.out.append(static_cast<size_t>(gen.indent) * 2, ' ');
}

void line(const std::string& text) {
    startLine();
    gen.out += text;
    gen.out += '\n';
}

// Puts ";" at the end of the last line written.
void endWithSemicolon() {
    // Takes off the line end, so the text must end in one. It has to run before a comment is added
    // to the line, or the semicolon would land behind the comment.
    gen.out.pop_back();
    gen.out += ";\n";
}

// Gives 0 to limit - 1; `limit` itself never appears.
std::string number(uint32_t limit) {
    return std::to_string(below(limit));
}

// Reads the count as it stands, so it belongs to the routine named last. `routine` takes it right
// after routineName, before nested routines raise the count.
std::string uniqueSuffix() {
    return std::to_string(gen.routineCount);
}

// --- comments ---------------------------------------------------------------------------

std::string commentText(uint32_t words) {
    return pickWords(commentWords, words);
}

std::string shortComment() {
    if (chance(50)) return "{ " + commentText(2 + below(6)) + " }";
    return "(* " + commentText(2 + below(6)) + " *)";
}

void blockComment() {
    uint32_t lines = 1 + below(5);
    bool braces = chance(50);
    line(braces ? "{" : "(*");
    for (uint32_t l = 0; l < lines; l++) line("  " + commentText(4 + below(9)));
    line(braces ? "}" : "*)");
}

// --- expressions ------------------------------------------------------------------------

std::string stringLiteral() {
    std::string text = "'";
    uint32_t words = 1 + below(4);
    for (uint32_t w = 0; w < words; w++) {
        std::string word = pick(stringWords);
        // A literal can grow to 55 + 1 blank + ": " + a quote = 59 characters at most. The present
        // words stay below that: four of 11 characters, with blanks, quotes and ": ", make 51. The
        // test matters once longer words are added.
        if (text.size() + word.size() + 2 > 57) break;
        if (w > 0) text += ' ';
        text += word;
    }
    if (chance(30)) text += ": ";
    return text + "'";
}

// The formatter ends UNTIL's condition at its first period, so inside one no field is
// selected: the program would not reach its final END otherwise.
std::string intVar() {
    if (gen.noPeriods)
        return chance(12) ? std::string("table[") + pick(intVars) + "]" : pick(intVars);
    if (chance(12)) return std::string("table[") + pick(intVars) + "]";
    if (chance(8)) return std::string("current.") + (chance(50) ? "x" : "y");
    if (chance(5)) return "node^.value";
    return pick(intVars);
}

std::string callTarget() {
    // The empty test protects the index below: the first routine, and those nested in it, have
    // only built-in functions to call.
    if (gen.callable.empty() || chance(30)) return pick(builtins);
    // Chooses among the 40 latest routines. With 100 declared, the index lies between 60 and 99.
    size_t recent = gen.callable.size() < 40 ? gen.callable.size() : 40;
    return gen.callable[gen.callable.size() - 1 - below(static_cast<uint32_t>(recent))];
}

std::string operand(int depth);

// Writes at least one operand, even for 0 terms. The operands stay at the same depth; only
// parentheses and calls go deeper.
std::string expression(uint32_t terms, int depth) {
    std::string text = operand(depth);
    for (uint32_t t = 1; t < terms; t++) {
        text += ' ';
        text += pick(arithOps);
        text += ' ';
        text += operand(depth);
    }
    return text;
}

// At depth 3 parentheses and calls are refused, and their draws, 65 to 87, fall through to the
// ord() line. That ends the recursion, and makes ord() 29 % of the operands there instead of 6 %.
std::string operand(int depth) {
    uint32_t r = below(100);
    if (r < 40) return intVar();
    if (r < 65) return number(1000);
    if (r < 75 && depth < 3) return "(" + expression(2 + below(3), depth + 1) + ")";
    if (r < 88 && depth < 3)
        return join({callTarget(), "(", expression(1 + below(2), depth + 1), ")"});
    if (r < 94) return std::string("ord(") + pick(boolVars) + ")";
    return "length(s)";
}

std::string condition() {
    uint32_t r = below(100);
    // Composed before the form is chosen, even if the result is just a boolean variable. Making it
    // only where it is used would skip draws and change all text after it for a given seed.
    std::string first =
        join({expression(1 + below(2), 1), " ", pick(relOps), " ", expression(1 + below(2), 1)});
    if (r < 50) return first;
    if (r < 65) return pick(boolVars);
    if (r < 75) return std::string("not ") + pick(boolVars);
    // Needs the parentheses: AND binds tighter than a comparison in Pascal and would otherwise
    // take the comparison's right operand.
    if (r < 85) return "(" + first + ") and " + pick(boolVars);
    if (r < 92) return "(" + first + ") or (" + pick(intVars) + " = 0)";
    return std::string("ch in ['a'..'z', '_']");
}

// A long expression, written over several source lines; the formatter wraps it again.
void longAssignment() {
    std::string head = intVar() + " := ";
    // 12 to 41 operands, enough to go past the right margin in nearly every case.
    uint32_t terms = 12 + below(30);
    startLine();
    gen.out += head;
    size_t lineStart = gen.out.size();
    gen.out += operand(1);
    for (uint32_t t = 1; t < terms; t++) {
        // Tested before a term is added, so a line may exceed 60 by one term. The width counts
        // neither the indentation nor the "x := " in front. The break comes before the operator,
        // and the new line is set four blanks further in than the statement.
        if (gen.out.size() - lineStart > 60) {
            gen.out += '\n';
            gen.out.append(static_cast<size_t>(gen.indent) * 2 + 4, ' ');
            lineStart = gen.out.size();
        } else {
            gen.out += ' ';
        }
        gen.out += pick(arithOps);
        gen.out += ' ';
        gen.out += operand(1);
    }
    gen.out += '\n';
}

// --- statements -------------------------------------------------------------------------

void simpleStatement() {
    uint32_t r = below(100);
    if (r < 35) {
        line(join({intVar(), " := ", expression(1 + below(4), 0)}));
    } else if (r < 45) {
        longAssignment();
    } else if (r < 55) {
        // Gives lines such as "rate := x * 42.5 + 1.5E+3", so that decimal and exponent forms both
        // occur.
        line(join({pick(realVars), " := ", pick(realVars), " * ", number(100), ".5 + ",
                   chance(50) ? "1.5E+3" : "0.25"}));
    } else if (r < 63) {
        line(join({pick(boolVars), " := ", condition()}));
    } else if (r < 75) {
        line(join({"writeln(", stringLiteral(), ", ", pick(intVars), ":6)"}));
    } else if (r < 82) {
        line("s := " + stringLiteral());
    } else if (r < 95) {
        std::string target = callTarget();
        // A function such as abs cannot stand alone as a statement, so a built-in target is
        // replaced by a call of inc. A generated routine is called with two arguments, whatever
        // its parameters are.
        bool builtin = target[0] >= 'a' && target[0] <= 'z';
        if (builtin)
            line(std::string("inc(") + pick(intVars) + ")");
        else
            line(join({target, "(", expression(1 + below(2), 1), ", ", pick(intVars), ")"}));
    } else {
        line("node := node^.next");
    }
}

void statement(int depth, int limit);

// Statements separated by semicolons, at the current indentation.
// With `closed`, the last statement gets its semicolon too.
void sequence(int depth, int limit, uint32_t count, bool closed = false) {
    for (uint32_t s = 0; s < count; s++) {
        statement(depth, limit);
        // Between two statements the semicolon is required. After the last it is optional in
        // Pascal and appears in one case of ten, unless `closed` demands it.
        if (s + 1 < count || closed || chance(10)) endWithSemicolon();
        if (chance(6)) {
            // Puts the comment on the statement's line, behind the semicolon just added, by taking
            // off the line end and writing it again.
            gen.out.pop_back();
            gen.out += ' ' + shortComment() + '\n';
        }
        if (s + 1 < count && chance(4)) line(shortComment());
    }
}

// For the single statement after THEN, ELSE, DO or a CASE's ELSE: one step deeper both in the
// layout and in the count that `limit` bounds.
void nested(int depth, int limit) {
    gen.indent++;
    statement(depth + 1, limit);
    gen.indent--;
}

// A statement that may stand before ELSE without taking that ELSE for itself.
void closedStatement(int depth, int limit) {
    gen.indent++;
    // The block counts as a level of its own, hence depth + 2 for the statements inside. The "end"
    // gets no semicolon, as the caller writes ELSE next.
    if (depth + 1 < limit && chance(40)) {
        line("begin");
        gen.indent++;
        sequence(depth + 2, limit, 1 + below(3));
        gen.indent--;
        line("end");
    } else {
        simpleStatement();
    }
    gen.indent--;
}

void compoundStatement(int depth, int limit) {
    line("begin");
    gen.indent++;
    // One statement per block keeps a deep routine a single chain. Its chain meets a block at
    // depths 2, 7, 12, 17, 22 and 27; with five statements in each it would split into 5^6 = 15625
    // branches.
    sequence(depth + 1, limit, gen.deepRoutine ? 1 : 1 + below(5));
    gen.indent--;
    line("end");
}

void caseStatement(int depth, int limit) {
    line(join({"case ", pick(intVars), chance(30) ? " mod 8" : "", " of"}));
    gen.indent++;
    uint32_t arms = 2 + below(5);
    bool elsePart = chance(40);
    uint32_t label = 0;
    for (uint32_t a = 0; a < arms; a++) {
        std::string labels = std::to_string(label);
        // Keeps `label` above all labels used. From 0, a step of 1 makes it 1; the range form then
        // writes "0..4" and moves on to 5, so arms never overlap.
        label += 1 + below(3);
        if (chance(25)) {
            labels += ", " + std::to_string(label);
            label += 1 + below(3);
        } else if (chance(10)) {
            labels += ".." + std::to_string(label + 3);
            label += 4;
        }
        line(labels + ":");
        gen.indent++;
        statement(depth + 1, limit);
        gen.indent--;
        // An arm before ELSE always gets its semicolon. Without it, an arm ending in an IF would
        // take the ELSE meant for the CASE.
        if (a + 1 < arms || elsePart || chance(20)) endWithSemicolon();
    }
    if (elsePart) {
        line("else");
        nested(depth, limit);
    }
    gen.indent--;
    line("end");
}

void ifStatement(int depth, int limit) {
    line("if " + condition() + " then");
    if (chance(45)) {
        // An open IF here would claim the ELSE on the next line, so this branch is limited to a
        // block or a simple statement. After ELSE, or without one, any statement will do.
        closedStatement(depth, limit);
        line("else");
        nested(depth, limit);
    } else {
        nested(depth, limit);
    }
}

void loopStatement(int depth, int limit) {
    uint32_t r = below(100);
    if (r < 30) {
        line("while " + condition() + " do");
    } else if (r < 60) {
        line(join({"for ", pick(intVars), " := ", number(10), " to ", expression(1 + below(2), 1),
                   " do"}));
    } else if (r < 70) {
        line(join({"for ", pick(intVars), " := ", pick(intVars), " downto 1 do"}));
    } else {
        line(chance(70) ? "with current do" : "with current, node^ do");
    }
    nested(depth, limit);
}

void repeatStatement(int depth, int limit) {
    line("repeat");
    gen.indent++;
    sequence(depth + 1, limit, 1 + below(4));
    gen.indent--;
    // Switched on after the loop's statements, since a nested REPEAT among them clears the flag at
    // its end. The condition is complete before `line` writes it, so clearing the flag afterwards
    // is enough.
    gen.noPeriods = true;
    line("until " + condition());
    gen.noPeriods = false;
}

// One statement whose nesting may reach `limit`; nested statements grow rarer with depth.
void statement(int depth, int limit) {
    // The only stop for a deep chain, and the guarantee for ordinary routines that nesting ends
    // however the draws fall.
    if (depth >= limit) {
        simpleStatement();
        return;
    }
    // The depth alone picks the kind, so the order is fixed: from depth 1 it runs WHILE, block,
    // WITH, FOR, IF and then WHILE again at 6.
    if (gen.deepRoutine) {
        // The chain: one nested statement per level down to the limit.
        switch (depth % 5) {
        case 0:
            line("if " + condition() + " then");
            nested(depth, limit);
            return;
        case 1:
            line("while " + condition() + " do");
            nested(depth, limit);
            return;
        case 2:
            compoundStatement(depth, limit);
            return;
        case 3:
            line("with current do");
            nested(depth, limit);
            return;
        default:
            line(std::string("for i := 1 to ") + pick(intVars) + " do");
            nested(depth, limit);
            return;
        }
    }
    uint32_t structured = depth < 2 ? 55 : depth < 5 ? 35 : 20;
    if (!chance(structured)) {
        simpleStatement();
        return;
    }
    uint32_t r = below(100);
    if (r < 30)
        ifStatement(depth, limit);
    else if (r < 42)
        caseStatement(depth, limit);
    else if (r < 70)
        loopStatement(depth, limit);
    else if (r < 82)
        repeatStatement(depth, limit);
    else
        compoundStatement(depth, limit);
}

// --- declarations -----------------------------------------------------------------------

void variantRecord(const std::string& suffix) {
    line("TShape" + suffix + " = record");
    gen.indent++;
    line("name: string[20];");
    line("origin: TPoint;");
    if (chance(40)) {
        line("inner: record");
        gen.indent++;
        line("left, right: integer;");
        line("weight: real");
        gen.indent--;
        line("end;");
    }
    line(chance(80) ? "case kind: integer of" : "case integer of");
    // The variant part has no END of its own; the record's "end;" closes both. That is why the
    // indentation goes back two levels at the bottom for one END.
    gen.indent++;
    line("1: (radius: integer);");
    line("2: (width, height: integer;");
    line("    filled: boolean);");
    line("3: (corners: array[1..4] of TPoint" +
         std::string(chance(30) ? "; " + shortComment() : "") + ")");
    gen.indent--;
    gen.indent--;
    line("end;");
}

void typeSection(const std::string& suffix) {
    line("type");
    gen.indent++;
    // Pascal puts the values of an enumeration into the scope around the type, so they need the
    // suffix as much as the type: routine 3 gets cRed3, cGreen3 and cBlue3.
    line("TColor" + suffix + " = (cRed" + suffix + ", cGreen" + suffix + ", cBlue" + suffix + ");");
    if (chance(60)) variantRecord(suffix);
    if (chance(40)) line("TList" + suffix + " = array[1.." + number(500) + "] of integer;");
    gen.indent--;
}

void varSection() {
    line("var");
    gen.indent++;
    // Together with the next lines this declares every entry of intVars, realVars and boolVars,
    // besides the s and ch that expressions and conditions use.
    line("i, j, k, n, count, total, index, limit: integer;");
    if (chance(60))
        line("first, last, step, width, height, offset, level: integer; " + shortComment());
    else
        line("first, last, step, width, height, offset, level: integer;");
    line("x, y, z, rate, amount, average, scale: real;");
    line("done, found, valid, changed, ready: boolean;");
    line("s: string;");
    line("ch: char;");
    if (chance(50)) line("table: array[0..99] of integer;");
    if (chance(50)) line("current: TPoint;");
    if (chance(30)) line("node: PNode;");
    gen.indent--;
}

std::string routineName() {
    // Raised before the name is made, so numbers start at 1, and uniqueSuffix gives the same
    // number until the next routine is named.
    gen.routineCount++;
    return join({pick(verbs), pick(nouns), uniqueSuffix()});
}

std::string parameterList() {
    switch (below(5)) {
    case 0:
        return "";
    case 1:
        return "(a, b: integer)";
    case 2:
        return "(var t: TPoint; limit: integer; const title: string)";
    case 3:
        return "(source: string; var count: integer; scale: real; verbose: boolean)";
    default:
        return "(n: integer; var result: integer)";
    }
}

// Writes a heading, its declarations, the nested routines and the body, in that order. Recursion
// ends at routineDepth 2: a top routine holds up to three routines, each of those at most one, and
// that one none.
void routine(int routineDepth) {
    std::string name = routineName();
    std::string suffix = uniqueSuffix();
    bool function = chance(35);
    // About one top routine in 400 is deep. The draw is skipped for nested routines, which are
    // never deep.
    gen.deepRoutine = routineDepth == 0 && below(400) == 0;
    if (chance(40)) blockComment();
    std::string heading = (function ? "function " : "procedure ") + name + parameterList();
    line(heading + (function ? ": integer;" : ";"));
    gen.indent++;
    if (chance(25)) {
        line("const");
        gen.indent++;
        line("Max" + suffix + " = " + number(1000) + ";");
        line("Title" + suffix + " = " + stringLiteral() + ";");
        gen.indent--;
    }
    if (chance(30)) typeSection(suffix);
    varSection();
    uint32_t inner = routineDepth == 0 ? below(4) : routineDepth == 1 ? below(2) : 0;
    // Each nested routine sets the flag for itself and clears it at its end, so the outer choice
    // has to be kept here and put back before the body is written.
    bool deep = gen.deepRoutine;
    gen.deepRoutine = false;
    for (uint32_t r = 0; r < inner; r++) routine(routineDepth + 1);
    gen.deepRoutine = deep;
    line("begin");
    gen.indent++;
    // Ordinary limits are 9, 8 and 7 for routine depths 0, 1 and 2, so nested routines have
    // slightly flatter bodies.
    int limit = gen.deepRoutine ? deepDepth : normalDepth - routineDepth;
    // `closed` is true for a function because the assignment of its result follows as one more
    // statement.
    sequence(1, limit, gen.deepRoutine ? 1 : 2 + below(7), function);
    if (function) {
        line(name + " := " + expression(2 + below(3), 1));
    }
    gen.indent--;
    line("end;");
    gen.indent--;
    gen.deepRoutine = false;
    // Added after the body, so no routine calls itself. Nested ones are left out, as later
    // routines could not see them.
    if (routineDepth == 0) gen.callable.push_back(name);
    gen.out += '\n';
}

// Fixed text without random draws. The routines rely on TPoint and PNode being declared here.
void programHead() {
    line("program BenchProgram(input, output);");
    line("{ A generated program: many routines, nested statements, records and comments. }");
    line("const");
    gen.indent++;
    line("MaxItems = 1000;");
    line("Greeting = 'Hello, world';");
    line("Limit = $FF;");
    gen.indent--;
    line("type");
    gen.indent++;
    line("TPoint = record x, y: integer end;");
    // May come before TNode: Pascal lets a pointer type name a type declared later in the same
    // section.
    line("PNode = ^TNode;");
    line("TNode = record value: integer; next: PNode end;");
    gen.indent--;
    line("var");
    gen.indent++;
    line("globalCount: integer;");
    line("globalName: string;");
    gen.indent--;
    gen.out += '\n';
}

void programBody() {
    line("begin");
    gen.indent++;
    line("globalCount := 0;");
    // Limits the lines to 20. Each prints its own number and calls nothing; the list only supplies
    // the count.
    size_t calls = gen.callable.size() < 20 ? gen.callable.size() : 20;
    for (size_t c = 0; c < calls; c++) line("writeln('Step ', " + std::to_string(c) + ":4);");
    line("writeln(globalCount)");
    gen.indent--;
    line("end.");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gen_program BYTES [SEED]\n");
        return 2;
    }
    size_t target = std::strtoull(argv[1], nullptr, 10);
    // Has to precede programHead and the routines, so that all draws follow from the seed.
    randomness.state = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20240601u;
    // One MiB of slack covers the last routine, which may run past the target, and the main block.
    gen.out.reserve(target + (1u << 20));
    programHead();
    while (gen.out.size() + 2048 < target) routine(0);
    programBody();
    if (std::fwrite(gen.out.data(), 1, gen.out.size(), stdout) != gen.out.size()) return 1;
    // Output is buffered, so a write error may not show before the flush. Scripts can tell 1,
    // failed output, from 2, wrong arguments.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
