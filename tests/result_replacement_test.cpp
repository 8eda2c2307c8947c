// How the result file is written: a regular result is replaced only when the
// run succeeds, keeps all of its mode bits and, where the system allows, its
// owner and group, and never leaves a temporary file; a symbolic link stays
// and the file it names is replaced or created; anything else (a pipe, a
// device) is written directly.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_run.h"
#include "platform/system.h"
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

// ------------------------------------------------------------ links

// /dev/stdout is a link that only the system can follow: to a pipe, here.
TEST_F(ResultReplacement, StandardOutputByItsDeviceNameIsWrittenDirectly) {
    writeFile(dir / "p.pas", program);
    child::Setup setup;
    setup.args = {"--", "p.pas", "/dev/stdout"};
    setup.dir = dir.string();
    setup.stdoutPipe = true;
    child::Child c = child::spawn(setup);
    std::string received;
    char buffer[4096];
    ssize_t n;
    while ((n = read(c.stdoutFd, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<size_t>(n));
    close(c.stdoutFd);
    child::End end = child::wait(c.pid);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(received, formatted);
    EXPECT_EQ(filerun::entriesOf(dir), std::vector<std::string>{"p.pas"});
}

struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links; // link, its text
    std::string result;                                     // the argument
    std::string target;                                     // the file written
};

// A link whose target is not there yet is not replaced by a regular file: the
// target comes into being, as the shell's ">" makes it. Each link's text is
// read from the link's own directory.
TEST_F(ResultReplacement, ALinkToAMissingFileStaysAndItsTargetIsCreated) {
    const std::string absolute = (dir / "abs.pas").string();
    const LinkCase cases[] = {
        {"a relative link", {{"link.pas", "new.pas"}}, "link.pas", "new.pas"},
        {"an absolute link", {{"link.pas", absolute}}, "link.pas", "abs.pas"},
        {"a link in a subdirectory", {{"sub/link.pas", "../up.pas"}}, "sub/link.pas", "up.pas"},
        {"a chain of links", {{"a.pas", "b.pas"}, {"b.pas", "sub/c.pas"}}, "a.pas", "sub/c.pas"},
    };
    writeFile(dir / "p.pas", program);
    mode_t mask = umask(0);
    umask(mask);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directory(dir / "sub");
        for (const auto& [link, text] : c.links) fs::create_symlink(text, dir / link);
        ProgramRun run = runProgram(dir, {"--", "p.pas", c.result});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const auto& [link, text] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / link), text) << link;
        }
        EXPECT_EQ(readFile(dir / c.target), formatted);
        EXPECT_EQ(modeOf(c.target) & 07777, 0666u & ~mask);
        EXPECT_FALSE(temporaryLeft());
        EXPECT_EQ(child::temporaryFiles(dir / "sub"), std::vector<std::string>{});
        for (const auto& [link, text] : c.links) fs::remove(dir / link);
        fs::remove(dir / c.target);
        fs::remove_all(dir / "sub");
    }
}

TEST_F(ResultReplacement, LinksThatLeadNowhereAreFileErrors) {
    writeFile(dir / "p.pas", program);
    fs::create_symlink("loop.pas", dir / "loop.pas");
    fs::create_symlink("missing/out.pas", dir / "astray.pas");
    struct {
        const char* result;
        const char* errors;
    } cases[] = {
        {"loop.pas", "pasindent: loop.pas: Too many levels of symbolic links\n"},
        {"astray.pas", "pasindent: astray.pas: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        ProgramRun run = runProgram(dir, {"--", "p.pas", c.result});
        EXPECT_EQ(run.status, 3) << c.result;
        EXPECT_EQ(run.err, c.errors);
        EXPECT_EQ(filerun::entriesOf(dir),
                  (std::vector<std::string>{"astray.pas", "loop.pas", "p.pas"}));
    }
}

// ------------------------------------------------------------ mode bits and owner

const mode_t modesKept[] = {06755, 04755, 02755, 01755, 04700, 02770, 0751, 0640, 0600};

// A result with these bits, owned by `owner`, is replaced by the user that
// runs the program (root, or nobody); afterwards the bits and the owner and
// group are the old ones.
void expectModesKept(const fs::path& dir, bool asNobody, uid_t owner) {
    writeFile(dir / "p.pas", program);
    for (mode_t mode : modesKept) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        writeFile(dir / "out.pas", "old");
        ASSERT_EQ(chown((dir / "out.pas").c_str(), owner, owner), 0);
        ASSERT_EQ(chmod((dir / "out.pas").c_str(), mode), 0);
        filerun::Outcome o = filerun::runIn(dir, {"--", "p.pas", "out.pas"}, asNobody);
        if (asNobody && filerun::couldNotRunAsNobody(o))
            GTEST_SKIP() << "the program cannot be run as user nobody here";
        EXPECT_EQ(o.end.code, 0) << o.err;
        EXPECT_EQ(readFile(dir / "out.pas"), formatted);
        struct stat info {};
        ASSERT_EQ(stat((dir / "out.pas").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(info.st_uid, owner);
        EXPECT_EQ(info.st_gid, owner);
        EXPECT_EQ(filerun::entriesOf(dir), (std::vector<std::string>{"out.pas", "p.pas"}));
    }
}

TEST_F(ResultReplacement, EveryModeBitAndTheOwnerAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    expectModesKept(dir, false, child::nobodyId);
}

// Writing clears the set-user-ID and set-group-ID bits for an ordinary user:
// they come back after the last write.
TEST_F(ResultReplacement, AnOrdinaryUserKeepsTheSetIdBits) {
    if (geteuid() != 0) GTEST_SKIP() << "running as user nobody needs root";
    fs::permissions(dir, fs::perms(0777));
    expectModesKept(dir, true, child::nobodyId);
}

// An ordinary user cannot give the new file to another owner or group: it
// becomes the user's, with the old mode bits but for a set-ID bit of an
// owner or group it no longer has, and the run succeeds.
TEST_F(ResultReplacement, AnOwnerThatCannotBeKeptBecomesTheUser) {
    if (geteuid() != 0) GTEST_SKIP() << "running as user nobody needs root";
    fs::permissions(dir, fs::perms(0777));
    writeFile(dir / "p.pas", program);
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0666, 0666}, {01777, 01777}, {06777, 0777}, {04766, 0766}, {02776, 0776}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.before));
        writeFile(dir / "out.pas", "old");
        chmod((dir / "out.pas").c_str(), c.before);
        filerun::Outcome o = filerun::runIn(dir, {"--", "p.pas", "out.pas"}, true);
        if (filerun::couldNotRunAsNobody(o)) GTEST_SKIP() << "the program cannot be run as nobody";
        EXPECT_EQ(o.end.code, 0) << o.err;
        EXPECT_EQ(readFile(dir / "out.pas"), formatted);
        struct stat info {};
        ASSERT_EQ(stat((dir / "out.pas").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(info.st_uid, child::nobodyId);
        EXPECT_EQ(info.st_gid, child::nobodyId);
        ASSERT_EQ(chown((dir / "out.pas").c_str(), 0, 0), 0); // root's again for the next case
    }
}

// In a directory with the sticky bit only a file's owner may rename over it:
// the run fails at its rename, after everything was written, and the
// temporary file goes.
TEST_F(ResultReplacement, AFailedRenameLeavesTheOldResultAndNoTemporaryFile) {
    if (geteuid() != 0) GTEST_SKIP() << "running as user nobody needs root";
    fs::permissions(dir, fs::perms(01777));
    writeFile(dir / "p.pas", program);
    writeFile(dir / "out.pas", "old");
    chmod((dir / "out.pas").c_str(), 0666);
    filerun::Outcome o = filerun::runIn(dir, {"--", "p.pas", "out.pas"}, true);
    if (filerun::couldNotRunAsNobody(o)) GTEST_SKIP() << "the program cannot be run as nobody";
    EXPECT_EQ(o.end.code, 3);
    EXPECT_EQ(o.err, "pasindent: out.pas: Operation not permitted\n");
    EXPECT_EQ(readFile(dir / "out.pas"), "old");
    EXPECT_EQ(modeOf("out.pas") & 07777, 0666u);
    EXPECT_EQ(filerun::entriesOf(dir), (std::vector<std::string>{"out.pas", "p.pas"}));
}

// A file replaced by its formatted text must still be the file that was read:
// where another program saved it anew, wrote into it, touched it or removed
// it meanwhile, it is left as that program left it, with one line and status 3.
TEST_F(ResultReplacement, AFileChangedSinceItWasReadIsLeftAsItIs) {
    const std::string saved = "program saved;\nbegin\nend.\n";
    struct Case {
        const char* what;
        void (*change)(const fs::path& file, const std::string& saved);
        bool exists;       // afterwards
        std::string after; // what it holds then
    } cases[] = {
        {"saved anew (renamed over)",
         [](const fs::path& f, const std::string& text) {
             writeFile(f.string() + ".new", text);
             fs::rename(f.string() + ".new", f);
         },
         true, saved},
        {"written into", [](const fs::path& f, const std::string& text) { writeFile(f, text); },
         true, saved},
        {"touched",
         [](const fs::path& f, const std::string&) {
             struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             utimensat(AT_FDCWD, f.c_str(), times, 0);
         },
         true, program},
        {"removed", [](const fs::path& f, const std::string&) { fs::remove(f); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = dir / "p.pas";
        writeFile(file, program);
        std::string bytes;
        FileStamp stamp;
        ASSERT_EQ(platformReadFile(file.string(), bytes, &stamp), 0);
        c.change(file, saved);
        std::string errors;
        EXPECT_EQ(platformReplaceFile(file.string(), formatted, errors, &stamp), 3);
        EXPECT_EQ(errors, "pasindent: " + file.string() +
                              ": the file changed while it was formatted; it is left as it is\n");
        EXPECT_EQ(fs::exists(file), c.exists);
        if (c.exists) {
            EXPECT_EQ(readFile(file), c.after);
        }
        EXPECT_FALSE(temporaryLeft());
        fs::remove(file);
    }
    // Unchanged, it is replaced.
    writeFile(dir / "p.pas", program);
    std::string bytes, errors;
    FileStamp stamp;
    ASSERT_EQ(platformReadFile((dir / "p.pas").string(), bytes, &stamp), 0);
    EXPECT_EQ(platformReplaceFile((dir / "p.pas").string(), formatted, errors, &stamp), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(readFile(dir / "p.pas"), formatted);
    // Saved anew with the very result (another run on the same file), it
    // loses nothing: left as it is, with success.
    writeFile(dir / "p.pas", program);
    ASSERT_EQ(platformReadFile((dir / "p.pas").string(), bytes, &stamp), 0);
    writeFile(dir / "other", formatted);
    fs::rename(dir / "other", dir / "p.pas");
    EXPECT_EQ(platformReplaceFile((dir / "p.pas").string(), formatted, errors, &stamp), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(readFile(dir / "p.pas"), formatted);
    EXPECT_FALSE(temporaryLeft());
}

} // namespace
