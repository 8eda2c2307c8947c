// Standard input closed before the start (<&-) with the source to be read
// from it: the source cannot be read, which is a file error (one line on
// standard error, status 3, nothing written), not an empty source. A source
// named on the command line is still read as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "file_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the program in `dir` with standard input closed, standard output
// into `dir`/.stdout and standard error into `dir`/.stderr.
filerun::Outcome runWithoutStdin(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    words.insert(words.begin(), PASINDENT_BINARY);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string workDir = dir.string();
    const std::string outPath = (dir / ".stdout").string();
    const std::string errPath = (dir / ".stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        child::redirectOrDie(outPath.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC);
        child::redirectOrDie(errPath.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
        close(0);
        if (chdir(workDir.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    filerun::Outcome o;
    o.end = child::wait(pid);
    o.out = child::readFile(dir / ".stdout");
    o.err = child::readFile(dir / ".stderr");
    fs::remove(dir / ".stdout");
    fs::remove(dir / ".stderr");
    return o;
}

struct ClosedInputCase {
    const char* what;
    std::vector<std::string> args;
};

const ClosedInputCase closedInputCases[] = {
    {"no arguments", {}},
    {"the source named -", {"-"}},
    {"the source named - and a result file", {"-", "out.pas"}},
    {"the source held back for a named file", {"--stdin-name", "s.pas"}},
};

TEST(ClosedStandardInput, ASourceReadFromItIsAFileError) {
    child::TempDir dir;
    child::writeFile(dir.path() / "s.pas", "program p;\nbegin x := 1 end.\n");
    for (const ClosedInputCase& c : closedInputCases) {
        SCOPED_TRACE(c.what);
        filerun::Outcome o = runWithoutStdin(dir.path(), c.args);
        EXPECT_TRUE(o.end.exited) << "signal " << o.end.signal;
        EXPECT_EQ(o.end.code, 3);
        EXPECT_EQ(o.err, "pasindent: standard input: Bad file descriptor\n");
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(filerun::entriesOf(dir.path()), std::vector<std::string>{"s.pas"});
    }
}

TEST(ClosedStandardInput, ANamedSourceIsStillFormatted) {
    child::TempDir dir;
    child::writeFile(dir.path() / "s.pas", "program p;\nbegin x := 1 end.\n");
    filerun::Outcome o = runWithoutStdin(dir.path(), {"s.pas"});
    EXPECT_EQ(o.end.code, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "\nprogram p;\n\nbegin\n   x := 1\nend (*p*).\n");
}

} // namespace
