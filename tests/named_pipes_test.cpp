// Named pipes as source and result. A pipe's writer sends its text once, to
// the one reader that opens it: the program opens the source once (its
// existence test only looks at the name), reads it to the end and writes a
// pipe result directly, with no temporary file beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "args/args.h"
#include "child_process.h"
#include "file_run.h"

namespace fs = std::filesystem;

namespace {

const std::string program = "program p;\nbegin x := 1 end.\n";
const std::string formatted = "\nprogram p;\n\nbegin\n   x := 1\nend (*p*).\n";

// Sends the text to whoever opens the pipe for reading, then closes it.
void feedPipe(const fs::path& fifo, const std::string& text) {
    int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    child::writeAll(fd, text);
    close(fd);
}

// Reads the pipe until its writer closes it.
void drainPipe(const fs::path& fifo, std::string& received) {
    int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<size_t>(n));
    close(fd);
}

// A side of a pipe that the program never opened waits in open(); opening the
// other side without waiting lets it go, so that a failed run cannot hang the test.
void release(const fs::path& fifo, int flags) {
    int fd = open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
}

filerun::Outcome runWithTimeLimit(const fs::path& dir, const std::vector<std::string>& args) {
    child::Setup setup;
    setup.args = args;
    setup.dir = dir.string();
    setup.stdoutPath = (dir / ".stdout").string();
    setup.stderrPath = (dir / ".stderr").string();
    filerun::Outcome o;
    o.end = filerun::waitAtMost(child::spawn(setup).pid, 20);
    o.out = child::readFile(dir / ".stdout");
    o.err = child::readFile(dir / ".stderr");
    fs::remove(dir / ".stdout");
    fs::remove(dir / ".stderr");
    return o;
}

// True once the thread sleeps in the system (its state in /proc is S).
bool threadSleeps(pid_t tid) {
    std::string stat = child::readFile("/proc/self/task/" + std::to_string(tid) + "/stat");
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
}

// A writer waits in its open until a reader opens the pipe; the existence
// test of a file name must not be that reader.
TEST(NamedPipes, TheExistenceTestDoesNotOpenThePipe) {
    child::TempDir dir;
    const fs::path fifo = dir.path() / "source.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<pid_t> writerId{0};
    std::atomic<bool> opened{false};
    std::thread writer([&] {
        writerId = static_cast<pid_t>(syscall(SYS_gettid));
        int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        opened = true;
        if (fd >= 0) close(fd);
    });
    while (writerId == 0 || !threadSleeps(writerId)) std::this_thread::yield();
    EXPECT_TRUE(fileExists(fifo.string()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // time for a woken writer
    EXPECT_FALSE(opened);
    release(fifo, O_RDONLY);
    writer.join();
    EXPECT_TRUE(opened);
}

// The writer sends at once, so a second open of the pipe would find it gone
// and wait forever; in many rounds not one may hang or lose the text.
TEST(NamedPipes, ASourcePipeIsOpenedOnceAndReadWhole) {
    signal(SIGPIPE, SIG_IGN); // a writer that finds no reader gets an error, not the signal
    child::TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "source.fifo").c_str(), 0600), 0);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::thread writer(feedPipe, dir.path() / "source.fifo", program);
        filerun::Outcome o = runWithTimeLimit(dir.path(), {"--", "source.fifo", "out.pas"});
        release(dir.path() / "source.fifo", O_RDONLY);
        writer.join();
        EXPECT_TRUE(o.end.exited);
        EXPECT_EQ(o.end.code, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(child::readFile(dir.path() / "out.pas"), formatted);
        if (HasFailure()) break;
    }
    EXPECT_EQ(filerun::entriesOf(dir.path()), (std::vector<std::string>{"out.pas", "source.fifo"}));
}

TEST(NamedPipes, FromAPipeIntoAPipe) {
    signal(SIGPIPE, SIG_IGN);
    child::TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "in.fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir.path() / "out.fifo").c_str(), 0600), 0);
    std::string received;
    std::thread writer(feedPipe, dir.path() / "in.fifo", program);
    std::thread reader(drainPipe, dir.path() / "out.fifo", std::ref(received));
    filerun::Outcome o = runWithTimeLimit(dir.path(), {"--", "in.fifo", "out.fifo"});
    release(dir.path() / "in.fifo", O_RDONLY);
    release(dir.path() / "out.fifo", O_WRONLY);
    writer.join();
    reader.join();
    EXPECT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(received, formatted);
    EXPECT_EQ(fs::status(dir.path() / "in.fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(dir.path() / "out.fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(filerun::entriesOf(dir.path()), (std::vector<std::string>{"in.fifo", "out.fifo"}));
}

} // namespace
