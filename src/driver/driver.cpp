// The program's entry and main line: start-up in its fixed order, the command
// line, the source and result files, the heading, and the hand-over of the rest
// of the text to the block formatter.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "args/args.h"
#include "args/options.h"
#include "driver/driver.h"
#include "driver/state.h"
#include "extended/extended.h"
#include "formatter/formatter.h"
#include "help/help.h"
#include "layout/layout.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "project/project.h"
#include "scanner/scanner.h"

namespace {

ArgEntry paramTable[3];
ArgEntry optionTable[2];
// The default directive lists of the project's settings, read before the source.
std::vector<std::string> presetLists;

void setUpArgTables() {
    paramTable[1] = ArgEntry{File, false, "I", 0, ""};
    paramTable[2] = ArgEntry{Text, false, "O", 0, ""};
    optionTable[1] = ArgEntry{Number, false, "VERSION", 4, ""};
}

[[noreturn]] void endWithLine(const char* message) {
    writeOutRing();
    resultText(message);
    resultLineEnd();
    endRun(statusMessage, message);
}

void copySymbolName() {
    std::memset(st.blockName, ' ', nameCapacity);
    std::memcpy(st.blockName, st.symText + 1, st.symLength);
    st.blockNameLength = st.symLength;
}

// heading -> (PROGRAM | UNIT | PROCESS) name [parameters] ";"
void formatHeading() {
    st.isProgram = st.firstSymbol != symUnit;
    newLine();
    emitSymbol();
    getSymbol();
    copySymbolName();
    if (st.firstSymbol == symProcess) {
        emitSymbol();
        getSymbol();
        // The parameter list and its closing parenthesis; a process without
        // parameters goes on with its semicolon, like a program heading.
        if (st.symbol == symLParen) {
            formatSection(symbolSet({symRParen}));
            emitSymbol();
            getSymbol();
        }
    } else {
        while (st.symbol != symSemicolon) {
            emitSymbol();
            getSymbol();
        }
    }
    emitSymbol();
    getSymbol();
    newLine();
    if (!st.isProgram) {
        emitSymbol();
        getSymbol();
        newLine();
    }
    if (st.symbol == symUses) formatSection(st.declarationStarters);
    if (st.isProgram)
        formatBlock(st.blockName, st.blockNameLength);
    else
        formatUnit(st.blockName, st.blockNameLength);
}

// The block level ended anywhere but at the period after the last END: the rest
// of the source never reached the result.
[[noreturn]] void stoppedEarly() {
    std::string line = " *** Formatting stopped at line " + std::to_string(st.symLine) +
                       "; the rest of the source is not in the result.\n";
    consoleErr(line);
    consoleErr(widerHint());
    endRun(statusMessage);
}

// The closing period; after the program's end, the rest of the source as it stands.
void finishText(bool reachedEnd) {
    putChar('.');
    if (reachedEnd) copySourceTail();
    flushRing();
}

// A UTF-8 byte order mark is passed over and begins the result; UTF-16 or
// UTF-32 text is refused, nothing written, with the file's name also where
// it came on standard input (--stdin-name, a file of a project form).
void takeByteOrderMark() {
    if (const char* wide = wideTextName()) {
        const std::string& name = runOptions.stdinNameGiven ? runOptions.stdinName : sourceName();
        consoleErr("pasindent: " + name + ": " + wide +
                   " text is not supported; convert it to UTF-8\n");
        endRun(statusFileError);
    }
    if (passByteOrderMark()) resultText("\xEF\xBB\xBF");
}

void formatProgram() {
    if (sourceIsEmpty()) {
        if (runOptions.extended) endAtTextEnd(); // an empty fragment: an empty result
        endWithLine(" *** No Program found to format.");
    }
    advance();
    getSymbol();
    st.firstSymbol = st.symbol;
    if (st.symbol == symProgram || st.symbol == symUnit || st.symbol == symProcess) {
        formatHeading();
    } else if (st.labelSectionEnd.with(symLabel).has(st.symbol) && hasFeature(0)) {
        formatBlock(st.blockName, 4);
    } else if (!runOptions.extended) {
        endWithLine(" *** \"Program\" expected.");
    }
    // The wider grammar goes on to the last END and its period, or to the end
    // of the source (an include fragment).
    if (runOptions.extended) formatWiderRest();
    bool reachedEnd = st.symbol == symPeriod && st.prevScanned == symEnd;
    // The closing period and the text after it are written whatever the output:
    // suppressed text ends before the period (the one byte before the reader).
    if (reachedEnd) closeCheckNotes(curCharOffset() - 1);
    finishText(reachedEnd);
    if (!reachedEnd) stoppedEarly();
    refuseMovedLineNumbers();
    resultCheckEnd();
}

// -i, --check, --diff: every argument is a file or directory to format, and
// each file's run repeats the options given.
void formatManyFiles() {
    const size_t count = std::min<size_t>(processArguments().size(), INT16_MAX);
    std::vector<ArgEntry> pathTable(count + 1, ArgEntry{Text, false, "PATH", 0, ""});
    parseCommandLine(pathTable.data(), static_cast<int16_t>(count), optionTable, 1);
    ProjectRequest request;
    for (size_t i = 1; i <= count; ++i)
        if (pathTable[i].given) request.paths.push_back(pathTable[i].value);
    request.fileArgs = perFileLongOptions();
    if (optionTable[1].given) request.fileArgs.push_back("/VERSION:" + optionTable[1].value);
    int status = formatProject(request);
    if (status != statusOk) endRun(status);
}

// The settings of the project the source belongs to: looked up for the name
// given with --stdin-name, else for the source (standard input stands in the
// current directory).
void useSettings() {
    if (runOptions.stdinNameGiven && (paramTable[1].given || paramTable[2].given)) {
        consoleErr("pasindent: --stdin-name reads standard input and writes standard output; "
                   "no SOURCE or RESULT goes with it\n");
        endRun(statusUsage);
    }
    std::string place = runOptions.stdinNameGiven ? runOptions.stdinName : paramTable[1].value;
    if (place == "-") place.clear();
    beginDirectiveNotes(place);
    presetLists = useProjectSettings(place, optionTable, 1);
}

void startUp() {
    initCountryTables();
    const std::vector<std::string>& args = processArguments();
    if (!args.empty()) {
        const std::string& first = args[0];
        if (first == "?" || first == "--help" || first == "-h") return showHelp();
        if (first == "--version") return consoleOut("pasindent " PASINDENT_VERSION "\n");
    }
    setUpArgTables();
    checkLongOptions();
    if (projectFormWanted()) return formatManyFiles();
    parseCommandLine(paramTable, 2, optionTable, 1);
    resetWiderHint();
    useSettings();
    st = FormatterState{};
    st.versionIndex = low8(static_cast<uint32_t>(optionTable[1].number) - 1u);
    sourceOpen(paramTable[1].value);
    resultOpen(paramTable[2].value);
    resultCheckBegin(runOptions.verify);
    resultSetLineEnd(sourceUsesLineFeeds());
    selectDialect();
    buildTables();
    setDefaults();
    if (runOptions.extended) setUpWiderGrammar();
    for (const std::string& list : presetLists) presetDirectives(list);
    resetReader();
    takeByteOrderMark();
    formatProgram();
}

struct RunResult {
    int status = statusOk;
    const char* messageLine = nullptr;
    std::string hint; // after the message: where the wider grammar would have gone on
};

// Deep nesting recurses deeply. One level of the layout routines takes about
// 340 bytes of stack in an optimised build and 740 under AddressSanitizer; a
// level is given 4 KiB, so that layout routines still to come have room, and
// the deepest level keeps a reserve for emitting and writing the result.
constexpr size_t stackPerLevel = 4096;
constexpr size_t stackReserve = 256 * 1024;
constexpr size_t runStackWanted = size_t{nestingLimitFull} * stackPerLevel + stackReserve;
constexpr size_t runStackLeast = stackReserve + 64 * 1024;

// The nesting that this much stack holds, at most the full limit.
int32_t nestingLimitFor(size_t stackRoom) {
    if (stackRoom <= stackReserve) return 0;
    size_t levels = (stackRoom - stackReserve) / stackPerLevel;
    return levels < size_t{nestingLimitFull} ? static_cast<int32_t>(levels) : nestingLimitFull;
}

// Memory ran out (a large source under a limit on memory): one line, and the
// run fails as a file that cannot be read would, nothing written. What was
// held is freed by now, so the line itself finds room.
void reportOutOfMemory(const std::string& name) {
    try {
        consoleErr("pasindent: " + (name.empty() ? std::string() : name + ": ") +
                   "out of memory\n");
    } catch (const std::bad_alloc&) {
        consoleErr("pasindent: out of memory\n");
    }
}

// The classic grammar ran out before the source did: the source ended where
// the grammar wanted more, or it begins with no heading the grammar knows.
bool grammarRanOut(const char* messageLine) {
    if (messageLine == nullptr || runOptions.extended) return false;
    std::string_view line(messageLine);
    return line.find("Input Exceeded") != std::string_view::npos ||
           line.find("\"Program\" expected") != std::string_view::npos;
}

void runOnThread(void* arg) {
    RunResult* result = static_cast<RunResult*>(arg);
    nestingLimit = nestingLimitFor(stackRoomHere());
    try {
        startUp();
    } catch (const RunEnd& end) {
        result->status = end.status;
        result->messageLine = end.messageLine;
        if (end.status == statusMessage && grammarRanOut(end.messageLine))
            result->hint = widerHint();
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(runOptions.stdinNameGiven ? runOptions.stdinName : sourceName());
        result->status = statusFileError;
        result->messageLine = nullptr;
    }
    result->status = platformFinishRun(result->status, result->messageLine);
}

// One run of the program on the classic command line that is left once the
// long options have been taken out.
RunResult runOnce(const std::vector<std::string>& classic, MemoryStreams* memory,
                  const std::string& programPath) {
    platformBeginRun(memory, classic, programPath);
    resetArgs();
    resetHelp();
    RunResult result;
    runWithStack(runStackWanted, runStackLeast, runOnThread, &result);
    return result;
}

// --stdin-name: the source is read whole and formatted in memory. The result
// reaches standard output only when the run has succeeded, so that an editor
// that puts the output in place of its text never loses any; a formatter's
// message goes to standard error instead.
int runHeldBack(const std::vector<std::string>& classic, MemoryStreams* memory,
                const std::string& programPath) {
    MemoryStreams held;
    std::string input;
    if (memory != nullptr) {
        held.input = memory->input;
    } else if (int err = platformReadStandardInput(input); err != 0) {
        consoleErr(std::string("pasindent: standard input: ") + std::strerror(err) + "\n");
        return statusFileError;
    } else {
        held.input = input;
    }
    RunResult result = runOnce(classic, &held, programPath);
    if (result.status == statusMessage && result.messageLine != nullptr)
        held.errors += std::string(result.messageLine) + "\n";
    held.errors += result.hint;
    if (result.status != statusOk) held.output.clear();
    if (memory != nullptr) {
        memory->output += held.output;
        memory->errors += held.errors;
        return result.status;
    }
    platformWriteStandardError(held.errors);
    if (int err = platformWriteStandardOutput(held.output); err != 0) {
        consoleErr(std::string("pasindent: standard output: ") + std::strerror(err) + "\n");
        return statusFileError;
    }
    return result.status;
}

} // namespace

int runPasindent(const std::vector<std::string>& args, MemoryStreams* memory,
                 const std::string& programPath) {
    std::vector<std::string> classic = args;
    takeLongOptions(classic);
    if (runOptions.stdinNameGiven && runOptions.error.empty()) {
        try {
            return runHeldBack(classic, memory, programPath);
        } catch (const std::bad_alloc&) {
            if (memory == nullptr) {
                reportOutOfMemory(runOptions.stdinName);
            } else {
                memory->output.clear();
                memory->errors += "pasindent: " + runOptions.stdinName + ": out of memory\n";
            }
            return statusFileError;
        }
    }
    RunResult result = runOnce(classic, memory, programPath);
    // The hint follows the message, which the run has shown by now.
    if (memory != nullptr)
        memory->errors += result.hint;
    else
        platformWriteStandardError(result.hint);
    return result.status;
}
