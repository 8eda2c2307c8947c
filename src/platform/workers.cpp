// Worker processes: each is a copy of the program made by fork, joined to the
// parent by one socket pair on which jobs go out and outcomes come back. A
// socket (not a pipe) lets either side send to a peer that has gone without a
// signal ending the sender.
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/system.h"

int platformForkWorker(WorkerProcess& worker, const std::vector<WorkerProcess>& others) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    pid_t pid = fork();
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
