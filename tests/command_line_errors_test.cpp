// Command lines given to the real program: every error the program's own
// tables can reach prints its one line on standard error, nothing on standard
// output, and ends with status 2; the accepted forms go on to format.
#include <gtest/gtest.h>

#include "program_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class CommandLineErrors : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(dir / "Dir");
        fs::create_directories(dir / "sub");
        for (const char* name : {"x.pas", "Dir/Prog.pas"})
            std::ofstream(dir / name) << "program p;\nbegin\nend.\n";
    }
};

struct ErrorCase {
    std::vector<std::string> args;
    const char* message; // what follows "Parameters: "
};

TEST_F(CommandLineErrors, EachErrorIsOneLineOnStandardErrorWithStatus2) {
    const ErrorCase cases[] = {
        {{"x.pas", "out.pas", "extra"}, "Too many parameters"},
        {{"x.pas", "--", "o", "p"}, "Too many parameters"},
        {{"missing.pas"}, "File not known, parameter: missing.pas"},
        // names keep their case: the file is Dir/Prog.pas
        {{"--", "dir/prog.pas"}, "File not known, parameter: dir/prog.pas"},
        {{"--", "DIR/PROG.PAS"}, "File not known, parameter: DIR/PROG.PAS"},
        // every parameter is tested before the first option
        {{"/X:1", "missing.pas"}, "File not known, parameter: missing.pas"},
        // after "--" an argument that begins with "/" is a parameter
        {{"--", "/V:3"}, "File not known, parameter: /V:3"},
        {{"/:3"}, " Option must be specifyed: /"},
        {{"x.pas/"}, " Option must be specifyed: /"},
        {{"/X:1"}, " Option not found:  /X"},
        {{"/VERSIONS:3"}, " Option not found:  /VERSIONS"},
        // without "--" a path that names nothing is cut at its first "/"
        {{"Dir/Missing.pas"}, " Option not found:  /Missing.pas"},
        {{"x.pas", "Nodir/out.pas"}, " Option not found:  /out.pas"},
        {{"/V:x"}, "Illegal numeric option: /VERSION:x"},
        {{"/VERSION"}, "Illegal numeric option: /VERSION:"},
        {{"/VERSION:"}, "Illegal numeric option: /VERSION:"},
        {{"x.pas", "/v:99999999999"}, "Illegal numeric option: /VERSION:99999999999"},
        {{"/V:3/V:"}, "Illegal numeric option: /VERSION:"},
        // options are refused, not cut, beyond 255 characters
        {{"/V:" + std::string(253, '3')}, "Options longer than 255 characters in all"},
        {{"x.pas/V:3", "/V:" + std::string(249, '0') + "3"},
         "Options longer than 255 characters in all"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramRun run = runProgram(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("Parameters: ") + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "out.pas")); // nothing is created before the line is read
}

TEST_F(CommandLineErrors, AcceptedCommandLinesReachTheFormatter) {
    const std::string absoluteResult = (dir / "sub" / "abs.pas").string();
    const std::vector<std::string> cases[] = {
        {"x.pas", "out.pas", "/V:3"},
        {"x.pas", "out.pas", "/v:3"},
        {"x.pas", "out.pas", "/VERS:3"},
        {"x.pas", "out.pas", "/VERSION:$A"},
        {"x.pas", "out.pas", "/V:2/V:3"},
        {"x.pas/v:2", "out.pas"},
        {"/V:3", "--", "Dir/Prog.pas", "sub/out.pas"},
        {"--", "Dir/Prog.pas", absoluteResult},
        {"Dir/Prog.pas", absoluteResult},
        {"Dir/Prog.pas", "out.pas/V:3"},
        {"-", "-"},
        {"x.pas", "out.pas", "/V:" + std::string(251, '0') + "3"}, // 255 characters
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramRun run = runProgram(dir, args);
        EXPECT_GE(run.status, 0);
        EXPECT_NE(run.status, 2);
        EXPECT_EQ(run.err.find("Parameters:"), std::string::npos) << run.err;
    }
}

} // namespace
