// Runs the real program as a child process for the tests that need what only
// a process shows: its exit status or the signal that ended it, its peak memory,
// files on real file systems, other users' permissions, and streams through
// pipes. Everything the child needs is prepared before the fork, so the child
// only redirects, changes user and directory, and executes.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace child {

namespace fs = std::filesystem;

struct Setup {
    std::vector<std::string> args; // after the program's path
    std::string program = PASINDENT_BINARY;
    std::string dir;                     // working directory; empty: the test's own
    std::string stdinPath = "/dev/null"; // empty: standard input closed
    bool stdinPipe = false;              // instead of stdinPath
    std::string stdoutPath = "/dev/null";
    bool stdoutPipe = false; // instead of stdoutPath
    std::string stderrPath = "/dev/null";
    bool asNobody = false; // run as user and group 65534 (the test runs as root)
};

struct Child {
    pid_t pid = -1;
    int stdinFd = -1;  // write end, with stdinPipe
    int stdoutFd = -1; // read end, with stdoutPipe
};

struct End {
    bool exited = false;
    int code = -1;      // exit status when exited
    int signal = 0;     // the signal that ended it otherwise
    long peakRssKb = 0; // the child's peak resident set
};

// The user that "nobody" is on Debian; a root test runs the program as this
// user where permissions must count.
constexpr uid_t nobodyId = 65534;

inline void redirectOrDie(const char* path, int fd, int flags) {
    int opened = open(path, flags, 0644);
    if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
    close(opened);
}

inline Child spawn(const Setup& setup) {
    std::vector<std::string> words = setup.args;
    words.insert(words.begin(), setup.program);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (setup.stdinPipe && pipe2(in, O_CLOEXEC) != 0) return {};
    if (setup.stdoutPipe && pipe2(out, O_CLOEXEC) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        if (setup.stdinPipe)
            dup2(in[0], 0);
        else if (setup.stdinPath.empty())
            close(0);
        else
            redirectOrDie(setup.stdinPath.c_str(), 0, O_RDONLY);
        if (setup.stdoutPipe)
            dup2(out[1], 1);
        else
            redirectOrDie(setup.stdoutPath.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirectOrDie(setup.stderrPath.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
        if (!setup.dir.empty() && chdir(setup.dir.c_str()) != 0) _exit(127);
        if (setup.asNobody &&
            (setgroups(0, nullptr) != 0 || setgid(nobodyId) != 0 || setuid(nobodyId) != 0))
            _exit(127);
        signal(SIGPIPE, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (setup.stdinPipe) {
        close(in[0]);
        c.stdinFd = in[1];
    }
    if (setup.stdoutPipe) {
        close(out[1]);
        c.stdoutFd = out[0];
    }
    return c;
}

inline End wait(pid_t pid) {
    End end;
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.peakRssKb = usage.ru_maxrss;
    return end;
}

inline End run(const Setup& setup) {
    return wait(spawn(setup).pid);
}

using ::readFile;
using ::writeFile;

// Writes all of text to a pipe; false when the reader has gone.
inline bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
  public:
    explicit TempDir(mode_t mode = 0700) {
        std::string pattern = (fs::temp_directory_path() / "pasindent-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            chmod(path_.c_str(), mode);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The names in a directory that a run leaves behind as its temporary files.
inline std::vector<std::string> temporaryFiles(const fs::path& dir) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind(".pasindent-", 0) == 0) found.push_back(name);
    }
    return found;
}

} // namespace child
