// Replacing a regular result safely. The new text goes into a temporary file
// beside the result, which is renamed over it only after everything has been
// written; every other way out removes the temporary file, the signals that
// end the process included. The replaced file keeps its mode bits and, where
// the system allows, its owner and group.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/run.h"

const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGALRM,
                             SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
const size_t endingSignalCount = sizeof endingSignals / sizeof endingSignals[0];

sigset_t holdSignals() {
    sigset_t held, old;
    sigemptyset(&held);
    for (int sig : endingSignals) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &old);
    return old;
}

void releaseSignals(const sigset_t& old) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void catchEndingSignals(void (*handler)(int), bool holdAll, struct sigaction* olds) {
    struct sigaction action {};
    action.sa_handler = handler;
    if (holdAll)
        sigfillset(&action.sa_mask);
    else
        sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < endingSignalCount; ++i) {
        struct sigaction old {};
        sigaction(endingSignals[i], nullptr, &old);
        if (olds != nullptr) olds[i] = old;
        if (old.sa_handler != SIG_IGN) sigaction(endingSignals[i], &action, nullptr);
    }
}

namespace {

constexpr int linkHopsMax = 40; // as the system's own limit for a path

// The temporary file's path, for the signal handler, which may not allocate.
char tempPath[PATH_MAX + 32];
volatile sig_atomic_t tempPathSet = 0;

// What the new file is given after its last write.
struct KeptAttributes {
    bool existed;
    mode_t mode; // all twelve mode bits
    uid_t owner;
    gid_t group;
};
KeptAttributes kept;

void removeTempOnSignal(int sig) {
    if (tempPathSet) unlink(tempPath);
    signal(sig, SIG_DFL);
    raise(sig); // delivered, with its default action, when the handler returns
}

struct sigaction oldActions[sizeof endingSignals / sizeof endingSignals[0]];
bool watching = false;

void watchSignals() {
    if (watching) return;
    catchEndingSignals(removeTempOnSignal, false, oldActions);
    watching = true;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The text of a symbolic link; empty when it cannot be read.
std::string linkText(const std::string& path) {
    std::string text(256, '\0');
    for (;;) {
        ssize_t n = readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < text.size()) return text.substr(0, static_cast<size_t>(n));
        text.resize(text.size() * 2);
    }
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The owner and the group where the system allows it (a user may give a file
// to a group of their own), then the mode: a change of owner clears the
// set-user-ID and set-group-ID bits, and so does a write by anyone without the
// right to keep them. Where the old owner or group cannot be kept, its
// set-ID bit is not put back either: it would run the program with the
// rights of the user who formatted it. A new file's mode is the usual one
// where the file system keeps modes at all.
int keepAttributes(int fd) {
    if (!kept.existed) {
        fchmod(fd, kept.mode);
        return 0;
    }
    mode_t mode = kept.mode;
    if (fchown(fd, kept.owner, static_cast<gid_t>(-1)) != 0) mode &= ~mode_t{S_ISUID};
    if (fchown(fd, static_cast<uid_t>(-1), kept.group) != 0) mode &= ~mode_t{S_ISGID};
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

} // namespace

// A name that leads to something is resolved by the system, which knows the
// links of /proc as well (/dev/stdout); only a link to nothing yet is followed
// here by hand.
std::string replacementTarget(const std::string& name, int& errnoValue) {
    errnoValue = 0;
    struct stat info {};
    if (stat(name.c_str(), &info) == 0) {
        struct stat linkInfo {};
        bool isLink = lstat(name.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
        char resolved[PATH_MAX];
        if (!S_ISREG(info.st_mode) || !isLink || realpath(name.c_str(), resolved) == nullptr)
            return name;
        return resolved;
    }
    std::string path = name;
    for (int hop = 0; hop < linkHopsMax; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string text = linkText(path);
        if (text.empty()) return path;
        path = text[0] == '/' ? text : directoryOf(path) + "/" + text;
    }
    errnoValue = ELOOP;
    return name;
}

int temporaryCreate(const std::string& target, const struct stat* existing) {
    std::string pattern = directoryOf(target) + "/.pasindent-XXXXXX";
    if (pattern.size() >= sizeof tempPath) {
        errno = ENAMETOOLONG;
        return -1;
    }
    kept = existing != nullptr
               ? KeptAttributes{true, existing->st_mode & 07777, existing->st_uid, existing->st_gid}
               : KeptAttributes{false, newFileMode(), 0, 0};
    watchSignals();
    sigset_t old = holdSignals();
    std::memcpy(tempPath, pattern.c_str(), pattern.size() + 1);
    int fd = mkostemp(tempPath, O_CLOEXEC);
    int err = errno;
    tempPathSet = fd >= 0;
    releaseSignals(old);
    errno = err;
    return fd;
}

// The stamp of what stat tells.
static FileStamp stampFrom(const struct stat& info) {
    return FileStamp{true,
                     static_cast<uint64_t>(info.st_dev),
                     static_cast<uint64_t>(info.st_ino),
                     static_cast<int64_t>(info.st_size),
                     static_cast<int64_t>(info.st_mtim.tv_sec),
                     static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

FileStamp stampOf(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return FileStamp{};
    return stampFrom(info);
}

// True while the path names the file the stamp describes, as it was.
static bool stillAsStamped(const std::string& path, const FileStamp& expected) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    FileStamp now = stampFrom(info);
    return now.device == expected.device && now.inode == expected.inode &&
           now.size == expected.size && now.modifiedSeconds == expected.modifiedSeconds &&
           now.modifiedNanoseconds == expected.modifiedNanoseconds;
}

// Reads up to `size` bytes, again after an interruption; the count, 0 at
// the end, -1 on an error.
static ssize_t readSome(int fd, char* into, size_t size) {
    ssize_t n = 0;
    do {
        n = read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// True when the two files hold the same bytes; false also when either cannot
// be read.
static bool sameBytes(const char* onePath, const char* otherPath) {
    int one = open(onePath, O_RDONLY | O_CLOEXEC);
    int other = open(otherPath, O_RDONLY | O_CLOEXEC);
    bool same = one >= 0 && other >= 0;
    static char oneBlock[64 * 1024], otherBlock[64 * 1024];
    while (same) {
        ssize_t n = readSome(one, oneBlock, sizeof oneBlock);
        ssize_t m = n > 0 ? readSome(other, otherBlock, static_cast<size_t>(n))
                          : readSome(other, otherBlock, 1);
        same = n >= 0 && n == m && std::memcmp(oneBlock, otherBlock, static_cast<size_t>(n)) == 0;
        if (n == 0) break;
    }
    if (one >= 0) close(one);
    if (other >= 0) close(other);
    return same;
}

int temporarySettle(int fd, const std::string& target, const FileStamp* expected) {
    int err = keepAttributes(fd);
    if (close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return err;
    sigset_t old = holdSignals();
    // A worker whose parent has ended was not waited for: it replaces nothing.
    if (workerOrphaned()) {
        temporaryDiscard();
        _exit(statusFileError);
    }
    // Another program saved the file, or removed it, while it was formatted:
    // its text wins over a result made from the text before. A change that
    // already holds the result (another run of this program on the same
    // file) loses nothing: the file is left as it is, and that is success.
    if (expected != nullptr && expected->known && !stillAsStamped(target, *expected)) {
        if (!sameBytes(tempPath, target.c_str())) err = fileChangedMeanwhile;
        if (err == 0) temporaryDiscard();
    } else if (rename(tempPath, target.c_str()) == 0) {
        tempPathSet = 0;
    } else {
        err = errno;
    }
    releaseSignals(old);
    return err;
}

void temporaryDiscard() {
    if (!tempPathSet) return;
    unlink(tempPath);
    tempPathSet = 0;
}

void temporaryUnwatchSignals() {
    if (!watching) return;
    for (size_t i = 0; i < endingSignalCount; ++i)
        sigaction(endingSignals[i], &oldActions[i], nullptr);
    watching = false;
}
