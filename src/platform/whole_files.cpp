// Whole files at once: a file or standard input read into memory, bytes
// written to the standard streams with the failure told, and a file replaced
// by new bytes through the same steps that replace a run's result file.
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/run.h"
#include "platform/system.h"

namespace {

// Appends everything the descriptor holds, or its first `limit` bytes and
// one more; 0 or the errno.
int readAll(int fd, std::string& bytes, size_t limit = SIZE_MAX - 1) {
    char buffer[64 * 1024];
    while (bytes.size() <= limit) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    bytes.resize(limit + 1);
    return 0;
}

// Opens the file, takes its stamp when asked, and reads it.
int readNamed(const std::string& name, std::string& bytes, size_t limit, FileStamp* stamp) {
    bytes.clear();
    int fd = -1;
    do {
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    if (stamp != nullptr) *stamp = stampOf(fd);
    int err = readAll(fd, bytes, limit);
    close(fd);
    return err;
}

} // namespace

int platformReadFileHead(const std::string& name, std::string& bytes, size_t limit) {
    return readNamed(name, bytes, limit, nullptr);
}

int platformReadFile(const std::string& name, std::string& bytes, FileStamp* stamp) {
    return readNamed(name, bytes, SIZE_MAX - 1, stamp);
}

int platformReadStandardInput(std::string& bytes) {
    bytes.clear();
    if (standardInputClosedAtStart()) return EBADF;
    return readAll(0, bytes);
}

int platformWriteStandardOutput(std::string_view bytes) {
    if (standardOutputClosedAtStart()) return EBADF;
    return writeAllTo(1, bytes.data(), bytes.size());
}
int platformWriteStandardError(std::string_view bytes) {
    return writeAllTo(2, bytes.data(), bytes.size());
}

// The replacement is a run of its own in the platform layer: the result is
// opened, written and committed as any result is, and a failure that ends it
// is caught here, with its report held in memory for the caller.
int platformReplaceFile(const std::string& name, std::string_view bytes, std::string& errors,
                        const FileStamp* expected) {
    MemoryStreams console;
    platformBeginRun(&console, {}, "");
    int status = statusOk;
    try {
        resultOpen(name);
        if (expected != nullptr) resultExpectUnchanged(*expected);
        resultText(bytes);
    } catch (const RunEnd& end) {
        status = end.status;
    }
    status = platformFinishRun(status, nullptr);
    errors += console.errors;
    return status;
}
