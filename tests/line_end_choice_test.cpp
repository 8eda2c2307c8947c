// The result's lines end as the source's first line end does: CR LF after a
// CR (alone or before LF), LF otherwise, and LF when the source has none. In
// a file the first line end counts wherever it stands, however far in; a pipe
// is judged on what the program reads before it writes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_run.h"
#include "slow_runs.h"

namespace fs = std::filesystem;

namespace {

constexpr bool sanitized = slow::sanitizedBuild;

// The one program of every case, its lines ended by `end`, and its result
// with lines ended by `resultEnd`.
std::string programWith(const std::string& end) {
    return "program p;" + end + "begin x := 1 end." + end;
}
std::string formattedWith(const std::string& end) {
    return end + "program p;" + end + end + "begin" + end + "   x := 1" + end + "end (*p*)." + end;
}

struct LineEndCase {
    const char* what;
    std::string source;
    std::string resultEnd;
    bool inReachOfAPipe; // within what a pipe source is judged on
};

// Made when a test needs them: kept as global data, the long sources would
// be in every process that the test binary forks.
std::vector<LineEndCase> lineEndCases() {
    const std::string blanks100k(100 * 1024, ' ');
    const std::string blanks300k(300 * 1024, ' ');
    return {
        {"LF lines", programWith("\n"), "\n", true},
        {"CR LF lines", programWith("\r\n"), "\r\n", true},
        {"CR lines", programWith("\r"), "\r\n", true},
        {"no line end at all", "program p; begin x := 1 end.", "\n", true},
        {"an LF first, CR LF later", "program p;\nbegin x := 1\r\nend.\r\n", "\n", true},
        {"the first line end after 100 KiB: LF", blanks100k + "\n" + programWith("\n"), "\n", true},
        {"the first line end after 100 KiB: CR LF", blanks100k + "\r\n" + programWith("\r\n"),
         "\r\n", true},
        {"the first line end after 300 KiB: CR LF", blanks300k + "\r\n" + programWith("\r\n"),
         "\r\n", false},
        {"the first line end after 300 KiB: LF", blanks300k + "\n" + programWith("\r\n"), "\n",
         false},
    };
}

void expectResult(const filerun::Outcome& o, const LineEndCase& c, const std::string& result) {
    EXPECT_TRUE(o.end.exited) << c.what;
    EXPECT_EQ(o.end.code, 0) << c.what << ": " << o.err;
    EXPECT_EQ(result, formattedWith(c.resultEnd)) << c.what;
}

TEST(LineEndChoice, AFileIsJudgedOnItsFirstLineEndWhereverItStands) {
    child::TempDir dir;
    for (const LineEndCase& c : lineEndCases()) {
        child::writeFile(dir.path() / "s.pas", c.source);
        filerun::Outcome named = filerun::runIn(dir.path(), {"s.pas", "out.pas"});
        expectResult(named, c, child::readFile(dir.path() / "out.pas"));
        filerun::Outcome redirected =
            filerun::runIn(dir.path(), {}, false, (dir.path() / "s.pas").string());
        expectResult(redirected, c, redirected.out);
    }
}

TEST(LineEndChoice, APipeIsJudgedOnWhatItSendsFirst) {
    signal(SIGPIPE, SIG_IGN);
    child::TempDir dir;
    for (const LineEndCase& c : lineEndCases()) {
        if (!c.inReachOfAPipe) continue;
        child::Setup setup;
        setup.dir = dir.path().string();
        setup.stdinPipe = true;
        setup.stdoutPath = (dir.path() / "out.pas").string();
        setup.stderrPath = (dir.path() / "err").string();
        child::Child run = child::spawn(setup);
        // in pieces, as a pipe delivers a long text
        std::thread writer([&] {
            for (size_t at = 0; at < c.source.size(); at += 4096)
                child::writeAll(run.stdinFd, c.source.substr(at, 4096));
            close(run.stdinFd);
        });
        filerun::Outcome o;
        o.end = filerun::waitAtMost(run.pid, 60);
        writer.join();
        o.err = child::readFile(dir.path() / "err");
        expectResult(o, c, child::readFile(dir.path() / "out.pas"));
    }
}

// A first line of 50 MB: its line end is found without holding the line.
TEST(LineEndChoice, AFiftyMegabyteFirstLineIsLookedThroughInLittleMemory) {
    child::TempDir dir;
    child::writeFile(dir.path() / "s.pas",
                     std::string(50 * 1024 * 1024, ' ') + "\r\n" + programWith("\r\n"));
    filerun::Outcome o = filerun::runIn(dir.path(), {"s.pas", "out.pas"});
    EXPECT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.code, 0) << o.err;
    EXPECT_EQ(child::readFile(dir.path() / "out.pas"), formattedWith("\r\n"));
    if (!sanitized) {
        EXPECT_LT(o.end.peakRssKb, 16 * 1024);
    }
}

} // namespace
