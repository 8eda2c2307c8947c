// Source and result files. The source is read through a large buffer; the
// result is written through one. A regular result is written to a temporary file
// beside it and renamed over it only when the run succeeds, so an interrupted or
// failed run never damages the user's file.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/run.h"

namespace {

constexpr size_t sourceBufferSize = 256 * 1024;
constexpr size_t resultBufferSize = 256 * 1024;
constexpr size_t lineEndProbe = 64 * 1024;

unsigned char sourceBuffer[sourceBufferSize];
unsigned char resultBuffer[resultBufferSize];

struct SourceFile {
    int fd = -1;
    bool isMemory = false;
    bool atEof = false;
    bool known = false; // dev/ino below are valid
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
};
SourceFile source;

struct ResultFile {
    int fd = -1;
    bool isMemory = false;
    bool isNamed = false;   // a file named on the command line
    bool replaced = false;  // written to a temporary file, renamed at the end
    bool sameAsSource = false;
    std::string name;       // as typed
    std::string target;     // the file renamed over (links resolved)
    std::string lineEnd = "\r\n";
};
ResultFile result;

// The temporary file's path for the signal handler, which may not allocate.
char tempPath[PATH_MAX + 32];
volatile sig_atomic_t tempPathSet = 0;

void removeTempOnSignal(int sig) {
    if (tempPathSet) unlink(tempPath);
    signal(sig, SIG_DFL);
    raise(sig);
}

void watchSignals() {
    struct sigaction action {};
    action.sa_handler = removeTempOnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

void unwatchSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
}

void closeSource() {
    if (source.fd > 0) close(source.fd);
    source = SourceFile{};
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a rename must replace: a symbolic link is followed, so the link stays.
std::string replacementTarget(const std::string& name) {
    struct stat linkInfo {};
    if (lstat(name.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(name.c_str(), resolved) != nullptr) return resolved;
    }
    return name;
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void openTemporary(const struct stat* existing) {
    std::string pattern = directoryOf(result.target) + "/.pasindent-XXXXXX";
    if (pattern.size() >= sizeof tempPath - 1) fileError(result.name, ENAMETOOLONG);
    std::memcpy(tempPath, pattern.c_str(), pattern.size() + 1);
    watchSignals();
    int fd = mkstemp(tempPath);
    if (fd < 0) fileError(result.name, errno);
    tempPathSet = 1;
    result.fd = fd;
    result.replaced = true;
    if (existing != nullptr) {
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0) { /* keep ours */ }
        fchmod(fd, existing->st_mode & 07777);
    } else {
        fchmod(fd, newFileMode());
    }
}

void discardTemporary() {
    if (!result.replaced) return;
    if (result.fd >= 0) close(result.fd);
    result.fd = -1;
    unlink(tempPath);
    tempPathSet = 0;
    result.replaced = false;
}

void writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fileError(result.name.empty() ? "standard output" : result.name, errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Writes the buffer and renames the temporary file into place; returns false
// (after the file-error report) when that fails.
bool commitResult() {
    try {
        resultFlushBuffer();
    } catch (const RunEnd&) {
        return false;
    }
    if (!result.replaced) return true;
    int fd = result.fd;
    result.fd = -1;
    if (close(fd) != 0 || rename(tempPath, result.target.c_str()) != 0) {
        int err = errno;
        unlink(tempPath);
        tempPathSet = 0;
        result.replaced = false;
        reportFileError(result.name, err);
        return false;
    }
    tempPathSet = 0;
    result.replaced = false;
    return true;
}

} // namespace

const unsigned char* sourcePos = sourceBuffer;
const unsigned char* sourceEnd = sourceBuffer;
const unsigned char* sourceFastEnd = sourceBuffer;
unsigned char* resultPos = resultBuffer;
unsigned char* resultLimit = resultBuffer + resultBufferSize;

// ------------------------------------------------------------------ source

void sourceOpen(const std::string& name) {
    closeSource();
    sourcePos = sourceEnd = sourceFastEnd = sourceBuffer;
    MemoryStreams* memory = runMemory();
    if (name.empty() || name == "-") {
        source.name = "standard input";
        if (memory != nullptr) {
            source.isMemory = true;
            sourcePos = reinterpret_cast<const unsigned char*>(memory->input.data());
            sourceEnd = sourcePos + memory->input.size();
            sourceFastEnd = sourcePos;
            return;
        }
        source.fd = 0;
    } else {
        source.name = name;
        source.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (source.fd < 0) fileError(name, errno);
    }
    struct stat info {};
    if (fstat(source.fd, &info) == 0) {
        source.known = true;
        source.dev = info.st_dev;
        source.ino = info.st_ino;
    }
}

static size_t readSome(unsigned char* into, size_t room) {
    for (;;) {
        ssize_t n = read(source.fd, into, room);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) fileError(source.name, errno);
    }
}

bool sourceRefill() {
    if (source.isMemory || source.atEof || source.fd < 0) return false;
    size_t n = readSome(sourceBuffer, sourceBufferSize);
    if (n == 0) {
        source.atEof = true;
        return false;
    }
    sourcePos = sourceFastEnd = sourceBuffer;
    sourceEnd = sourceBuffer + n;
    return true;
}

bool sourceUsesLineFeeds() {
    // Called before anything was consumed: the probe fills the buffer's start.
    if (!source.isMemory && source.fd >= 0) {
        unsigned char* end = const_cast<unsigned char*>(sourceEnd);
        while (!source.atEof && static_cast<size_t>(end - sourceBuffer) < lineEndProbe &&
               std::memchr(sourceBuffer, '\r', static_cast<size_t>(end - sourceBuffer)) == nullptr &&
               std::memchr(sourceBuffer, '\n', static_cast<size_t>(end - sourceBuffer)) == nullptr) {
            size_t n = readSome(end, lineEndProbe - static_cast<size_t>(end - sourceBuffer));
            if (n == 0) source.atEof = true;
            end += n;
        }
        sourceEnd = end;
    }
    size_t size = static_cast<size_t>(sourceEnd - sourcePos);
    if (size > lineEndProbe) size = lineEndProbe;
    for (size_t i = 0; i < size; ++i) {
        if (sourcePos[i] == '\n') return true;
        if (sourcePos[i] == '\r') return false;
    }
    return false;
}

const std::string& sourceName() { return source.name; }

bool sourceIsFile(const std::string& otherName) {
    struct stat info {};
    return source.known && stat(otherName.c_str(), &info) == 0 && info.st_dev == source.dev &&
           info.st_ino == source.ino;
}

// ------------------------------------------------------------------ result

void resultOpen(const std::string& name) {
    result = ResultFile{};
    resultPos = resultBuffer;
    if (name.empty() || name == "-") {
        result.isMemory = runMemory() != nullptr;
        result.fd = 1;
        return;
    }
    result.name = name;
    result.isNamed = true;
    result.sameAsSource = sourceIsFile(name);
    result.target = replacementTarget(name);
    struct stat info {};
    if (stat(result.target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            result.fd = open(result.target.c_str(), O_WRONLY | O_CLOEXEC);
            if (result.fd < 0) fileError(name, errno);
            return;
        }
        if (access(result.target.c_str(), W_OK) != 0) fileError(name, errno);
        openTemporary(&info);
    } else if (errno == ENOENT) {
        openTemporary(nullptr);
    } else {
        fileError(name, errno);
    }
}

void resultSetLineEnd(bool lineFeedOnly) { result.lineEnd = lineFeedOnly ? "\n" : "\r\n"; }

void resultFlushBuffer() {
    size_t size = static_cast<size_t>(resultPos - resultBuffer);
    resultPos = resultBuffer;
    if (size == 0) return;
    if (result.isMemory) {
        runMemory()->output.append(reinterpret_cast<const char*>(resultBuffer), size);
        return;
    }
    if (result.fd < 0) return;
    writeAll(result.fd, resultBuffer, size);
}

void resultText(std::string_view text) {
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        if (resultPos == resultLimit) resultFlushBuffer();
        size_t room = static_cast<size_t>(resultLimit - resultPos);
        size_t n = size < room ? size : room;
        std::memcpy(resultPos, data, n);
        resultPos += n;
        data += n;
        size -= n;
    }
}

void resultLineEnd() { resultText(result.lineEnd); }

void resultBlanks(int64_t count) {
    while (count > 0) {
        if (resultPos == resultLimit) resultFlushBuffer();
        int64_t room = resultLimit - resultPos;
        int64_t n = count < room ? count : room;
        std::memset(resultPos, ' ', static_cast<size_t>(n));
        resultPos += n;
        count -= n;
    }
}

// ------------------------------------------------------------- run ending

void filesBeginRun() {
    closeSource();
    discardTemporary();
    if (result.fd > 1) close(result.fd);
    result = ResultFile{};
    resultPos = resultBuffer;
    sourcePos = sourceEnd = sourceFastEnd = sourceBuffer;
}

int filesFinishRun(int status, const char* messageLine) {
    bool keep = status == statusOk || (status == statusMessage && !result.sameAsSource);
    if (keep) {
        if (!commitResult()) status = statusFileError;
    } else {
        resultPos = resultBuffer; // nothing of a discarded run is written
        discardTemporary();
    }
    if (status == statusMessage && messageLine != nullptr && result.isNamed) {
        consoleErr(messageLine);
        consoleErr("\n");
    }
    if (result.fd > 1) close(result.fd);
    result.fd = -1;
    unwatchSignals();
    closeSource();
    return status;
}

bool resultIsSource() { return result.sameAsSource; }
