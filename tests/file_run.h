// Helpers for the tests of files and streams through the real program: a run
// in a directory with both output streams caught, a run under resource
// limits, a tiny file system that fills up, and a wait that never hangs.
#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

namespace filerun {

namespace fs = std::filesystem;

struct Outcome {
    child::End end;
    std::string out;
    std::string err;
};

// Runs the program in `dir` with the arguments; standard input from `input`
// (a path; empty: closed). Standard output and error are caught in files of `dir` that are
// gone again afterwards, so that the directory holds only what the run left.
inline Outcome runIn(const fs::path& dir, const std::vector<std::string>& args,
                     bool asNobody = false, const std::string& input = "/dev/null") {
    child::Setup setup;
    setup.args = args;
    setup.dir = dir.string();
    setup.stdinPath = input;
    setup.stdoutPath = (dir / ".stdout").string();
    setup.stderrPath = (dir / ".stderr").string();
    setup.asNobody = asNobody;
    Outcome o;
    o.end = child::run(setup);
    o.out = child::readFile(dir / ".stdout");
    o.err = child::readFile(dir / ".stderr");
    fs::remove(dir / ".stdout");
    fs::remove(dir / ".stderr");
    return o;
}

// The child could not become user nobody (it exits with 127 before the program
// starts): the case cannot be made here.
inline bool couldNotRunAsNobody(const Outcome& o) {
    return o.end.exited && o.end.code == 127;
}

// The names in a directory, sorted.
inline std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits for the child at most `seconds`; a child still running then is killed
// and reported as ended by SIGKILL, so a hang fails the test instead of
// stopping the suite.
inline child::End waitAtMost(pid_t pid, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            child::End end;
            end.exited = WIFEXITED(status);
            end.code = end.exited ? WEXITSTATUS(status) : -1;
            end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return end;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            child::End end = child::wait(pid);
            ADD_FAILURE() << "the program did not end within " << seconds << " s";
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A small tmpfs, mounted for the test and unmounted at its end.
class TinyFileSystem {
  public:
    TinyFileSystem(const fs::path& at, const std::string& size) : path_(at) {
        fs::create_directory(at);
        std::string options = "size=" + size + ",mode=0777";
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    ~TinyFileSystem() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

    // Blocks still free for an ordinary file, and their size.
    uint64_t freeBlocks() const {
        struct statvfs info {};
        return statvfs(path_.c_str(), &info) == 0 ? info.f_bavail : 0;
    }
    uint64_t blockSize() const {
        struct statvfs info {};
        return statvfs(path_.c_str(), &info) == 0 ? info.f_frsize : 4096;
    }

    // Fills the file system with the file `filler` until `blocks` blocks are
    // left; true when it then has exactly that many.
    bool leaveFree(uint64_t blocks) {
        fs::remove(path_ / "filler");
        uint64_t free = freeBlocks();
        if (free < blocks) return false;
        child::writeFile(path_ / "filler", std::string((free - blocks) * blockSize(), 'f'));
        return freeBlocks() == blocks;
    }

  private:
    fs::path path_;
    bool mounted_ = false;
};

} // namespace filerun
