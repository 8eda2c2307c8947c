// Process facts (arguments, environment, own path), the console streams and
// the end of a run.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "platform/run.h"

extern char** environ;

namespace {
MemoryStreams* memoryStreams = nullptr;
std::vector<std::string> arguments;
std::string argumentZero;
int consoleOutError = 0;   // the first failed write to standard output
bool stdoutClosed = false; // the process started without a standard output
bool stdinClosed = false;  // the process started without a standard input

// Writes all of the text; returns 0 or the error number of the failed write.
int writeFd(int fd, std::string_view text) {
    return writeAllTo(fd, text.data(), text.size());
}

// A write to a closed pipe or past the file size limit fails with its error,
// which is reported as a file error, instead of ending the process unreported.
void failWritesInsteadOfSignals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}
} // namespace

MemoryStreams* runMemory() {
    return memoryStreams;
}

int writeAllTo(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

void endRun(int status, const char* messageLine) {
    throw RunEnd{status, messageLine};
}

void reportFileError(const std::string& name, int errnoValue) {
    consoleErr("pasindent: " + name + ": " + std::strerror(errnoValue) + "\n");
}

void fileError(const std::string& name, int errnoValue) {
    reportFileError(name, errnoValue);
    endRun(statusFileError);
}

// A failure is kept and reported when the run ends, so that the help viewer
// and the version line need no error path of their own.
void consoleOut(std::string_view text) {
    if (memoryStreams != nullptr) {
        memoryStreams->output.append(text);
        return;
    }
    int err = stdoutClosed ? EBADF : writeFd(1, text);
    if (consoleOutError == 0) consoleOutError = err;
}

// Nothing sensible is left to report a broken standard error to.
void consoleErr(std::string_view text) {
    if (memoryStreams != nullptr) {
        memoryStreams->errors.append(text);
        return;
    }
    writeFd(2, text);
}

bool stdoutIsTerminal() {
    return memoryStreams == nullptr && isatty(1) != 0;
}
bool stdinIsTerminal() {
    return memoryStreams == nullptr && isatty(0) != 0;
}

// Descriptors are handed out lowest first: opening /dev/null while 0, 1 or 2
// is free fills it. Where even that fails, the number stays free and the
// messages meant for it are lost, as they would be anyway.
// Standard input or output was closed, so reading or writing it fails as the
// closed stream would have, instead of reading an empty source or vanishing
// into /dev/null as a success.
void platformOpenStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 0) stdinClosed = true;
        if (fd == 1) stdoutClosed = true;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

bool standardOutputClosedAtStart() {
    return stdoutClosed;
}

bool standardInputClosedAtStart() {
    return stdinClosed;
}

const std::vector<std::string>& processArguments() {
    return arguments;
}

std::string processProgramPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) return std::string(path, static_cast<size_t>(n));
    return argumentZero;
}

const std::vector<std::string>& processEnvironment() {
    static std::vector<std::string> strings;
    strings.clear();
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) strings.emplace_back(*e);
    return strings;
}

void platformBeginRun(MemoryStreams* memory, const std::vector<std::string>& args,
                      const std::string& programPath) {
    memoryStreams = memory;
    arguments = args;
    argumentZero = programPath;
    consoleOutError = 0;
    if (memory == nullptr) failWritesInsteadOfSignals();
    filesBeginRun();
}

// Text that did not reach standard output (help, version) fails the run.
int platformFinishRun(int status, const char* messageLine) {
    int finalStatus = filesFinishRun(status, messageLine);
    if (consoleOutError != 0 && finalStatus != statusFileError) {
        reportFileError("standard output", consoleOutError);
        finalStatus = statusFileError;
    }
    memoryStreams = nullptr;
    return finalStatus;
}
