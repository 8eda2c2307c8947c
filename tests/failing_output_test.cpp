// Standard output that fails (a full device, a pipe whose reader has gone,
// a stream closed before the start, >&-):
// whatever was to be written there, the help text, the version line or a
// result, the run reports it with one line on standard error and status 3,
// never as a success, and is not ended by a signal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "file_run.h"

namespace fs = std::filesystem;

namespace {

enum class Stream { fullDevice, closedPipe, closed };

// Runs the program in `dir` with standard output on `fd`, or closed (-1).
child::End runWithStdout(const fs::path& dir, const std::vector<std::string>& args, int fd) {
    std::vector<std::string> words = args;
    words.insert(words.begin(), PASINDENT_BINARY);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string workDir = dir.string();
    const std::string errPath = (dir / ".stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        child::redirectOrDie("/dev/null", 0, O_RDONLY);
        child::redirectOrDie(errPath.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0) close(1);
        if ((fd >= 0 && dup2(fd, 1) < 0) || chdir(workDir.c_str()) != 0) _exit(127);
        signal(SIGPIPE, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child::wait(pid);
}

// Runs the program with standard output on the failing stream. The pipe's
// reader is gone before the program starts, so its first write fails.
filerun::Outcome runWithFailingOutput(const fs::path& dir, const std::vector<std::string>& args,
                                      Stream stream) {
    filerun::Outcome o;
    if (stream == Stream::fullDevice) {
        int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        o.end = runWithStdout(dir, args, fd);
        close(fd);
    } else if (stream == Stream::closed) {
        o.end = runWithStdout(dir, args, -1);
    } else {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return o;
        close(ends[0]);
        o.end = runWithStdout(dir, args, ends[1]);
        close(ends[1]);
    }
    o.err = child::readFile(dir / ".stderr");
    fs::remove(dir / ".stderr");
    return o;
}

struct FailingCase {
    const char* what;
    std::vector<std::string> args;
};

const FailingCase failingCases[] = {
    {"the version line", {"--version"}}, {"the help text", {"--help"}},
    {"the help text by -h", {"-h"}},     {"the help text by ?", {"?"}},
    {"a formatted result", {"s.pas"}},
};

TEST(FailingOutput, EveryWriteToStandardOutputThatFailsIsAFileError) {
    child::TempDir dir;
    child::writeFile(dir.path() / "s.pas", "program p;\nbegin x := 1 end.\n");
    for (Stream stream : {Stream::fullDevice, Stream::closedPipe, Stream::closed}) {
        const std::string reason = stream == Stream::fullDevice ? "No space left on device"
                                   : stream == Stream::closed   ? "Bad file descriptor"
                                                                : "Broken pipe";
        for (const FailingCase& c : failingCases) {
            SCOPED_TRACE(std::string(c.what) + " to " + reason);
            filerun::Outcome o = runWithFailingOutput(dir.path(), c.args, stream);
            EXPECT_TRUE(o.end.exited) << "signal " << o.end.signal;
            EXPECT_EQ(o.end.code, 3);
            EXPECT_EQ(o.err, "pasindent: standard output: " + reason + "\n");
        }
    }
    EXPECT_EQ(filerun::entriesOf(dir.path()), std::vector<std::string>{"s.pas"});
}

} // namespace
