// Whatever goes wrong with the files, the user's files stay as they were: a
// failed file operation ends the run with one line on standard error and
// status 3, and an existing result (or the source, formatted in place) keeps
// its old bytes; an interrupted run leaves no temporary file behind. All
// through the real program, in fresh directories.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_run.h"

namespace fs = std::filesystem;

namespace {

using filerun::Outcome;
using filerun::runIn;
using filerun::TinyFileSystem;

const char smallSource[] = "program p;\nbegin\n   x := 1\nend.\n";

// A program of `statements` statements; its result is about 16 bytes a statement.
std::string programOf(int statements) {
    std::string text = "program big;\nbegin\n";
    for (int i = 0; i < statements; ++i) text += "counter := counter + 1;\n";
    return text + "counter := 0\nend.\n";
}

// Permissions stop root only when the program runs as another user.
bool rootMustDropPermissions() {
    return geteuid() == 0;
}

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

TEST(FileFaults, FullFileSystemKeepsTheOldResult) {
    child::TempDir dir;
    TinyFileSystem tiny(dir.path() / "tiny", "64k");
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

// The file system is filled so that from no block up to a few more than the
// result needs are left (17 levels): the run either writes the whole result
// or fails at its last write with one line and status 3, the old result
// kept; never is a temporary file left behind.
TEST(FileFaults, EveryFillLevelEndsWithTheWholeResultOrTheOldOne) {
    child::TempDir dir;
    TinyFileSystem tiny(dir.path() / "tiny", "256k");
    if (!tiny.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const std::string source = programOf(1700);
    child::writeFile(dir.path() / "s.pas", source);
    Outcome roomy = runIn(dir.path(), {"--", "s.pas", "whole.pas"});
    ASSERT_EQ(roomy.end.code, 0) << roomy.err;
    const std::string whole = child::readFile(dir.path() / "whole.pas");
    ASSERT_EQ(whole.substr(whole.size() - 13), "end (*big*).\n");

    const uint64_t resultBlocks = (whole.size() + tiny.blockSize() - 1) / tiny.blockSize();
    const std::string old = "the old result\n";
    int failed = 0, written = 0;
    for (uint64_t left = 0; left <= resultBlocks + 4; ++left) {
        SCOPED_TRACE("blocks left: " + std::to_string(left));
        child::writeFile(dir.path() / "tiny" / "r.pas", old);
        ASSERT_TRUE(tiny.leaveFree(left));
        Outcome o = runIn(dir.path(), {"--", "s.pas", "tiny/r.pas"});
        EXPECT_TRUE(o.end.exited);
        if (o.end.code == 0) {
            ++written;
            EXPECT_EQ(o.err, "");
            EXPECT_EQ(child::readFile(dir.path() / "tiny" / "r.pas"), whole);
        } else {
            ++failed;
            EXPECT_EQ(o.end.code, 3);
            EXPECT_EQ(o.err, "pasindent: tiny/r.pas: No space left on device\n");
            EXPECT_EQ(child::readFile(dir.path() / "tiny" / "r.pas"), old);
        }
        EXPECT_EQ(filerun::entriesOf(dir.path() / "tiny"),
                  (std::vector<std::string>{"filler", "r.pas"}));
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(written, 0);
}

// The source comes through a pipe; once the first part of the result is in
// the temporary file, the file system is filled up, and the rest of the
// source follows. The write after that fails: status 3, the old result kept,
// the temporary file gone.
TEST(FileFaults, ADiskThatFillsMidRunKeepsTheOldResult) {
    child::TempDir dir;
    TinyFileSystem tiny(dir.path() / "tiny", "2m");
    if (!tiny.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    signal(SIGPIPE, SIG_IGN); // the program may have ended before it read everything
    const std::string old = "the old result\n";
    child::writeFile(dir.path() / "tiny" / "r.pas", old);

    child::Setup setup;
    setup.args = {"--", "-", "tiny/r.pas"};
    setup.dir = dir.path().string();
    setup.stdinPipe = true;
    setup.stderrPath = (dir.path() / "stderr").string();
    child::Child c = child::spawn(setup);
    ASSERT_GT(c.pid, 0);
    std::string source = programOf(60000); // a result of about 1 MB, written in parts
    const size_t half = source.size() / 2;
    ASSERT_TRUE(child::writeAll(c.stdinFd, source.substr(0, half)));
    bool partWritten = false;
    for (int i = 0; i < 2000 && !partWritten; ++i) {
        for (const std::string& name : child::temporaryFiles(dir.path() / "tiny"))
            partWritten = fs::file_size(dir.path() / "tiny" / name) > 0;
        if (!partWritten) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(partWritten);
    EXPECT_TRUE(tiny.leaveFree(0));
    child::writeAll(c.stdinFd, source.substr(half));
    close(c.stdinFd);
    child::End end = filerun::waitAtMost(c.pid, 60);

    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 3);
    EXPECT_EQ(child::readFile(setup.stderrPath),
              "pasindent: tiny/r.pas: No space left on device\n");
    EXPECT_EQ(child::readFile(dir.path() / "tiny" / "r.pas"), old);
    EXPECT_EQ(filerun::entriesOf(dir.path() / "tiny"),
              (std::vector<std::string>{"filler", "r.pas"}));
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

TEST(FileFaults, InterruptLeavesTheOldResultAndNoTemporaryFile) {
    interruptLongRun(SIGINT);
}

TEST(FileFaults, TerminationLeavesTheOldResultAndNoTemporaryFile) {
    interruptLongRun(SIGTERM);
}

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
    {"a directory given as source",
     {"--", "adir", "out.pas"},
     false,
     "pasindent: adir: Is a directory\n",
     "",
     "out.pas"},
    {"a directory given as result",
     {"--", "s.pas", "adir"},
     false,
     "pasindent: adir: Is a directory\n",
     "s.pas",
     ""},
    {"a result in a missing directory",
     {"--", "s.pas", "missing/out.pas"},
     false,
     "pasindent: missing/out.pas: No such file or directory\n",
     "s.pas",
     "missing"},
    {"a result in a read-only directory",
     {"--", "s.pas", "ro/out.pas"},
     true,
     "pasindent: ro/out.pas: Permission denied\n",
     "s.pas",
     "ro/out.pas"},
    {"formatting in place in a read-only directory",
     {"--", "ro/s.pas", "ro/s.pas"},
     true,
     "pasindent: ro/s.pas: Permission denied\n",
     "ro/s.pas",
     ""},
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

// Only a source that does not exist at all is the command line's "File not
// known"; one that exists but cannot be opened is a file error with the
// system's reason. Either way no result is made.
struct SourceCase {
    const char* what;
    std::vector<std::string> args;
    bool needsPermissions;
    int status;
    const char* errors;
};

const SourceCase sourceCases[] = {
    {"an unreadable source",
     {"--", "secret.pas", "out.pas"},
     true,
     3,
     "pasindent: secret.pas: Permission denied\n"},
    {"a source in a directory that cannot be searched",
     {"--", "closed/s.pas", "out.pas"},
     true,
     3,
     "pasindent: closed/s.pas: Permission denied\n"},
    {"a source in a directory that cannot be searched, without --",
     {"closed/s.pas", "out.pas"},
     true,
     3,
     "pasindent: closed/s.pas: Permission denied\n"},
    {"a result in a directory that cannot be searched, without --",
     {"s.pas", "closed/out.pas"},
     true,
     3,
     "pasindent: closed/out.pas: Permission denied\n"},
    {"a missing source",
     {"missing.pas", "out.pas"},
     false,
     2,
     "Parameters: File not known, parameter: missing.pas\n"},
    {"a link to a missing source",
     {"dangling.pas", "out.pas"},
     false,
     2,
     "Parameters: File not known, parameter: dangling.pas\n"},
    {"a path through a file",
     {"--", "s.pas/x.pas", "out.pas"},
     false,
     2,
     "Parameters: File not known, parameter: s.pas/x.pas\n"},
};

TEST(FileFaults, SourcesThatCannotBeReadOrDoNotExist) {
    child::TempDir dir(0777);
    prepareUnusableFiles(dir.path());
    fs::create_directory(dir.path() / "closed");
    child::writeFile(dir.path() / "closed" / "s.pas", smallSource);
    fs::permissions(dir.path() / "closed", fs::perms(0700));
    fs::create_symlink("nowhere.pas", dir.path() / "dangling.pas");
    const std::vector<std::string> before = filerun::entriesOf(dir.path());
    for (const SourceCase& c : sourceCases) {
        bool asNobody = c.needsPermissions && rootMustDropPermissions();
        Outcome o = runIn(dir.path(), c.args, asNobody);
        if (asNobody && filerun::couldNotRunAsNobody(o))
            GTEST_SKIP() << "the program cannot be run as user nobody here";
        EXPECT_TRUE(o.end.exited) << c.what;
        EXPECT_EQ(o.end.code, c.status) << c.what;
        EXPECT_EQ(o.err, c.errors) << c.what;
        EXPECT_EQ(o.out, "") << c.what;
        EXPECT_EQ(filerun::entriesOf(dir.path()), before) << c.what;
    }
    fs::permissions(dir.path() / "ro", fs::perms(0755));
}

// ------------------------------------------------------------ names longer than 255 bytes

// A name is used whole: cut to 255 bytes it would name another file, here
// one that exists and must stay as it is, or that must not come into being.
TEST(FileFaults, LongNamesAreUsedWhole) {
    child::TempDir dir;
    const std::string name255(255, 'n');
    const std::string name300(300, 'n');
    child::writeFile(dir.path() / "s.pas", smallSource);
    child::writeFile(dir.path() / name255, smallSource);
    const std::string tooLong = ": File name too long\n";
    struct {
        std::vector<std::string> args;
        std::string errors;
    } cases[] = {
        {{name300}, "pasindent: " + name300 + tooLong},
        {{"s.pas", name300}, "pasindent: " + name300 + tooLong},
        {{name255 + "x", "out.pas"}, "pasindent: " + name255 + "x" + tooLong},
    };
    for (const auto& c : cases) {
        Outcome o = runIn(dir.path(), c.args);
        EXPECT_TRUE(o.end.exited);
        EXPECT_EQ(o.end.code, 3);
        EXPECT_EQ(o.err, c.errors);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(filerun::entriesOf(dir.path()), (std::vector<std::string>{name255, "s.pas"}));
        EXPECT_EQ(child::readFile(dir.path() / name255), smallSource);
    }
}

// ------------------------------------------------------------ standard output as a file

// Standard output redirected to a regular file, by the shell's command line
// in `script` ("$0" is the program, a.pas the source, log a file that holds
// "old\n"): a RESULT that names it (/dev/stdout) is written to as it stands,
// never replaced; standard output appended to the source itself is refused,
// as the result would be read back as source for ever; the source named as
// the result is still formatted in place.
TEST(FileFaults, StandardOutputThatIsARegularFile) {
    const std::string source = "program a;\nbegin\nwriteln(1);\nend.\n";
    const std::string formatted = "\nprogram a;\n\nbegin\n   writeln(1);\nend (*a*).\n";
    const std::string refused = ": input file is output file\n";
    struct Case {
        const char* script;
        int status;
        std::string errors;
        std::string log;    // log afterwards
        std::string source; // a.pas afterwards
    } cases[] = {
        {"\"$0\" a.pas /dev/stdout >> log", 0, "", "old\n" + formatted, source},
        {"\"$0\" a.pas /dev/fd/1 >> log", 0, "", "old\n" + formatted, source},
        {"\"$0\" a.pas log >> log", 0, "", "old\n" + formatted, source},
        {"{ echo header; \"$0\" a.pas /dev/stdout; echo footer; } > log", 0, "",
         "header\n" + formatted + "footer\n", source},
        {"\"$0\" a.pas >> a.pas", 3, "pasindent: a.pas" + refused, "old\n", source},
        {"\"$0\" - < a.pas >> a.pas", 3, "pasindent: standard input" + refused, "old\n", source},
        {"\"$0\" a.pas /dev/stdout >> a.pas", 0, "", "old\n", formatted},
        {"\"$0\" a.pas a.pas >> a.pas", 0, "", "old\n", formatted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        child::TempDir dir;
        child::writeFile(dir.path() / "a.pas", source);
        child::writeFile(dir.path() / "log", "old\n");
        child::Setup setup;
        setup.program = "/bin/sh";
        setup.args = {"-c", c.script, PASINDENT_BINARY};
        setup.dir = dir.path().string();
        setup.stderrPath = (dir.path() / ".stderr").string();
        child::End end = child::run(setup);
        EXPECT_EQ(end.code, c.status);
        EXPECT_EQ(child::readFile(setup.stderrPath), c.errors);
        EXPECT_EQ(child::readFile(dir.path() / "log"), c.log);
        EXPECT_EQ(child::readFile(dir.path() / "a.pas"), c.source);
        fs::remove(setup.stderrPath);
        EXPECT_EQ(filerun::entriesOf(dir.path()), (std::vector<std::string>{"a.pas", "log"}));
    }
}

// ------------------------------------------------------------ a file saved meanwhile

// True once the process holds the file open.
bool holdsOpen(pid_t pid, const fs::path& file) {
    std::error_code ec;
    for (const fs::directory_entry& e :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code gone;
        if (fs::read_symlink(e.path(), gone) == file) return true;
    }
    return false;
}

// An editor saves the source anew while it is formatted in place: its text
// stays, the formatted old text is dropped with one line and status 3.
TEST(FileFaults, ASourceSavedWhileItIsFormattedInPlaceKeepsTheNewText) {
    child::TempDir dir;
    const fs::path file = dir.path() / "big.pas";
    child::writeFile(file, programOf(1000000));
    const std::string saved = "program saved;\nbegin\nend.\n";
    child::writeFile(dir.path() / "new", saved);
    child::Setup setup;
    setup.args = {"big.pas", "big.pas"};
    setup.dir = dir.path().string();
    setup.stderrPath = (dir.path() / ".stderr").string();
    child::Child c = child::spawn(setup);
    ASSERT_GT(c.pid, 0);
    for (int i = 0; i < 20000 && !holdsOpen(c.pid, file); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    fs::rename(dir.path() / "new", file);
    child::End end = child::wait(c.pid);
    EXPECT_EQ(end.code, 3);
    EXPECT_EQ(child::readFile(setup.stderrPath),
              "pasindent: big.pas: the file changed while it was formatted; it is left as it is\n");
    EXPECT_EQ(child::readFile(file), saved);
    EXPECT_EQ(child::temporaryFiles(dir.path()), std::vector<std::string>{});
}

} // namespace
