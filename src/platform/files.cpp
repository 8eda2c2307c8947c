// Source and result files. The source is read through a large buffer; the
// result is written through one. A regular result is written to a temporary file
// beside it and renamed over it only when the run succeeds (replacement.cpp), so
// an interrupted or failed run never damages the user's file.
#include <cerrno>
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
constexpr size_t lineEndProbeSize = 64 * 1024;

// Two source buffers take turns, so that the result check on its worker
// thread may still read the one before while the next is filled.
unsigned char sourceBuffers[2][sourceBufferSize];
unsigned char* sourceBuffer = sourceBuffers[0];
unsigned char resultBuffer[resultBufferSize];
unsigned char lineEndProbe[lineEndProbeSize]; // the rest of a regular file, looked through

struct SourceFile {
    int fd = -1;
    bool isMemory = false;
    bool atEof = false;
    bool isRegular = false; // a regular file: may be looked through ahead of the reader
    bool known = false;     // dev/ino below are valid
    dev_t dev = 0;
    ino_t ino = 0;
    FileStamp stamp; // what the file was when it was opened
    std::string name;
};
SourceFile source;

struct ResultFile {
    int fd = -1;
    bool isMemory = false;
    bool isNamed = false;  // a file named on the command line
    bool replaced = false; // written to a temporary file, renamed at the end
    bool sameAsSource = false;
    std::string name;   // as typed
    std::string target; // the file renamed over (links resolved)
    std::string lineEnd = "\n";
    FileStamp expected; // replaced only while the file is still this one
};
ResultFile result;

void closeSource() {
    if (source.fd > 0) close(source.fd);
    source = SourceFile{};
}

void openTemporary(const struct stat* existing) {
    int fd = temporaryCreate(result.target, existing);
    if (fd < 0) fileError(result.name, errno);
    result.fd = fd;
    result.replaced = true;
}

void discardTemporary() {
    if (!result.replaced) return;
    if (result.fd >= 0) close(result.fd);
    result.fd = -1;
    temporaryDiscard();
    result.replaced = false;
}

// A named result written directly (a device, a pipe): its close may still
// report a failed write.
bool closeDirectResult() {
    if (!result.isNamed || result.fd < 0) return true;
    int fd = result.fd;
    result.fd = -1;
    if (close(fd) == 0) return true;
    reportFileError(result.name, errno);
    return false;
}

void writeAll(int fd, const unsigned char* data, size_t size) {
    int err = writeAllTo(fd, data, size);
    if (err != 0) fileError(result.name.empty() ? "standard output" : result.name, err);
}

// Writes the buffer and renames the temporary file into place; returns false
// (after the file-error report, with the temporary file removed) when any step
// fails.
bool commitResult() {
    try {
        resultFlushBuffer();
    } catch (const RunEnd&) {
        discardTemporary();
        return false;
    }
    if (!result.replaced) return closeDirectResult();
    int fd = result.fd;
    result.fd = -1;
    int err = temporarySettle(fd, result.target, &result.expected);
    if (err == 0) {
        result.replaced = false;
        return true;
    }
    discardTemporary();
    if (err == fileChangedMeanwhile)
        consoleErr("pasindent: " + result.name +
                   ": the file changed while it was formatted; it is left as it is\n");
    else
        reportFileError(result.name, err);
    return false;
}

// The source window: where its first byte lies, and its offset in the source.
struct SourceWindow {
    const unsigned char* start = nullptr;
    int64_t offset = 0;
};
SourceWindow window;
int64_t resultWritten = 0; // bytes of the result buffers written before this one

void setSourceWindow(const unsigned char* start, int64_t offset) {
    window.start = start;
    window.offset = offset;
    checkNewWindow(start);
}

unsigned char* const resultBufferEnd = resultBuffer + resultBufferSize;

// The result buffer is empty again.
void restartResultBuffer() {
    resultPos = resultBuffer;
    checkNewResultBuffer(resultBuffer);
    aimResultLimit();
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
    setSourceWindow(sourceBuffer, 0);
    MemoryStreams* memory = runMemory();
    if (name.empty() || name == "-") {
        source.name = "standard input";
        if (memory != nullptr) {
            source.isMemory = true;
            sourcePos = reinterpret_cast<const unsigned char*>(memory->input.data());
            sourceEnd = sourcePos + memory->input.size();
            sourceFastEnd = sourcePos;
            setSourceWindow(sourcePos, 0);
            return;
        }
        if (standardInputClosedAtStart()) fileError(source.name, EBADF);
        source.fd = 0;
    } else {
        source.name = name;
        source.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (source.fd < 0) fileError(name, errno);
    }
    struct stat info {};
    if (fstat(source.fd, &info) == 0) {
        source.isRegular = S_ISREG(info.st_mode);
        source.known = true;
        source.dev = info.st_dev;
        source.ino = info.st_ino;
        if (source.isRegular) source.stamp = stampOf(source.fd);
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
    // The window's bytes are about to be overwritten: the check takes them all now.
    checkBeforeRefill(resultPos);
    int64_t nextOffset = window.offset + (sourceEnd - window.start);
    unsigned char* next = sourceBuffer == sourceBuffers[0] ? sourceBuffers[1] : sourceBuffers[0];
    size_t n = readSome(next, sourceBufferSize);
    if (n == 0) {
        source.atEof = true;
        return false;
    }
    sourceBuffer = next;
    sourcePos = sourceFastEnd = sourceBuffer;
    sourceEnd = sourceBuffer + n;
    setSourceWindow(sourceBuffer, nextOffset);
    return true;
}

int64_t sourceOffsetAt(const unsigned char* p) {
    return window.offset + (p - window.start);
}

// The first line-end character among the bytes: '\r', '\n', or 0 for none.
static int firstLineEnd(const unsigned char* data, size_t size) {
    const void* lf = std::memchr(data, '\n', size);
    size_t beforeLf =
        lf == nullptr ? size : static_cast<size_t>(static_cast<const unsigned char*>(lf) - data);
    if (std::memchr(data, '\r', beforeLf) != nullptr) return '\r';
    return lf == nullptr ? 0 : '\n';
}

// Reads more of a stream into the window, behind what it holds; false when
// the buffer is full or the stream has ended. The reader has not moved yet.
static bool sourceExtendWindow() {
    size_t held = static_cast<size_t>(sourceEnd - sourceBuffer);
    if (source.atEof || held == sourceBufferSize) return false;
    size_t n = readSome(sourceBuffer + held, sourceBufferSize - held);
    if (n == 0) {
        source.atEof = true;
        return false;
    }
    sourceEnd += n;
    return true;
}

// The first line-end character of a regular file behind the window, looked
// up with pread: the file's offset stays, and the memory needed stays small
// however long the line. A read error is left for the reader to report.
static int firstLineEndInFile() {
    off_t offset = lseek(source.fd, 0, SEEK_CUR);
    if (offset < 0) return 0;
    for (;;) {
        ssize_t n = pread(source.fd, lineEndProbe, lineEndProbeSize, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        int end = firstLineEnd(lineEndProbe, static_cast<size_t>(n));
        if (end != 0) return end;
        offset += n;
    }
}

bool sourceUsesLineFeeds() {
    if (sourcePos == sourceEnd) sourceRefill();
    int end = firstLineEnd(sourcePos, static_cast<size_t>(sourceEnd - sourcePos));
    if (source.isMemory || source.fd < 0) return end != '\r';
    while (end == 0 && !source.isRegular) {
        const unsigned char* seen = sourceEnd;
        if (!sourceExtendWindow()) break;
        end = firstLineEnd(seen, static_cast<size_t>(sourceEnd - seen));
    }
    if (end == 0 && source.isRegular && !source.atEof) end = firstLineEndInFile();
    return end != '\r';
}

const std::string& sourceName() {
    return source.name;
}

bool sourceIsFile(const std::string& otherName) {
    struct stat info {};
    return source.known && stat(otherName.c_str(), &info) == 0 && info.st_dev == source.dev &&
           info.st_ino == source.ino;
}

// ------------------------------------------------------------------ result

// True when the descriptor is the regular file the source is read from.
static bool isTheSourceFile(int fd) {
    struct stat info {};
    return source.known && source.isRegular && fstat(fd, &info) == 0 && info.st_dev == source.dev &&
           info.st_ino == source.ino;
}

// True when standard output is the file stat described (RESULT /dev/stdout,
// or the file the shell redirected it to).
static bool isStandardOutput(const struct stat& file) {
    struct stat info {};
    return runMemory() == nullptr && fstat(1, &info) == 0 && info.st_dev == file.st_dev &&
           info.st_ino == file.st_ino;
}

// The result goes to standard output. Standard output appended to the very
// file being read would feed the result back into the source for ever: the
// run is refused, as nothing can be written there safely.
static void resultToStandardOutput() {
    result.isMemory = runMemory() != nullptr;
    result.fd = 1;
    if (!result.isMemory && standardOutputClosedAtStart()) fileError("standard output", EBADF);
    if (result.isMemory || !isTheSourceFile(1)) return;
    consoleErr("pasindent: " + source.name + ": input file is output file\n");
    endRun(statusFileError);
}

void resultOpen(const std::string& name) {
    result = ResultFile{};
    restartResultBuffer();
    if (name.empty() || name == "-") return resultToStandardOutput();
    result.name = name;
    result.isNamed = true;
    result.sameAsSource = sourceIsFile(name);
    if (result.sameAsSource) result.expected = source.stamp;
    int linkError = 0;
    result.target = replacementTarget(name, linkError);
    if (linkError != 0) fileError(name, linkError);
    struct stat info {};
    if (stat(result.target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            result.fd = open(result.target.c_str(), O_WRONLY | O_CLOEXEC);
            if (result.fd < 0) fileError(name, errno);
            return;
        }
        // Standard output named as a file: written to as it stands, for what
        // the shell put there before and appends after must stay. The source
        // named as the result is still replaced in place.
        if (!result.sameAsSource && isStandardOutput(info)) {
            result.isNamed = false;
            return resultToStandardOutput();
        }
        if (access(result.target.c_str(), W_OK) != 0) fileError(name, errno);
        openTemporary(&info);
    } else if (errno == ENOENT) {
        openTemporary(nullptr);
    } else {
        fileError(name, errno);
    }
}

void resultExpectUnchanged(const FileStamp& stamp) {
    result.expected = stamp;
}

void resultSetLineEnd(bool lineFeedOnly) {
    result.lineEnd = lineFeedOnly ? "\n" : "\r\n";
}

void aimResultLimit() {
    resultLimit = checkPartLimit(resultPos, resultBufferEnd);
}

void resultFlushBuffer() {
    size_t size = static_cast<size_t>(resultPos - resultBuffer);
    if (size == 0) return;
    checkBeforeWrite(resultPos);
    resultWritten += static_cast<int64_t>(size);
    restartResultBuffer();
    if (result.isMemory)
        runMemory()->output.append(reinterpret_cast<const char*>(resultBuffer), size);
    else if (result.fd >= 0)
        writeAll(result.fd, resultBuffer, size);
    // The buffer's bytes are out: its first part may be claimed now.
    checkClaimResultPart(resultPos, resultLimit);
}

void resultLimitReached() {
    if (resultPos == resultBufferEnd) {
        resultFlushBuffer();
        return;
    }
    checkResultPart(resultPos);
    aimResultLimit();
    checkClaimResultPart(resultPos, resultLimit);
}

void resultText(std::string_view text) {
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        if (resultPos == resultLimit) resultLimitReached();
        size_t room = static_cast<size_t>(resultLimit - resultPos);
        size_t n = size < room ? size : room;
        std::memcpy(resultPos, data, n);
        resultPos += n;
        data += n;
        size -= n;
    }
}

void resultLineEnd() {
    // A line feed with room for it, the common case, goes in as one byte.
    if (result.lineEnd.size() == 1 && resultPos != resultLimit) {
        *resultPos++ = '\n';
        return;
    }
    resultText(result.lineEnd);
}

void resultBlanks(int64_t count) {
    while (count > 0) {
        if (resultPos == resultLimit) resultLimitReached();
        int64_t room = resultLimit - resultPos;
        int64_t n = count < room ? count : room;
        std::memset(resultPos, ' ', static_cast<size_t>(n));
        resultPos += n;
        count -= n;
    }
}

// ------------------------------------------------------------- run ending

void filesBeginRun() {
    checkBeginRun();
    closeSource();
    discardTemporary();
    if (result.fd > 1) close(result.fd);
    result = ResultFile{};
    resultWritten = 0;
    restartResultBuffer();
    sourcePos = sourceEnd = sourceFastEnd = sourceBuffer;
}

int filesFinishRun(int status, const char* messageLine) {
    bool refused = checkRefused();
    checkEndRun();
    bool keep =
        !refused && (status == statusOk || (status == statusMessage && !result.sameAsSource));
    if (keep) {
        if (!commitResult()) status = statusFileError;
    } else {
        restartResultBuffer(); // nothing of a discarded run is written
        discardTemporary();
    }
    if (status == statusMessage && messageLine != nullptr && result.isNamed) {
        consoleErr(messageLine);
        consoleErr("\n");
    }
    if (result.fd > 1) close(result.fd);
    result.fd = -1;
    temporaryUnwatchSignals();
    closeSource();
    return status;
}

bool resultIsSource() {
    return result.sameAsSource;
}

// ------------------------------------------------------------ result check

int64_t resultOffsetNow() {
    return resultWritten + (resultPos - resultBuffer);
}
