// Runs the real pasindent binary for end-to-end tests: arguments, a working
// folder, standard input from a file or /dev/null, both output streams caught.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void redirectChild(const char* path, int fd, int flags) {
    int opened = open(path, flags, 0600);
    if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
    close(opened);
}

// Runs the program in `dir`; standard input comes from `input` (a path), or
// from /dev/null when it is empty.
inline ProgramRun runProgram(const fs::path& dir, const std::vector<std::string>& args,
                             const std::string& input = "") {
    const std::string outPath = (dir / ".stdout").string();
    const std::string errPath = (dir / ".stderr").string();
    std::vector<char*> argv;
    std::string program = PASINDENT_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string workDir = dir.string();
    const std::string inPath = input.empty() ? "/dev/null" : input;
    pid_t child = fork();
    if (child == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(127);
        redirectChild(inPath.c_str(), 0, O_RDONLY);
        redirectChild(outPath.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirectChild(errPath.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    int waitStatus = 0;
    if (child < 0 || waitpid(child, &waitStatus, 0) != child) return run;
    if (WIFEXITED(waitStatus))
        run.status = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        run.status = 128 + WTERMSIG(waitStatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

// A fresh folder under /tmp for one test, removed afterwards.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pasindent-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
};
