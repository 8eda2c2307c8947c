// Process facts (arguments, environment, own path), the console streams and
// the end of a run.
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <pthread.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "platform/run.h"

extern char** environ;

namespace {
MemoryStreams* memoryStreams = nullptr;
std::vector<std::string> arguments;
std::string argumentZero;

void writeFd(int fd, std::string_view text) {
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return; // nothing sensible is left to report a broken console to
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}
} // namespace

MemoryStreams* runMemory() { return memoryStreams; }

void endRun(int status, const char* messageLine) { throw RunEnd{status, messageLine}; }

void reportFileError(const std::string& name, int errnoValue) {
    consoleErr("pasindent: " + name + ": " + std::strerror(errnoValue) + "\n");
}

void fileError(const std::string& name, int errnoValue) {
    reportFileError(name, errnoValue);
    endRun(statusFileError);
}

void consoleOut(std::string_view text) {
    if (memoryStreams != nullptr) {
        memoryStreams->output.append(text);
        return;
    }
    writeFd(1, text);
}

void consoleErr(std::string_view text) {
    if (memoryStreams != nullptr) {
        memoryStreams->errors.append(text);
        return;
    }
    writeFd(2, text);
}

bool stdoutIsTerminal() { return memoryStreams == nullptr && isatty(1) != 0; }
bool stdinIsTerminal() { return memoryStreams == nullptr && isatty(0) != 0; }

const std::vector<std::string>& processArguments() { return arguments; }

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
    filesBeginRun();
}

int platformFinishRun(int status, const char* messageLine) {
    int finalStatus = filesFinishRun(status, messageLine);
    memoryStreams = nullptr;
    return finalStatus;
}

namespace {
struct ThreadCall {
    void (*body)(void*);
    void* arg;
};
void* threadMain(void* p) {
    ThreadCall* call = static_cast<ThreadCall*>(p);
    call->body(call->arg);
    return nullptr;
}
} // namespace

void runWithStack(size_t stackSize, void (*body)(void*), void* arg) {
    ThreadCall call{body, arg};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    if (pthread_create(&thread, &attr, threadMain, &call) == 0) pthread_join(thread, nullptr);
    else body(arg);
    pthread_attr_destroy(&attr);
}
