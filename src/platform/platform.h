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

// Gives each of standard input, output and error that the process was
// started without (closed by the caller) /dev/null, so that no file the
// program opens later takes its number. Called first thing in main.
void platformOpenStandardStreams();

const std::vector<std::string>& processArguments();   // argument 1 first
std::string processProgramPath();                     // full path of the running executable
const std::vector<std::string>& processEnvironment(); // NAME=value strings, in order

// Runs body(arg) on a new thread and waits for it. The thread's stack has
// room for `wanted` bytes, or for the most that the system gives when the
// request is halved down to `least`; when not even that can be had, body runs
// on the calling thread. While it runs, asynchronous signals reach only it.
void runWithStack(size_t wanted, size_t least, void (*body)(void*), void* arg);

// The bytes of stack left below the caller on the calling thread.
size_t stackRoomHere();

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
// The offset in the source of the byte at p in the source window.
int64_t sourceOffsetAt(const unsigned char* p);
// True when the source names the same file as `otherName` (device and inode).
bool sourceIsFile(const std::string& otherName);

// False when the source's first line end is a CR (alone or before LF), true
// otherwise, also when it has no line end at all. A regular file is searched
// to its end if need be; a stream is judged on what fits into the source
// buffer. Nothing is consumed.
bool sourceUsesLineFeeds();

// The next byte, or -1 at the end of the file; nothing is consumed.
inline int sourcePeek() {
    if (sourcePos == sourceEnd && !sourceRefill()) return -1;
    return *sourcePos;
}

// ------------------------------------------------------------- result file

// Opens the result; an empty name or "-" is standard output. A regular file (or
// a missing one) is written to a temporary file beside it and renamed over it
// when the run is committed; a symbolic link stays, and the file it names is
// replaced or created. Anything else is written directly.
void resultOpen(const std::string& name);
void resultFlushBuffer(); // writes the buffer out; a failure ends the run
void resultSetLineEnd(bool lineFeedOnly);

extern unsigned char* resultPos;
extern unsigned char* resultLimit;

// resultPos has reached resultLimit: the buffer is written out when full, or
// the part written so far reaches the result check.
void resultLimitReached();

inline void resultChar(char c) {
    if (resultPos == resultLimit) resultLimitReached();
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

// False only when nothing exists under the name (or a part of its path is no
// directory); the file is never opened, so a named pipe keeps what its writer
// sends for the one open that reads it. Whether it can be read shows when it
// is opened.
bool platformFileExists(const std::string& name);
#include "platform/terminal.h"

// ------------------------------------------------------------ result check

// When on (the default; --no-verify turns it off), every byte of the source and
// of the result reaches the token check as it is read and written, and a result
// whose tokens part from the source's is not kept: standard error names the
// source line where they part and the run ends with status 1.
void resultCheckBegin(bool on);
bool resultCheckOn();
// What the formatter tells the check. Result bytes [from, to) are line numbers,
// not text (told before they are written); the source tokens that begin in
// [from, to) were dropped on the user's word; from a source offset on,
// comments are dropped, or nothing more can be compared.
void resultCheckCut(int64_t from, int64_t to);
void resultCheckGap(int64_t from, int64_t to);
// Source text is dropped from here on until resultCheckGap tells the gap:
// the result written meanwhile reaches the check no earlier than its buffer is
// written, once the gap is known.
void resultCheckGapBegins();
void resultCheckCommentsOff(int64_t from);
void resultCheckStop(int64_t from);
// The offset in the result of the next byte produced.
int64_t resultOffsetNow();
// The result parted from its source: the message, status 1, nothing kept.
[[noreturn]] void resultPartsFromSource();
// The check refuses the result for the reason the line gives: the line on
// standard error, status 1, nothing kept.
[[noreturn]] void resultRefuse(const std::string& line);
// At the end of a run that formatted to the end: the rest of both streams
// reaches the check, and a result that parts from its source is not kept.
void resultCheckEnd();
