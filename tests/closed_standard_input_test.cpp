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

// Runs the program in `dir` with standard input closed.
filerun::Outcome runWithoutStdin(const fs::path& dir, const std::vector<std::string>& args) {
    return filerun::runIn(dir, args, false, "");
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
