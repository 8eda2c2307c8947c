// Whatever goes wrong with the files, the user's files stay as they were: a
// failed file operation ends the run with one line on standard error and
// status 3, and an existing result (or the source, formatted in place) keeps
// its old bytes; an interrupted run leaves no temporary file behind. All
// through the real program, in fresh directories.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace fs = std::filesystem;

namespace {

const char smallSource[] = "program p;\nbegin\n   x := 1\nend.\n";

// A program of `statements` statements; its result is about 16 bytes a statement.
std::string programOf(int statements) {
    std::string text = "program big;\nbegin\n";
    for (int i = 0; i < statements; ++i) text += "counter := counter + 1;\n";
    return text + "counter := 0\nend.\n";
}

struct Outcome {
    child::End end;
    std::string out;
    std::string err;
};

Outcome runIn(const fs::path& dir, const std::vector<std::string>& args, bool asNobody = false) {
    child::Setup setup;
    setup.args = args;
    setup.dir = dir.string();
    setup.stdoutPath = (dir / ".stdout").string();
    setup.stderrPath = (dir / ".stderr").string();
    setup.asNobody = asNobody;
    Outcome o;
    o.end = child::run(setup);
    o.out = child::readFile(dir / ".stdout");
    o.err = child::readFile(dir / ".stderr");
    fs::remove(dir / ".stdout");
    fs::remove(dir / ".stderr");
    return o;
}

// Permissions stop root only when the program runs as another user.
bool rootMustDropPermissions() { return geteuid() == 0; }

// ------------------------------------------------------------ a full disk

TEST(FileFaults, FullDeviceAsResultReportsNoSpace) {
    child::TempDir dir;
    child::writeFile(dir.path() / "s.pas", smallSource);
    Outcome o = runIn(dir.path(), {"--", "s.pas", "/dev/full"});
    EXPECT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.code, 3);
    EXPECT_EQ(o.err, "pasindent: /dev/full: No space left on device\n");
    EXPECT_EQ(o.out, "");
}

// A 64 KiB file system, mounted for the test and unmounted at its end.
class TinyFileSystem {
  public:
    explicit TinyFileSystem(const fs::path& at) : path_(at) {
        fs::create_directory(at);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    ~TinyFileSystem() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    fs::path path_;
    bool mounted_ = false;
};

TEST(FileFaults, FullFileSystemKeepsTheOldResult) {
    child::TempDir dir;
    TinyFileSystem tiny(dir.path() / "tiny");
    if (!tiny.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const std::string old = "the old result\n";
    child::writeFile(dir.path() / "tiny" / "r.pas", old);
    child::writeFile(dir.path() / "s.pas", programOf(20000)); // about 320 KB of result

    Outcome o = runIn(dir.path(), {"--", "s.pas", "tiny/r.pas"});
    EXPECT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.code, 3);
    EXPECT_EQ(o.err, "pasindent: tiny/r.pas: No space left on device\n");
    EXPECT_EQ(child::readFile(dir.path() / "tiny" / "r.pas"), old);
    EXPECT_EQ(child::temporaryFiles(dir.path() / "tiny"), std::vector<std::string>{});
}

// ------------------------------------------------------------ signals

// The program reads a long source from a pipe; while it waits for more, the
// signal comes. The old result must survive byte for byte, and the temporary
// file that held the new one must be gone.
void interruptLongRun(int sig) {
    child::TempDir dir;
    const std::string old = "the old result\n";
    child::writeFile(dir.path() / "r.pas", old);
    fs::permissions(dir.path() / "r.pas", fs::perms(0640));

    child::Setup setup;
    setup.args = {"--", "-", "r.pas"};
    setup.dir = dir.path().string();
    setup.stdinPipe = true;
    setup.stderrPath = (dir.path() / ".stderr").string();
    child::Child c = child::spawn(setup);
    ASSERT_GT(c.pid, 0);
    std::string part = programOf(100000);
    part.resize(part.size() - 20); // the source goes on: no END yet
    ASSERT_TRUE(child::writeAll(c.stdinFd, part));

    // All but the pipe's own buffer has been read: the run is well under way
    // and its temporary file is there.
    for (int i = 0; i < 2000 && child::temporaryFiles(dir.path()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(child::temporaryFiles(dir.path()).size(), 1u);

    kill(c.pid, sig);
    child::End end = child::wait(c.pid);
    close(c.stdinFd);
    fs::remove(setup.stderrPath);

    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, sig);
    EXPECT_EQ(child::readFile(dir.path() / "r.pas"), old);
    EXPECT_EQ(fs::status(dir.path() / "r.pas").permissions(), fs::perms(0640));
    EXPECT_EQ(child::temporaryFiles(dir.path()), std::vector<std::string>{});
}

TEST(FileFaults, InterruptLeavesTheOldResultAndNoTemporaryFile) { interruptLongRun(SIGINT); }

TEST(FileFaults, TerminationLeavesTheOldResultAndNoTemporaryFile) { interruptLongRun(SIGTERM); }

// ------------------------------------------------------------ files that cannot be used

struct UnusableFile {
    const char* what;
    std::vector<std::string> args;
    bool needsPermissions; // the fault exists only for a user without root's rights
    const char* errors;
    const char* untouched;  // a file that must keep its bytes ("" for none)
    const char* notCreated; // a file that must not come into being ("" for none)
};

// The working directory holds s.pas, a directory adir, a read-only directory
// ro (with its own ro/s.pas) and an unreadable source secret.pas.
const UnusableFile unusableFiles[] = {
    {"a directory given as source", {"--", "adir", "out.pas"}, false,
     "pasindent: adir: Is a directory\n", "", "out.pas"},
    {"a directory given as result", {"--", "s.pas", "adir"}, false,
     "pasindent: adir: Is a directory\n", "s.pas", ""},
    {"a result in a missing directory", {"--", "s.pas", "missing/out.pas"}, false,
     "pasindent: missing/out.pas: No such file or directory\n", "s.pas", "missing"},
    {"a result in a read-only directory", {"--", "s.pas", "ro/out.pas"}, true,
     "pasindent: ro/out.pas: Permission denied\n", "s.pas", "ro/out.pas"},
    {"formatting in place in a read-only directory", {"--", "ro/s.pas", "ro/s.pas"}, true,
     "pasindent: ro/s.pas: Permission denied\n", "ro/s.pas", ""},
};

void prepareUnusableFiles(const fs::path& dir) {
    child::writeFile(dir / "s.pas", smallSource);
    fs::create_directory(dir / "adir");
    fs::create_directory(dir / "ro");
    child::writeFile(dir / "ro" / "s.pas", smallSource);
    fs::permissions(dir / "ro", fs::perms(0555));
    child::writeFile(dir / "secret.pas", smallSource);
    fs::permissions(dir / "secret.pas", fs::perms::none);
}

TEST(FileFaults, UnusableFilesEndWithOneLineAndStatus3) {
    child::TempDir dir(0777);
    prepareUnusableFiles(dir.path());
    for (const UnusableFile& c : unusableFiles) {
        bool asNobody = c.needsPermissions && rootMustDropPermissions();
        Outcome o = runIn(dir.path(), c.args, asNobody);
        if (asNobody && o.end.exited && o.end.code == 127)
            GTEST_SKIP() << "the program cannot be run as user nobody here";
        EXPECT_TRUE(o.end.exited) << c.what;
        EXPECT_EQ(o.end.code, 3) << c.what;
        EXPECT_EQ(o.err, c.errors) << c.what;
        EXPECT_EQ(o.out, "") << c.what;
        if (*c.untouched != '\0') {
            EXPECT_EQ(child::readFile(dir.path() / c.untouched), smallSource) << c.what;
        }
        if (*c.notCreated != '\0') {
            EXPECT_FALSE(fs::exists(dir.path() / c.notCreated)) << c.what;
        }
        EXPECT_EQ(child::temporaryFiles(dir.path()), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(child::temporaryFiles(dir.path() / "ro"), std::vector<std::string>{}) << c.what;
    }
    fs::permissions(dir.path() / "ro", fs::perms(0755));
}

// A source that cannot be read fails the parameter's existence test, which is
// a command-line error: its message and status 2, and no result is made.
TEST(FileFaults, UnreadableSourceIsAnUnknownFile) {
    child::TempDir dir(0777);
    prepareUnusableFiles(dir.path());
    bool asNobody = rootMustDropPermissions();
    Outcome o = runIn(dir.path(), {"--", "secret.pas", "out.pas"}, asNobody);
    if (asNobody && o.end.exited && o.end.code == 127)
        GTEST_SKIP() << "the program cannot be run as user nobody here";
    EXPECT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.code, 2);
    EXPECT_EQ(o.err, "Parameters: File not known, parameter: secret.pas\n");
    EXPECT_FALSE(fs::exists(dir.path() / "out.pas"));
    fs::permissions(dir.path() / "ro", fs::perms(0755));
}

} // namespace
