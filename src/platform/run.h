// Internal to the platform layer: the state of the run in progress.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"
#include "platform/system.h"

MemoryStreams* runMemory();
// True when the process was started with standard output closed: writing the
// result or anything else there fails with EBADF.
bool standardOutputClosedAtStart();
// True when the process was started with standard input closed: reading a
// source from it fails with EBADF, it is not an empty source.
bool standardInputClosedAtStart();
// Writes all of the bytes to fd, again after an interruption; returns 0 or the
// error number of the write that failed.
int writeAllTo(int fd, const void* data, size_t size);
void reportFileError(const std::string& name, int errnoValue);
void filesBeginRun();
int filesFinishRun(int status, const char* messageLine);

// ------------------------------------------- replacing a regular result

// The path a result named `name` is written to: symbolic links are followed
// one by one, so a link whose target does not exist yet names the file to be
// created. errnoValue is set (and the name returned) when the links loop.
std::string replacementTarget(const std::string& name, int& errnoValue);
// Creates the temporary file beside `target`; `existing` is the file it will
// replace (null when there is none). Returns the descriptor, or -1 with errno.
int temporaryCreate(const std::string& target, const struct stat* existing);
// After the last write: the replaced file's owner, group and mode, the close,
// the rename over `target`. Returns 0, or the error number of the step that
// failed, or fileChangedMeanwhile when `expected` (if given) no longer
// describes the file at `target`; the temporary file is then still there for
// temporaryDiscard.
int temporarySettle(int fd, const std::string& target, const FileStamp* expected);
constexpr int fileChangedMeanwhile = -1;
// What the file was that is open on fd.
FileStamp stampOf(int fd);
// The result of this run replaces the file only while it is what the stamp says.
void resultExpectUnchanged(const FileStamp& stamp);
// Removes the temporary file, if one is there.
void temporaryDiscard();
// Puts back the signal actions that temporaryCreate took over.
void temporaryUnwatchSignals();

// The asynchronous signals that end a process by default.
extern const int endingSignals[];
extern const size_t endingSignalCount;
// Holds the ending signals back while a file or a process comes and goes, so
// that their handlers never see it half made (the temporary file's name, a
// worker not yet known); releaseSignals puts back the mask it returned.
sigset_t holdSignals();
void releaseSignals(const sigset_t& old);
// Makes `handler` (with every signal held while it runs when holdAll) the
// action of each ending signal that the process was not started ignoring (so
// that nohup keeps its meaning); olds, when given, receives each one's action
// from before, in the order of endingSignals.
void catchEndingSignals(void (*handler)(int), bool holdAll, struct sigaction* olds);

// True in a worker process whose parent has gone: what it formatted is no
// longer asked for, and no file may be replaced any more.
bool workerOrphaned();

// ------------------------------------------------ the result check's feed

// result_check.cpp: files.cpp tells it where the source and the result stand.
void checkBeginRun();
// The source window now begins at `start`: nothing before it is handed on any more.
void checkNewWindow(const unsigned char* start);
// The result buffer is empty again and begins at `start`.
void checkNewResultBuffer(const unsigned char* start);
// Where the result buffer filled from `pos` should stop next, for a part of the
// result to reach the check: at most bufferEnd.
unsigned char* checkPartLimit(unsigned char* pos, unsigned char* bufferEnd);
// The result buffer from `pos` up to `limit`, which holds nothing that is
// still to be written, is filled next: where the check's worker thread reads
// the result, it is made this thread's at once.
void checkClaimResultPart(unsigned char* pos, unsigned char* limit);
// The result written up to `pos` and the source read so far reach the check.
void checkResultPart(const unsigned char* pos);
// The source window's bytes are about to be overwritten: the check takes the
// rest of them, and the result written up to resultPosition, and is done with
// them when this returns.
void checkBeforeRefill(const unsigned char* resultPosition);
// The result buffer, filled up to bufferEnd, is about to be written: all of it
// reaches the check, with the source read so far and a bounded look-ahead, and
// a result that parts from its source ends the run here.
void checkBeforeWrite(const unsigned char* bufferEnd);
// True when the run's result parted from its source: it is not kept.
bool checkRefused();
// The run has ended: nothing more is compared.
void checkEndRun();
// files.cpp: sets resultLimit for the check's next part.
void aimResultLimit();
