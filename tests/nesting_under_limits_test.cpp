// Deep nesting where the system gives little memory: the run takes the
// largest stack it can get and lowers its nesting limit to what that stack
// holds, so an over-deep source ends with the nesting message, never with a
// crash. Under the limits a user may well have set (ulimit -v 100000, ulimit
// -s 1024) the full depth still formats; with no thread at all the run stays
// on the small main stack.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "file_run.h"
#include "nesting_cases.h"
#include "slow_runs.h"

namespace fs = std::filesystem;

namespace {

constexpr bool sanitized = slow::sanitizedBuild;
using Nesting = nesting::NestingCase;
const auto& nestings = nesting::cases;

std::string nested(const Nesting& n, int depth) {
    return nesting::nestedSource(n, depth);
}

const std::string nestingMessage = " *** Nesting too deep.\n";

bool endsWithNestingMessage(const std::string& result) {
    return result.size() >= nestingMessage.size() &&
           result.compare(result.size() - nestingMessage.size(), nestingMessage.size(),
                          nestingMessage) == 0;
}

// Formats the source under the shell's limits (ulimit arguments, in KiB).
filerun::Outcome formatUnderUlimits(const fs::path& dir, const std::string& source,
                                    const std::string& limits) {
    child::writeFile(dir / "s.pas", source);
    child::Setup setup;
    setup.program = "/bin/sh";
    setup.args = {"-c", limits + "; exec \"$0\"", PASINDENT_BINARY};
    setup.stdinPath = (dir / "s.pas").string();
    setup.stdoutPath = (dir / "out").string();
    setup.stderrPath = (dir / "err").string();
    filerun::Outcome o;
    o.end = child::run(setup);
    o.out = child::readFile(dir / "out");
    o.err = child::readFile(dir / "err");
    return o;
}

// Formatted to the end, or ended with the nesting message; nothing else.
void expectFormattedOrNestingMessage(const filerun::Outcome& o) {
    EXPECT_TRUE(o.end.exited) << "signal " << o.end.signal;
    EXPECT_EQ(o.err, "");
    if (o.end.code == 1)
        EXPECT_TRUE(endsWithNestingMessage(o.out));
    else
        EXPECT_EQ(o.end.code, 0);
}

TEST(NestingUnderLimits, NineThousandLevelsFormatUnderCommonLimits) {
    if (sanitized) GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
    child::TempDir dir;
    const std::string limits = "ulimit -v 100000; ulimit -s 1024";
    for (const Nesting& n : nestings) {
        SCOPED_TRACE(n.what);
        filerun::Outcome o = formatUnderUlimits(dir.path(), nested(n, 9000), limits);
        EXPECT_TRUE(o.end.exited) << "signal " << o.end.signal;
        EXPECT_EQ(o.end.code, 0) << o.err;
        EXPECT_EQ(o.out.find("***"), std::string::npos);
        filerun::Outcome deeper = formatUnderUlimits(dir.path(), nested(n, 20000), limits);
        EXPECT_EQ(deeper.end.code, 1);
        EXPECT_TRUE(endsWithNestingMessage(deeper.out));
    }
}

// The least address space (KiB) in which the program formats a small
// program; 0 when none up to 64 MiB will do.
int leastAddressSpace(const fs::path& dir) {
    for (int kib = 2000; kib <= 64000; kib += 250) {
        filerun::Outcome o =
            formatUnderUlimits(dir, "program p; begin end.\n", "ulimit -v " + std::to_string(kib));
        if (o.end.exited && o.end.code == 0) return kib;
    }
    return 0;
}

// The smaller the address space, the smaller the stack the run gets: from
// the least space the program needs on, 9,000 levels end with the nesting
// message until they fit.
TEST(NestingUnderLimits, LessAddressSpaceLowersTheLimitAndNeverCrashes) {
    if (sanitized) GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
    child::TempDir dir;
    const int least = leastAddressSpace(dir.path());
    ASSERT_GT(least, 0);
    bool limited = false;
    for (int extra : {0, 250, 1000, 2000, 4000, 8000, 16000}) {
        const std::string space = std::to_string(least + extra);
        for (const Nesting& n : nestings) {
            SCOPED_TRACE(std::string(n.what) + " in " + space + " KiB");
            filerun::Outcome o = formatUnderUlimits(dir.path(), nested(n, 9000),
                                                    "ulimit -s 1024; ulimit -v " + space);
            expectFormattedOrNestingMessage(o);
            limited = limited || o.end.code == 1;
        }
    }
    EXPECT_TRUE(limited);
}

// With a limit of one process for its user the program can make no thread:
// it runs on the main stack of 1 MiB, where shallow nesting still formats.
filerun::Outcome formatWithoutThreads(const fs::path& dir, const std::string& source) {
    child::writeFile(dir / "s.pas", source);
    const std::string in = (dir / "s.pas").string();
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    const uid_t loneUser = 60000 + static_cast<uid_t>(getpid() % 5000); // no other process has it
    std::string program = PASINDENT_BINARY;
    char* argv[] = {program.data(), nullptr};
    char noLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0"; // the leak check would need a thread
    char* envp[] = {noLeakCheck, nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        child::redirectOrDie(in.c_str(), 0, O_RDONLY);
        child::redirectOrDie(out.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC);
        child::redirectOrDie(err.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
        struct rlimit one {
            1, 1
        };
        struct rlimit stack {
            1024 * 1024, 1024 * 1024
        };
        if (setrlimit(RLIMIT_NPROC, &one) != 0 || setrlimit(RLIMIT_STACK, &stack) != 0 ||
            setgroups(0, nullptr) != 0 || setgid(loneUser) != 0 || setuid(loneUser) != 0)
            _exit(127);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    filerun::Outcome o;
    o.end = child::wait(pid);
    o.out = child::readFile(out);
    o.err = child::readFile(err);
    return o;
}

TEST(NestingUnderLimits, WithoutAThreadTheMainStackSetsTheLimit) {
    if (geteuid() != 0) GTEST_SKIP() << "a user with a process limit of one needs root to make";
    child::TempDir dir(0755);
    for (const Nesting& n : nestings) {
        SCOPED_TRACE(n.what);
        filerun::Outcome shallow = formatWithoutThreads(dir.path(), nested(n, 20));
        if (filerun::couldNotRunAsNobody(shallow)) GTEST_SKIP() << "no such user can be made here";
        EXPECT_TRUE(shallow.end.exited) << "signal " << shallow.end.signal;
        EXPECT_EQ(shallow.end.code, 0) << shallow.err;
        EXPECT_EQ(shallow.out.find("***"), std::string::npos);
        filerun::Outcome deep = formatWithoutThreads(dir.path(), nested(n, 9000));
        EXPECT_TRUE(deep.end.exited) << "signal " << deep.end.signal;
        EXPECT_EQ(deep.end.code, 1);
        EXPECT_EQ(deep.err, "");
        EXPECT_TRUE(endsWithNestingMessage(deep.out));
    }
}

} // namespace
