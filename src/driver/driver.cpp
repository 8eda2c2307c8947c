// The program's entry and main line: start-up in its fixed order, the command
// line, the source and result files, the heading, and the hand-over of the rest
// of the text to the block formatter.
#include <cstring>
#include <string>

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
#include "scanner/scanner.h"

namespace {

ArgEntry paramTable[3];
ArgEntry optionTable[2];

void setUpArgTables() {
    paramTable[1] = ArgEntry{File, false, "I", 0, ""};
    paramTable[2] = ArgEntry{Text, false, "O", 0, ""};
    optionTable[1] = ArgEntry{Number, false, "VERSION", 4, ""};
}

[[noreturn]] void endWithLine(const char* message) {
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
        if (st.symbol == symLParen) formatSection(symbolSet({symRParen}));
        emitSymbol();
        getSymbol();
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
    if (st.isProgram) formatBlock(st.blockName, st.blockNameLength);
    else formatUnit(st.blockName, st.blockNameLength);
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

// A UTF-8 byte order mark is passed over and begins the result; text with a
// UTF-16 or UTF-32 mark is refused, nothing written.
void takeByteOrderMark() {
    if (const char* wide = wideTextName()) {
        consoleErr("pasindent: " + sourceName() + ": " + wide +
                   " text is not supported; convert it to UTF-8\n");
        endRun(statusFileError);
    }
    if (passByteOrderMark()) resultText("\xEF\xBB\xBF");
}

void formatProgram() {
    if (sourceIsEmpty()) {
        if (runOptions.extended) endRun(statusOk); // an empty fragment: an empty result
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
    finishText(reachedEnd);
    if (!reachedEnd) stoppedEarly();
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
    parseCommandLine(paramTable, 2, optionTable, 1);
    resetWiderHint();
    st = FormatterState{};
    st.versionIndex = low8(static_cast<uint32_t>(optionTable[1].number) - 1u);
    sourceOpen(paramTable[1].value);
    resultOpen(paramTable[2].value);
    resultSetLineEnd(sourceUsesLineFeeds());
    selectDialect();
    buildTables();
    setDefaults();
    if (runOptions.extended) setUpWiderGrammar();
    resetReader();
    takeByteOrderMark();
    formatProgram();
}

struct RunResult {
    int status = statusOk;
    const char* messageLine = nullptr;
};

void runOnThread(void* arg) {
    RunResult* result = static_cast<RunResult*>(arg);
    try {
        startUp();
    } catch (const RunEnd& end) {
        result->status = end.status;
        result->messageLine = end.messageLine;
    }
    result->status = platformFinishRun(result->status, result->messageLine);
}

// Deep nesting recurses deeply: the run gets a stack with room for the limit.
constexpr size_t runStackSize = size_t{1} << 30;

} // namespace

int runPasindent(const std::vector<std::string>& args, MemoryStreams* memory,
                 const std::string& programPath) {
    std::vector<std::string> classic = args;
    takeLongOptions(classic);
    platformBeginRun(memory, classic, programPath);
    resetArgs();
    resetHelp();
    RunResult result;
    runWithStack(runStackSize, runOnThread, &result);
    return result.status;
}
