// Internal to the platform layer: the state of the run in progress.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"

MemoryStreams* runMemory();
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
// failed; the temporary file is then still there for temporaryDiscard.
int temporarySettle(int fd, const std::string& target);
// Removes the temporary file, if one is there.
void temporaryDiscard();
// Puts back the signal actions that temporaryCreate took over.
void temporaryUnwatchSignals();
