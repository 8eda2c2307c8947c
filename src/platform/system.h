// The system services beyond one source and one result: paths tested without
// opening them, directory listings, whole files read and replaced, and the
// worker processes that format many files side by side. The command line's
// path test and the project forms use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ------------------------------------------------------------------- paths

enum PathKind : uint8_t { pathMissing, pathRegular, pathDirectory, pathLink, pathOther };

struct PathFacts {
    PathKind kind;
    int error;       // the errno when kind is pathMissing
    uint64_t device; // device and inode name one file, whatever the path
    uint64_t inode;
};

// What the name is, by stat (followLinks) or lstat; nothing is opened.
PathFacts platformPathFacts(const std::string& name, bool followLinks);
// True when the name is a file of any kind, a directory or a symbolic link.
bool platformPathExists(const std::string& name);
bool platformIsDirectory(const std::string& name);
// The current directory, or "." when the system cannot tell it.
std::string platformCurrentDirectory();
// The name with every symbolic link and "." or ".." resolved; "" when that fails.
std::string platformResolvedPath(const std::string& name);

// The entry names of a directory, without "." and "..", in the system's order.
// Returns 0, or the errno of the failure.
int platformListDirectory(const std::string& dir, std::vector<std::string>& names);

// ------------------------------------------------------------- whole files

// What a file was when it was opened to be read: a file replaced in place
// must still be that one, unchanged, or another program's change would be lost.
struct FileStamp {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
};

// Reads all of a named file into bytes, and what it was when opened into
// stamp when one is given; returns 0 or the errno.
int platformReadFile(const std::string& name, std::string& bytes, FileStamp* stamp = nullptr);
// Reads a named file's first `limit` bytes and, when it holds more, one byte
// more (so that a longer file shows as longer); returns 0 or the errno.
int platformReadFileHead(const std::string& name, std::string& bytes, size_t limit);
// Reads all of standard input; returns 0 or the errno.
int platformReadStandardInput(std::string& bytes);
// Writes all of bytes to standard output or standard error; returns 0 or the errno.
int platformWriteStandardOutput(std::string_view bytes);
int platformWriteStandardError(std::string_view bytes);
// Replaces a file by bytes exactly as a run replaces its result file (a
// temporary file beside it renamed over it, its mode kept, a link's target
// replaced). Returns the status the run would end with (0 or 3); the report of
// a failure ("pasindent: NAME: REASON") is appended to errors. With a stamp,
// a file that is no longer what the stamp says is left as it is (status 3).
int platformReplaceFile(const std::string& name, std::string_view bytes, std::string& errors,
                        const FileStamp* expected = nullptr);

// ------------------------------------------------------- worker processes

// A worker and the two ends of its channel as the parent holds them: jobs are
// sent on `channel`, outcomes come back on it.
struct WorkerProcess {
    int32_t pid = -1;
    int channel = -1;
};

// Starts a worker process. In the parent it returns 1 with `worker` filled in;
// in the new process it returns 0 with worker.channel its own end, every
// channel of `others` closed. Returns -1 (errno set) when no process can be made.
int platformForkWorker(WorkerProcess& worker, const std::vector<WorkerProcess>& others);
// Ends a worker process at once, with this exit status.
[[noreturn]] void platformEndWorker(int status);
// Closes the parent's end of the channel and waits for the worker; returns its
// exit status, or 128 + the signal that ended it.
int platformReapWorker(WorkerProcess& worker);

// Appends what the descriptor holds to `into`: the number of bytes read, 0 at
// the end, -1 on an error. Blocks until something arrives.
int64_t platformReadSome(int fd, std::string& into);
// Sends all of bytes on a channel; returns 0 or the errno (a closed peer is
// EPIPE, never a signal).
int platformSendAll(int fd, std::string_view bytes);
// Waits at most timeoutMs for input on any of fds; marks in ready which have it.
// Returns the number ready (0 when the time ran out).
int platformWaitForInput(const std::vector<int>& fds, int timeoutMs, std::vector<bool>& ready);

// The processors this process may run on.
unsigned platformProcessorCount();
bool platformStderrIsTerminal();
