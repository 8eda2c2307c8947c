// Worker processes: each is a copy of the program made by fork, joined to the
// parent by one socket pair on which jobs go out and outcomes come back. A
// socket (not a pipe) lets either side send to a peer that has gone without a
// signal ending the sender.
//
// A parent told to end by a signal ends its workers first and waits for
// them, so that no file is replaced after the command has ended; a worker
// whose parent has gone all the same (SIGKILL) replaces nothing.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/run.h"
#include "platform/system.h"

namespace {

// The parent's running workers, for its signal handler, which may not
// allocate: a free slot holds 0. As many as -j may ask for.
constexpr size_t workerSlots = 1024;
volatile pid_t workerPids[workerSlots];
bool endingWatched = false;

// In a worker: the parent that started it (0 in the parent).
pid_t parentPid = 0;

// The parent's answer to an ending signal: every worker is told to end and
// waited for, then the signal ends the parent as it would have.
void endWorkersOnSignal(int sig) {
    for (size_t i = 0; i < workerSlots; ++i)
        if (workerPids[i] > 0) kill(workerPids[i], SIGTERM);
    for (size_t i = 0; i < workerSlots; ++i) {
        pid_t pid = workerPids[i];
        while (pid > 0 && waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    signal(sig, SIG_DFL);
    raise(sig); // delivered, with its default action, when the handler returns
}

// In the parent, once: the ending signals (but those it was told to ignore)
// end the workers as well.
void watchEndingSignals() {
    if (endingWatched) return;
    catchEndingSignals(endWorkersOnSignal, true, nullptr);
    endingWatched = true;
}

// A worker starts with the parent's handlers taken back and knows no workers.
void becomeWorker(pid_t parent) {
    for (size_t i = 0; i < workerSlots; ++i) workerPids[i] = 0;
    if (endingWatched)
        for (size_t i = 0; i < endingSignalCount; ++i) {
            struct sigaction old {};
            sigaction(endingSignals[i], nullptr, &old);
            if (old.sa_handler == endWorkersOnSignal) signal(endingSignals[i], SIG_DFL);
        }
    endingWatched = false;
    parentPid = parent;
}

void rememberWorker(pid_t pid) {
    for (size_t i = 0; i < workerSlots; ++i)
        if (workerPids[i] == 0) {
            workerPids[i] = pid;
            return;
        }
}

void forgetWorker(pid_t pid) {
    for (size_t i = 0; i < workerSlots; ++i)
        if (workerPids[i] == pid) workerPids[i] = 0;
}

// fork, with the ending signals held until the new worker is remembered (in
// the parent) or the parent's handlers are taken back (in the worker).
pid_t forkHeld() {
    watchEndingSignals();
    pid_t parent = getpid();
    sigset_t old = holdSignals();
    pid_t pid = fork();
    int err = errno;
    if (pid == 0) becomeWorker(parent);
    if (pid > 0) rememberWorker(pid);
    releaseSignals(old);
    errno = err;
    return pid;
}

} // namespace

bool workerOrphaned() {
    return parentPid != 0 && getppid() != parentPid;
}

int platformForkWorker(WorkerProcess& worker, const std::vector<WorkerProcess>& others) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    pid_t pid = forkHeld();
    if (pid < 0) {
        int err = errno;
        close(ends[0]);
        close(ends[1]);
        errno = err;
        return -1;
    }
    if (pid == 0) {
        // The worker keeps its own end only: a channel held open here would
        // hide from another worker that the parent has closed its end.
        close(ends[0]);
        for (const WorkerProcess& other : others)
            if (other.channel >= 0) close(other.channel);
        worker.pid = 0;
        worker.channel = ends[1];
        return 0;
    }
    close(ends[1]);
    worker.pid = pid;
    worker.channel = ends[0];
    return 1;
}

void platformEndWorker(int status) {
    _exit(status);
}

int platformReapWorker(WorkerProcess& worker) {
    if (worker.channel >= 0) close(worker.channel);
    worker.channel = -1;
    if (worker.pid <= 0) return 0;
    // Its channel is closed: it ends of its own accord, and a signal now need
    // not wait for it.
    sigset_t held = holdSignals();
    forgetWorker(worker.pid);
    releaseSignals(held);
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0) {
        if (errno != EINTR) {
            worker.pid = -1;
            return 0;
        }
    }
    worker.pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

int64_t platformReadSome(int fd, std::string& into) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) into.append(buffer, static_cast<size_t>(n));
        return n;
    }
}

int platformSendAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int platformWaitForInput(const std::vector<int>& fds, int timeoutMs, std::vector<bool>& ready) {
    std::vector<struct pollfd> polled;
    for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
    ready.assign(fds.size(), false);
    int n = 0;
    do {
        n = poll(polled.data(), polled.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;
    for (size_t i = 0; i < polled.size(); ++i)
        ready[i] = polled[i].fd >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return n;
}
