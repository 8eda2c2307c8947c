// The project forms through the real program, over a small tree: -i formats
// every Pascal file in place and leaves the others, and every file it cannot
// format, byte for byte; --check names what would change; --diff prints a
// patch that patch -p1 and git apply take. Statuses, messages and the summary
// line are checked exactly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace fs = std::filesystem;

namespace {

// Sources and what the formatter makes of them: with the defaults, and with
// the indentation step 2 of lib/.pasindent.
const std::string mainSource = "program p;\nbegin\nx:=1\nend.\n";
const std::string mainFormatted = "\nprogram p;\n\nbegin\n   x := 1\nend (*p*).\n";
const std::string moreSource = "program q;\nbegin\ny:=2\nend.\n";
const std::string moreFormatted = "\nprogram q;\n\nbegin\n  y := 2\nend (*q*).\n";
const std::string utilSource = "program u; begin z := 3 end.\n";
const std::string utilFormatted = "\nprogram u;\n\nbegin\n  z := 3\nend (*u*).\n";
const std::string fragment = "x := 1;\n";
const std::string notPascal = "just notes\n";

struct Outcome {
    child::End end;
    std::string out;
    std::string err;
};

// A tree with its own user: everything belongs to "nobody", who runs the
// program, so that a file without read permission cannot be read.
class ProjectTree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = dir.path();
        chmod(root.c_str(), 0755);
        build(root / "proj");
    }

    // proj/: files to format, files to leave, a refused fragment, an
    // unreadable file, a hidden directory and a link to a directory outside.
    void build(const fs::path& proj) {
        fs::create_directories(proj / "lib/deep");
        fs::create_directories(proj / ".hidden");
        fs::create_directories(proj.parent_path() / "outside");
        child::writeFile(proj / "main.pas", mainSource);
        child::writeFile(proj / "tidy.pas", mainFormatted);
        child::writeFile(proj / "notes.txt", notPascal);
        child::writeFile(proj / "lib/.pasindent", "# the library's layout\n[I 2]\n");
        child::writeFile(proj / "lib/util.pp", utilSource);
        child::writeFile(proj / "lib/deep/more.dpr", moreSource);
        child::writeFile(proj / "lib/frag.inc", fragment);
        child::writeFile(proj / "lib/secret.pas", mainSource);
        child::writeFile(proj / ".hidden/skip.pas", mainSource);
        child::writeFile(proj.parent_path() / "outside/far.pas", mainSource);
        fs::create_directory_symlink("../outside", proj / "linked");
        fs::create_symlink("main.pas", proj / "alias.pas");
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(proj.parent_path()))
            lchown(e.path().c_str(), child::nobodyId, child::nobodyId);
        lchown(proj.parent_path().c_str(), child::nobodyId, child::nobodyId);
        chmod((proj / "lib/secret.pas").c_str(), 0);
    }

    Outcome run(const std::vector<std::string>& args) {
        child::Setup setup;
        setup.args = args;
        setup.dir = root.string();
        setup.stdoutPath = (out.path() / "stdout").string();
        setup.stderrPath = (out.path() / "stderr").string();
        setup.asNobody = geteuid() == 0;
        Outcome o;
        o.end = child::run(setup);
        o.out = child::readFile(out.path() / "stdout");
        o.err = child::readFile(out.path() / "stderr");
        return o;
    }

    std::string text(const std::string& name) { return child::readFile(root / name); }
    ino_t inode(const std::string& name) {
        struct stat info {};
        stat((root / name).c_str(), &info);
        return info.st_ino;
    }
    // Every file's bytes under a directory, by relative path.
    std::map<std::string, std::string> contents(const fs::path& top) {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top))
            if (e.is_regular_file() && !e.is_symlink())
                files[fs::relative(e.path(), top).string()] = child::readFile(e.path());
        return files;
    }

    child::TempDir dir{0755};
    child::TempDir out{0755};
    fs::path root;
};

TEST_F(ProjectTree, InPlaceFormatsThePascalFilesAndLeavesEveryOther) {
    ino_t tidyInode = inode("proj/tidy.pas");
    fs::create_directory(root / "proj/locked");
    child::writeFile(root / "proj/locked/in.pas", mainSource);
    lchown((root / "proj/locked").c_str(), child::nobodyId, child::nobodyId);
    chmod((root / "proj/locked").c_str(), 0);
    Outcome o = run({"-i", "proj"});
    chmod((root / "proj/locked").c_str(), 0755);
    EXPECT_EQ(o.end.code, 3); // the highest status: the unreadable file and directory
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "pasindent: proj/locked: Permission denied\n"
                     "pasindent: proj/lib/frag.inc: *** \"Program\" expected.\n"
                     "pasindent: proj/lib/secret.pas: Permission denied\n"
                     "4 formatted, 3 changed, 3 refused\n");
    EXPECT_EQ(text("proj/locked/in.pas"), mainSource);
    EXPECT_EQ(text("proj/main.pas"), mainFormatted);
    EXPECT_EQ(text("proj/lib/util.pp"), utilFormatted);
    EXPECT_EQ(text("proj/lib/deep/more.dpr"), moreFormatted);
    // unchanged: formatted already (and not even rewritten), refused, not
    // Pascal, hidden, behind a link, unreadable
    EXPECT_EQ(text("proj/tidy.pas"), mainFormatted);
    EXPECT_EQ(inode("proj/tidy.pas"), tidyInode);
    EXPECT_EQ(text("proj/lib/frag.inc"), fragment);
    EXPECT_EQ(text("proj/notes.txt"), notPascal);
    EXPECT_EQ(text("proj/.hidden/skip.pas"), mainSource);
    EXPECT_EQ(text("outside/far.pas"), mainSource);
    EXPECT_EQ(text("proj/lib/secret.pas"), mainSource);
    EXPECT_TRUE(fs::is_symlink(root / "proj/alias.pas")); // a link in a directory is passed over
    for (const char* d : {"proj", "proj/lib", "proj/lib/deep"})
        EXPECT_EQ(child::temporaryFiles(root / d).size(), 0u) << d;
}

TEST_F(ProjectTree, CheckAfterFormattingReportsNothing) {
    fs::remove(root / "proj/lib/frag.inc");
    fs::remove(root / "proj/lib/secret.pas");
    Outcome before = run({"--check", "proj"});
    EXPECT_EQ(before.end.code, 1);
    EXPECT_EQ(before.out, "proj/lib/deep/more.dpr\nproj/lib/util.pp\nproj/main.pas\n");
    EXPECT_EQ(before.err, "4 formatted, 3 would change, 0 refused\n");
    EXPECT_EQ(text("proj/main.pas"), mainSource); // --check writes nothing

    Outcome formatted = run({"-i", "-j", "2", "proj"});
    EXPECT_EQ(formatted.end.code, 0);
    EXPECT_EQ(formatted.err, "4 formatted, 3 changed, 0 refused\n");
    Outcome after = run({"--check", "proj"});
    EXPECT_EQ(after.end.code, 0);
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err, "4 formatted, 0 would change, 0 refused\n");
}

// A file the formatter refuses is named with its message, but fails no check:
// there is nothing in it to change. A file that cannot be read still fails.
TEST_F(ProjectTree, CheckPassesOverRefusedFilesButNotUnreadableOnes) {
    run({"-i", "proj"});
    Outcome o = run({"--check", "proj/lib", "proj/main.pas"});
    EXPECT_EQ(o.end.code, 3);
    EXPECT_EQ(o.out, "");
    fs::remove(root / "proj/lib/secret.pas");
    o = run({"--check", "proj"});
    EXPECT_EQ(o.end.code, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "pasindent: proj/lib/frag.inc: *** \"Program\" expected.\n"
                     "4 formatted, 0 would change, 1 refused\n");
    child::writeFile(root / "proj/main.pas", mainSource);
    o = run({"--check", "proj"});
    EXPECT_EQ(o.end.code, 1);
    EXPECT_EQ(o.out, "proj/main.pas\n");
}

bool toolMissing(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0;
}

// The diff, applied to a copy of the tree, gives what -i gives.
TEST_F(ProjectTree, TheDiffAppliedByPatchAndGitGivesTheFormattedTree) {
    for (const char* tool : {"patch", "git"})
        if (toolMissing(tool)) GTEST_SKIP() << tool << " is not installed";
    fs::remove(root / "proj/lib/secret.pas");
    Outcome diff = run({"--diff", "proj"});
    EXPECT_EQ(diff.end.code, 1); // the fragment is refused
    EXPECT_EQ(diff.err, "pasindent: proj/lib/frag.inc: *** \"Program\" expected.\n"
                        "4 formatted, 3 would change, 1 refused\n");
    EXPECT_EQ(diff.out.substr(0, 34), "--- a/proj/lib/deep/more.dpr\n+++ b");
    child::writeFile(out.path() / "changes.patch", diff.out);
    std::vector<std::map<std::string, std::string>> contentsOfCopies;
    for (const char* tool : {"patch", "git"}) {
        fs::path copy = out.path() / tool;
        fs::create_directories(copy);
        fs::copy(root / "proj", copy / "proj",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        std::string command = std::string("cd '") + copy.string() + "' && " +
                              (tool == std::string("patch") ? "patch -s -p1" : "git apply") +
                              " < '" + (out.path() / "changes.patch").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        contentsOfCopies.push_back(contents(copy / "proj"));
    }
    EXPECT_EQ(text("proj/main.pas"), mainSource); // --diff writes nothing
    run({"-i", "proj"});
    for (const auto& copy : contentsOfCopies) EXPECT_EQ(copy, contents(root / "proj"));
}

// Names with blanks, tabs, quotes and backslashes come through the diff so
// that patch and git apply find the files.
TEST_F(ProjectTree, TheDiffNamesFilesOfAnyNameSoThatPatchAndGitFindThem) {
    for (const char* tool : {"patch", "git"})
        if (toolMissing(tool)) GTEST_SKIP() << tool << " is not installed";
    const char* const names[] = {"odd/a dir/my unit.pas", "odd/tab\tname.pas", "odd/say \"hi\".pas",
                                 "odd/back\\slash.pas"};
    fs::create_directories(root / "odd/a dir");
    for (const char* name : names) child::writeFile(root / name, mainSource);
    Outcome diff = run({"--diff", "odd"});
    EXPECT_EQ(diff.end.code, 0);
    child::writeFile(out.path() / "odd.patch", diff.out);
    for (const char* tool : {"patch", "git"}) {
        fs::path copy = out.path() / tool;
        fs::create_directories(copy);
        fs::copy(root / "odd", copy / "odd", fs::copy_options::recursive);
        std::string command = std::string("cd '") + copy.string() + "' && " +
                              (tool == std::string("patch") ? "patch -s -p1" : "git apply") +
                              " < '" + (out.path() / "odd.patch").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        for (const char* name : names)
            EXPECT_EQ(child::readFile(copy / name), mainFormatted) << name;
    }
}

TEST_F(ProjectTree, NamedPathsAreTakenAsTheyAre) {
    // a named file of any name, a named link to a directory, a path named
    // twice, a path that names nothing: each is reported in the order given
    Outcome o = run({"--check", "proj/notes.txt", "proj/linked", "proj/main.pas", "missing",
                     "proj/main.pas", "--", "-"});
    EXPECT_EQ(o.end.code, 2);
    EXPECT_EQ(o.err, "pasindent: -i, --check and --diff format files, not standard input\n");
    o = run(
        {"--check", "proj/notes.txt", "proj/linked", "proj/main.pas", "missing", "proj/main.pas"});
    EXPECT_EQ(o.end.code, 3);
    EXPECT_EQ(o.out, "proj/linked/far.pas\nproj/main.pas\n");
    EXPECT_EQ(o.err, "pasindent: missing: No such file or directory\n"
                     "pasindent: proj/notes.txt: *** \"Program\" expected.\n"
                     "2 formatted, 2 would change, 2 refused\n");
    // a hidden directory named on the command line is walked
    o = run({"--check", "proj/.hidden"});
    EXPECT_EQ(o.out, "proj/.hidden/skip.pas\n");
}

// Two hard links are two names of one file. Replacing one gives it a file of
// its own and leaves the other name with the old text, so each name is
// formatted, and a check right after finds nothing left to do.
TEST_F(ProjectTree, EachHardLinkOfAFileIsFormatted) {
    fs::create_hard_link(root / "proj/main.pas", root / "proj/twin.pas");
    Outcome named = run({"--check", "proj/main.pas", "proj/twin.pas"});
    EXPECT_EQ(named.end.code, 1);
    EXPECT_EQ(named.out, "proj/main.pas\nproj/twin.pas\n");
    Outcome o = run({"-i", "proj"});
    EXPECT_EQ(o.end.code, 3); // the unreadable file
    EXPECT_EQ(text("proj/main.pas"), mainFormatted);
    EXPECT_EQ(text("proj/twin.pas"), mainFormatted);
    Outcome after = run({"--check", "proj/main.pas", "proj/twin.pas"});
    EXPECT_EQ(after.end.code, 0);
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err, "2 formatted, 0 would change, 0 refused\n");
}

TEST_F(ProjectTree, OneWorkerOrManyTheResultsAreTheSame) {
    fs::remove(root / "proj/lib/secret.pas");
    build(root / "copy/proj");
    fs::remove(root / "copy/proj/lib/secret.pas");
    Outcome one = run({"-i", "-j1", "proj"});
    Outcome many = run({"--in-place", "--jobs=8", "copy/proj"});
    EXPECT_EQ(one.end.code, many.end.code);
    EXPECT_EQ(contents(root / "proj"), contents(root / "copy/proj"));
}

TEST_F(ProjectTree, ASettingsFileNotUnderstoodIsReportedOnce) {
    child::writeFile(root / "proj/lib/.pasindent", "[I 2]\n--bogus\n");
    Outcome o = run({"-i", "proj/lib"});
    EXPECT_EQ(o.end.code, 3);
    const std::string settings = fs::canonical(root / "proj/lib/.pasindent").string();
    EXPECT_EQ(o.err, "pasindent: " + settings + ":2: not understood: --bogus\n" +
                         "pasindent: proj/lib/secret.pas: Permission denied\n"
                         "0 formatted, 0 changed, 4 refused\n");
    EXPECT_EQ(text("proj/lib/util.pp"), utilSource);
    EXPECT_EQ(text("proj/lib/deep/more.dpr"), moreSource);
}

// A child of `parent`, found through /proc; 0 while there is none.
pid_t childOf(pid_t parent) {
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// A child of `parent` once it has started one, waited for up to ten seconds; 0
// if it starts none.
pid_t firstChildOf(pid_t parent) {
    pid_t child = 0;
    for (int i = 0; i < 2000 && child == 0; ++i) {
        child = childOf(parent);
        if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return child;
}

// A worker that dies in the middle of a file: that file is reported and left
// as it was, and a new worker formats the rest.
TEST_F(ProjectTree, AWorkerThatDiesCostsOnlyItsFile) {
    fs::path big = root / "proj/a-big.pas";
    {
        std::ofstream out(big, std::ios::binary);
        out << "program big;\nbegin\n";
        for (int i = 0; i < 2000000; ++i) out << "counter := counter + 1;\n";
        out << "counter := 0\nend.\n";
    }
    lchown(big.c_str(), child::nobodyId, child::nobodyId);
    const std::string bigSource = child::readFile(big);
    fs::remove(root / "proj/lib/secret.pas");
    child::Setup setup;
    setup.args = {"-i", "-j", "1", "proj"};
    setup.dir = root.string();
    setup.stderrPath = (out.path() / "stderr").string();
    child::Child c = child::spawn(setup);
    pid_t worker = firstChildOf(c.pid);
    ASSERT_NE(worker, 0);
    kill(worker, SIGKILL);
    child::End end = child::wait(c.pid);
    EXPECT_EQ(end.code, 3);
    EXPECT_EQ(child::readFile(out.path() / "stderr"),
              "pasindent: proj/a-big.pas: the worker formatting it ended unexpectedly (signal 9)\n"
              "pasindent: proj/lib/frag.inc: *** \"Program\" expected.\n"
              "4 formatted, 3 changed, 2 refused\n");
    EXPECT_EQ(child::readFile(big), bigSource);
    EXPECT_EQ(text("proj/main.pas"), mainFormatted);
    EXPECT_EQ(text("proj/lib/util.pp"), utilFormatted);
    EXPECT_EQ(child::temporaryFiles(root / "proj").size(), 0u);
}

// Started with a standard stream closed (2>&-), the run still formats every
// file: the socket of a worker must not take the closed stream's number, or
// the messages meant for it (here, for the refused fragments) would go to the
// worker as jobs.
TEST_F(ProjectTree, AClosedStandardStreamChangesNothing) {
    for (const char* closing : {"2>&-", ">&-", "<&-"}) {
        SCOPED_TRACE(closing);
        fs::path many = root / "many";
        fs::remove_all(many);
        fs::create_directory(many);
        for (int i = 0; i < 30; ++i) {
            child::writeFile(many / ("m" + std::to_string(i) + ".pas"), mainSource);
            child::writeFile(many / ("f" + std::to_string(i) + ".inc"), fragment);
        }
        child::Setup setup;
        setup.program = "/bin/sh";
        setup.args = {"-c", std::string("exec \"$0\" -i -j 2 many ") + closing, PASINDENT_BINARY};
        setup.dir = root.string();
        child::End end = child::run(setup);
        EXPECT_EQ(end.code, 1);
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(text("many/m" + std::to_string(i) + ".pas"), mainFormatted) << i;
            EXPECT_EQ(text("many/f" + std::to_string(i) + ".inc"), fragment) << i;
        }
    }
}

// Makes the directories of `depth` levels of `segment` below top, one at a
// time, so that the path may grow longer than the system takes whole.
void makeDeepDirectories(const fs::path& top, const std::string& segment, int depth) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        mkdirat(fd, segment.c_str(), 0755);
        int next = openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    if (fd >= 0) close(fd);
}

// Moves the lower half of such a tree up beside top, so that both halves can
// be removed by name.
void halveDeepDirectories(const fs::path& top, const std::string& segment, int depth) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth / 2 && fd >= 0; ++i) {
        int next = openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    if (fd < 0) return;
    renameat(fd, segment.c_str(), AT_FDCWD, (top.string() + "-lower").c_str());
    close(fd);
}

// An entry that the walk lists but cannot look at may be a file to format:
// it is reported with the reason and counts as refused, never passed over.
TEST_F(ProjectTree, EntriesThatCannotBeLookedAtAreReported) {
    fs::create_directory(root / "locked");
    child::writeFile(root / "locked/a.pas", mainSource);
    lchown((root / "locked").c_str(), child::nobodyId, child::nobodyId);
    chmod((root / "locked").c_str(), 0444); // listed, not searched
    const std::string segment(200, 'd');
    fs::create_directory(root / "deep");
    makeDeepDirectories(root / "deep", segment, 21);
    std::string tooLong = "deep";
    for (int i = 0; i < 21; ++i) tooLong += "/" + segment;

    struct Case {
        const char* path;
        std::string problem;
        bool needsAnotherUser;
    };
    const Case cases[] = {
        {"locked", "pasindent: locked/a.pas: Permission denied\n", true},
        {"deep", "pasindent: " + tooLong + ": File name too long\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.needsAnotherUser && geteuid() != 0) continue;
        for (const char* form : {"--check", "-i"}) {
            Outcome o = run({form, c.path});
            EXPECT_EQ(o.end.code, 3);
            EXPECT_EQ(o.err, c.problem + "0 formatted, 0" +
                                 (form[1] == 'i' ? " changed" : " would change") + ", 1 refused\n");
        }
    }
    chmod((root / "locked").c_str(), 0755);
    halveDeepDirectories(root / "deep", segment, 21);
}

// The parent alone is told to end (kill PID, not the process group): it ends
// its workers and waits for them, so that no file is replaced once the
// command has ended, and then ends by the signal.
TEST_F(ProjectTree, ASignalToTheParentEndsItsWorkersToo) {
    fs::remove(root / "proj/lib/secret.pas");
    std::string bigSource = "program big;\nbegin\n";
    for (int i = 0; i < 500000; ++i) bigSource += "counter := counter + 1;\n";
    bigSource += "counter := 0\nend.\n";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        for (const char* name : {"proj/a-big.pas", "proj/b-big.pas"})
            child::writeFile(root / name, bigSource);
        child::Setup setup;
        setup.args = {"-i", "-j", "2", "proj"};
        setup.dir = root.string();
        child::Child c = child::spawn(setup);
        pid_t worker = firstChildOf(c.pid);
        ASSERT_NE(worker, 0);
        kill(c.pid, sig);
        child::End end = child::wait(c.pid);
        EXPECT_EQ(end.signal, sig);
        EXPECT_NE(kill(worker, 0), 0) << "a worker outlived its parent";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(child::readFile(root / "proj/a-big.pas"), bigSource);
        EXPECT_EQ(child::readFile(root / "proj/b-big.pas"), bigSource);
        EXPECT_EQ(child::temporaryFiles(root / "proj").size(), 0u);
    }
}

} // namespace
