// How the result file is written: a regular result is replaced only when the
// run succeeds, keeps its permission bits and never leaves a temporary file;
// anything else (a pipe, a device) is written directly.
#include <sys/stat.h>
#include <thread>

#include "program_run.h"

namespace {

const std::string program = "program p;\nbegin x := 1 end.\n";
const std::string formatted = "\nprogram p;\n\nbegin\n   x := 1\nend (*p*).\n";

class ResultReplacement : public TempDirTest {
  protected:
    bool temporaryLeft() const {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(".pasindent-", 0) == 0) return true;
        return false;
    }
    mode_t modeOf(const std::string& name) const {
        struct stat info {};
        stat((dir / name).c_str(), &info);
        return info.st_mode;
    }
};

TEST_F(ResultReplacement, TheSourceItselfMayBeTheResult) {
    writeFile(dir / "p.pas", program);
    chmod((dir / "p.pas").c_str(), 0640);
    ProgramRun run = runProgram(dir, {"--", "p.pas", "p.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "p.pas"), formatted);
    EXPECT_EQ(modeOf("p.pas") & 07777, 0640u);
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(ResultReplacement, AnExistingResultKeepsItsPermissionBits) {
    writeFile(dir / "p.pas", program);
    writeFile(dir / "out.pas", "old");
    chmod((dir / "out.pas").c_str(), 0604);
    ProgramRun run = runProgram(dir, {"--", "p.pas", "out.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "out.pas"), formatted);
    EXPECT_EQ(modeOf("out.pas") & 07777, 0604u);
}

TEST_F(ResultReplacement, ANewResultGetsTheUsualPermissions) {
    writeFile(dir / "p.pas", program);
    mode_t mask = umask(0);
    umask(mask);
    ProgramRun run = runProgram(dir, {"--", "p.pas", "new.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(modeOf("new.pas") & 07777, 0666u & ~mask);
}

// The source is a folder: it opens, but reading it fails after the result
// was opened. The old result stays byte for byte.
TEST_F(ResultReplacement, ARunThatFailsMidwayLeavesTheOldResult) {
    fs::create_directory(dir / "folder");
    writeFile(dir / "out.pas", "old result\r\n");
    ProgramRun run = runProgram(dir, {"--", "folder", "out.pas"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "pasindent: folder: Is a directory\n");
    EXPECT_EQ(readFile(dir / "out.pas"), "old result\r\n");
    EXPECT_FALSE(temporaryLeft());
}

// A run that ends with a message in place leaves the file as it was and
// tells standard error.
TEST_F(ResultReplacement, AMessageInPlaceLeavesTheSourceUnchanged) {
    const std::string unfinished = "program p;\nbegin x := 1\n";
    writeFile(dir / "p.pas", unfinished);
    ProgramRun run = runProgram(dir, {"--", "p.pas", "p.pas"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "*** Input Exceeded \n");
    EXPECT_EQ(readFile(dir / "p.pas"), unfinished);
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(ResultReplacement, ALinkedResultStaysALink) {
    writeFile(dir / "p.pas", program);
    writeFile(dir / "target.pas", "old");
    fs::create_symlink("target.pas", dir / "link.pas");
    ProgramRun run = runProgram(dir, {"--", "p.pas", "link.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.pas"));
    EXPECT_EQ(readFile(dir / "target.pas"), formatted);
}

TEST_F(ResultReplacement, ADeviceIsWrittenDirectly) {
    writeFile(dir / "p.pas", program);
    ProgramRun run = runProgram(dir, {"--", "p.pas", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(ResultReplacement, APipeIsWrittenDirectly) {
    writeFile(dir / "p.pas", program);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = readFile(dir / "fifo"); });
    ProgramRun run = runProgram(dir, {"--", "p.pas", "fifo"});
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received, formatted);
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
    EXPECT_FALSE(temporaryLeft());
}

} // namespace
