// A source too large for the memory a limit leaves (ulimit -v): the runs that
// hold a whole file in memory (-i, --stdin-name) end with one line and status
// 3, the file as it was, never with an abort; the streaming run of one file
// in place still formats it. Needs a build without sanitizers, which cannot
// start under such a limit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_run.h"
#include "slow_runs.h"

namespace fs = std::filesystem;

namespace {

// About 30 MB of statements: -i holds the file about four times over.
void writeLargeProgram(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "program big;\nbegin\n";
    for (int i = 0; i < 1250000; ++i) out << "counter := counter + 1;\n";
    out << "counter := 0\nend.\n";
}

// Runs the shell's command line `script` in dir under a limit of 150,000 KiB
// of address space.
filerun::Outcome runLimited(const fs::path& dir, const std::string& script) {
    child::Setup setup;
    setup.program = "/bin/sh";
    setup.args = {"-c", "ulimit -v 150000; " + script, PASINDENT_BINARY};
    setup.dir = dir.string();
    setup.stdoutPath = (dir / ".out").string();
    setup.stderrPath = (dir / ".err").string();
    filerun::Outcome o;
    o.end = child::run(setup);
    o.out = child::readFile(dir / ".out");
    o.err = child::readFile(dir / ".err");
    return o;
}

TEST(MemoryLimits, WholeFileRunsEndWithOneLineAndStatus3) {
    if (slow::sanitizedBuild)
        GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
    child::TempDir dir;
    writeLargeProgram(dir.path() / "g.pas");
    const std::string source = child::readFile(dir.path() / "g.pas");
    const std::string noRoom = "pasindent: g.pas: out of memory\n";
    struct Case {
        const char* script;
        std::string errors;
    } cases[] = {
        {"exec \"$0\" -i g.pas", noRoom + "0 formatted, 0 changed, 1 refused\n"},
        {"exec \"$0\" --stdin-name g.pas < g.pas", noRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        filerun::Outcome o = runLimited(dir.path(), c.script);
        EXPECT_TRUE(o.end.exited) << "signal " << o.end.signal;
        EXPECT_EQ(o.end.code, 3);
        EXPECT_EQ(o.err, c.errors);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(child::readFile(dir.path() / "g.pas"), source);
        EXPECT_EQ(child::temporaryFiles(dir.path()), std::vector<std::string>{});
    }
    filerun::Outcome inPlace = runLimited(dir.path(), "exec \"$0\" g.pas g.pas");
    EXPECT_EQ(inPlace.end.code, 0) << inPlace.err;
    EXPECT_NE(child::readFile(dir.path() / "g.pas"), source);
}

} // namespace
