// The platform layer: the only code that talks to the operating system.
// Files (source and result), the console streams, process arguments, the
// environment, signals and the end of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- run ending

// Exit statuses of a run.
enum : int {
    statusOk = 0,
    statusMessage = 1,  // the run ended with one of the formatter's messages
    statusUsage = 2,    // a command-line error
    statusFileError = 3 // a file could not be opened, created, read or written
};

// Ends the run at once from anywhere below the entry: records the status and
// unwinds to the entry, which finishes or discards the result. messageLine, when
// given, is the formatter's message that also reaches standard error where the
// result alone would not show it (same file as the source, another named file).
[[noreturn]] void endRun(int status, const char* messageLine = nullptr);

// Reports a failed file operation ("pasindent: NAME: REASON" on standard error)
// and ends the run with status 3. errnoValue is the system's error number.
[[noreturn]] void fileError(const std::string& name, int errnoValue);

// ------------------------------------------------------- in-memory streams

// When a run is given memory streams, the standard input is read from `input`
// and standard output and standard error are appended to `output` and `errors`.
// Named files are still files. Tests and the fuzz target use this.
struct MemoryStreams {
    std::string_view input;
    std::string output;
    std::string errors;
};

// ------------------------------------------------------------------ console

void consoleOut(std::string_view text); // standard output, as it is
void consoleErr(std::string_view text); // standard error, as it is
bool stdoutIsTerminal();
bool stdinIsTerminal();

// ----------------------------------------------------------- process facts

const std::vector<std::string>& processArguments(); // argument 1 first
std::string processProgramPath();                    // full path of the running executable
const std::vector<std::string>& processEnvironment(); // NAME=value strings, in order

// Runs body(arg) on a thread with a stack of stackSize bytes and waits for it
// (on the calling thread when no such thread can be made).
void runWithStack(size_t stackSize, void (*body)(void*), void* arg);

// ------------------------------------------------------------- source file

// Opens the source; an empty name or "-" is standard input.
void sourceOpen(const std::string& name);
// Refills the source buffer; returns false at the end of the file.
bool sourceRefill();
// The source is read through this window; `sourcePos` walks it.
extern const unsigned char* sourcePos;
extern const unsigned char* sourceEnd;
// The reader takes the bytes below this bound without looking at them first
// (it sets the bound itself); every move of the window puts it back to
// sourcePos, so that nothing of a new window is taken unseen.
extern const unsigned char* sourceFastEnd;
// The source's name for messages ("standard input" for the stream).
const std::string& sourceName();
// True when the source names the same file as `otherName` (device and inode).
bool sourceIsFile(const std::string& otherName);

// Looks at most the first 64 KiB of the source for its first line end; true
// when that is a line feed alone. Nothing is consumed.
bool sourceUsesLineFeeds();

// The next byte, or -1 at the end of the file; nothing is consumed.
inline int sourcePeek() {
    if (sourcePos == sourceEnd && !sourceRefill()) return -1;
    return *sourcePos;
}

// ------------------------------------------------------------- result file

// Opens the result; an empty name or "-" is standard output. A regular file (or
// a missing one) is written to a temporary file beside it and renamed over it
// when the run is committed; anything else is written directly.
void resultOpen(const std::string& name);
void resultFlushBuffer(); // writes the buffer out; a failure ends the run
void resultSetLineEnd(bool lineFeedOnly);

extern unsigned char* resultPos;
extern unsigned char* resultLimit;

inline void resultChar(char c) {
    if (resultPos == resultLimit) resultFlushBuffer();
    *resultPos++ = static_cast<unsigned char>(c);
}
void resultText(std::string_view text);
void resultLineEnd(); // CR LF or LF, as the source's lines end
void resultBlanks(int64_t count);

// ------------------------------------------------------- run bookkeeping

// What endRun throws; caught only by the program's entry.
struct RunEnd {
    int status;
    const char* messageLine;
};

// Resets the platform layer for a new run with these arguments.
void platformBeginRun(MemoryStreams* memory, const std::vector<std::string>& args,
                      const std::string& programPath);
// Finishes the run after it ended: writes out or discards the result, echoes
// the message line where the result alone does not show it, and returns the
// status the process ends with.
int platformFinishRun(int status, const char* messageLine);
// True when the result names the same file as the source.
bool resultIsSource();

// ---------------------------------------------------------- file existence

// True when the named file can be opened for reading; a failure is not reported.
bool platformFileCanBeRead(const std::string& name);
#include "platform/terminal.h"
