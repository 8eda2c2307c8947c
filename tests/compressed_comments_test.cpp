// Compressed output keeps some comments and drops the others. Which ones must
// follow from the source alone, not from how it arrives: read whole, or
// through a pipe that hands it over a few bytes at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "child_process.h"
#include "driver/driver.h"
#include "platform/platform.h"

namespace {

// Many comments of every kind compressed output meets: dropped ones, one that
// holds another opener (kept), directives (kept), and one longer than the
// text held back while it is read (kept).
std::string compressedSource() {
    std::string text = "{[C+]}\nprogram p;\nvar x: integer;\nbegin\n";
    for (int i = 0; i < 120; ++i) {
        text += "  x := " + std::to_string(i) + "; { dropped " + std::to_string(i) + " }\n";
        text += "  (* dropped too *) x := x + 1; {$R+} { outer { inner } x }\n";
    }
    text += "  { " + std::string(70000, 'w') + " }\n";
    return text + "  writeln(x)\nend.\n";
}

std::string formatWhole(const std::string& source) {
    MemoryStreams memory;
    memory.input = source;
    EXPECT_EQ(runPasindent({}, &memory), statusOk);
    return memory.output;
}

// The result of the real program fed through a pipe in pieces of `piece` bytes.
std::string formatThroughPipe(const std::string& source, size_t piece) {
    signal(SIGPIPE, SIG_IGN);
    child::Setup setup;
    setup.stdinPipe = true;
    setup.stdoutPipe = true;
    child::Child c = child::spawn(setup);
    EXPECT_GT(c.pid, 0);
    std::thread feeder([&] {
        for (size_t at = 0; at < source.size(); at += piece)
            if (!child::writeAll(c.stdinFd, source.substr(at, piece))) break;
        close(c.stdinFd);
    });
    std::string result;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(c.stdoutFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    close(c.stdoutFd);
    feeder.join();
    child::End end = child::wait(c.pid);
    EXPECT_TRUE(end.exited && end.code == 0);
    return result;
}

TEST(CompressedComments, WhatIsKeptDoesNotDependOnHowTheSourceIsRead) {
    const std::string source = compressedSource();
    const std::string whole = formatWhole(source);
    EXPECT_NE(whole.find("{ outer { inner }"), std::string::npos);
    EXPECT_NE(whole.find("{$R+}"), std::string::npos);
    EXPECT_NE(whole.find(std::string(70000, 'w')), std::string::npos);
    EXPECT_EQ(whole.find("dropped"), std::string::npos);
    for (size_t piece : {3u, 61u, 4096u})
        EXPECT_EQ(formatThroughPipe(source, piece), whole) << piece;
}

} // namespace
