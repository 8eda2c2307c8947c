// The help viewer: where it looks for its help file, how it pages through it
// on a terminal (driven by the real program in a pseudo-terminal), and how it
// writes the text out plainly when there is no terminal to page on.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "help/help.h"
#include "nls/nls.h"

// Runs the help viewer in two ways. PlainHelp calls runPasindent inside the test process with a
// replaced environment and streams in memory; TerminalRun forks the real binary on a
// pseudo-terminal and gathers its raw output. On the terminal a test goes in lockstep: it waits
// until a legend has arrived, sends one key, waits for the next legend, and at the end calls
// finish() for the wait status. The gathered bytes then go through ScreenReader, which turns
// escape sequences into a list of Screen values to compare with the expected pages. File name
// rules are checked directly, without a run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The bytes a terminal sends for these keys in its normal mode; the application form of the
// arrows, such as "\x1bOB", is spelled out in the case that needs it. escKey is a prefix of all
// the others, so the viewer has to tell a lone Escape from the start of a longer key.
const std::string pgUp = "\x1b[5~";
const std::string pgDn = "\x1b[6~";
const std::string downArrow = "\x1b[B";
const std::string upArrow = "\x1b[A";
const std::string rightArrow = "\x1b[C";
const std::string escKey = "\x1b";
// The tail of the legend, free of escape sequences, so it can be searched for in the raw output.
// It closes the legend, so once it has arrived the page above it has arrived too.
const std::string legendEnd = " to exit Help file.";

// ------------------------------------------------------------------ files

class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pasindent-help-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    // The tests declare the directory before the run that uses it, so the run is destroyed first
    // and its program is gone when the tree is removed.
    ~TempDir() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a program is started to read it. An existing file is replaced, which lets one test
    // write the same name twice.
    std::ofstream(path, std::ios::binary) << text;
}

std::string numberedLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\n";
    return text;
}

// ------------------------------------------------------ a child process

// The environment of this process without any HelpDir, plus `extra`.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    // The comparison ignores case and looks at the first seven characters, so "HelpDir=/x" and
    // "HELPDIR=/x" both go, as does a longer name with that beginning. A HelpDir set by whoever
    // runs the tests would otherwise decide which file the child finds.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (strncasecmp(*e, "HELPDIR", 7) != 0) env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Makes the null-terminated array that execve expects. The pointers lead into the strings
// themselves, so the vector passed in must stay alive and unchanged for as long as the list is
// used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

struct Launch {
    std::string binary = PASINDENT_BINARY;
    std::vector<std::string> args = {"?"};
    // Added after the filtered environment; left empty, the child has no HelpDir at all and must
    // find its help file from its own path.
    std::vector<std::string> env;
    // The legend is expected on this row; 0 makes the terminal report an unknown height.
    unsigned short rows = 30;
    bool inputFromNull = false; // else the pseudo-terminal
    bool outputToPipe = false;  // else the pseudo-terminal
};

// helpDir is passed on as it is. With "/tmp/d/" the program looks for /tmp/d/pasindent.HLP, with
// "/tmp/d/help" for /tmp/d/helppasindent.HLP, so callers add the "/" themselves when they mean a
// directory.
Launch helpUnder(const std::string& helpDir) {
    Launch launch;
    launch.env = {"HelpDir=" + helpDir};
    return launch;
}

// Takes and returns the launch by value, so calls can be nested around helpUnder() without
// changing a launch that the test still holds.
Launch toPipe(Launch launch) {
    launch.outputToPipe = true;
    return launch;
}

Launch fromNull(Launch launch) {
    launch.inputFromNull = true;
    return launch;
}

// The program on a pseudo-terminal. The test keeps the terminal's slave side
// open, so its modes can be read before, during and after the run. Every wait
// has a generous guard, so that a viewer that never ends fails the test
// instead of hanging it.
class TerminalRun {
  public:
    explicit TerminalRun(Launch launch) {
        struct winsize size {};
        size.ws_row = launch.rows;
        size.ws_col = 80;
        // When this or the pipe fails, pid_ stays -1 and started() is false. Tests therefore
        // assert started() before they wait or send anything.
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        tcgetattr(slave_, &modesBefore_);
        int pipeFds[2] = {-1, -1};
        if (launch.outputToPipe && pipe(pipeFds) != 0) return;
        // The argument and environment lists are complete before the fork, so the child has
        // nothing left to do but set up its descriptors and call execve.
        std::vector<std::string> argv = {launch.binary};
        argv.insert(argv.end(), launch.args.begin(), launch.args.end());
        std::vector<std::string> envp = childEnvironment(launch.env);
        std::vector<char*> argvList = pointers(argv);
        std::vector<char*> envpList = pointers(envp);
        pid_ = fork();
        if (pid_ == 0) {
            // A new session has no controlling terminal, and the next call makes the
            // pseudo-terminal that one. Without both steps a Ctrl-C typed on the master side would
            // not become a SIGINT for the program.
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            int input = launch.inputFromNull ? open("/dev/null", O_RDONLY) : slave_;
            dup2(input, 0);
            dup2(launch.outputToPipe ? pipeFds[1] : slave_, 1);
            // Errors go to the terminal even when the output is a pipe, so they do not mix with
            // the text that is compared.
            dup2(slave_, 2);
            execve(argvList[0], argvList.data(), envpList.data());
            // Reached when execve fails. _exit ends the copy of the test process at once, without
            // running its exit handlers or flushing its buffers a second time; the test sees exit
            // status 127.
            _exit(127);
        }
        if (launch.outputToPipe) {
            // The parent gives up its writing end; while it held one, reading the pipe would never
            // report the end of the output.
            close(pipeFds[1]);
            outputFd_ = pipeFds[0];
        } else {
            // The terminal's output and its keyboard share this descriptor. As the test holds the
            // slave open, the master reports no end of output when the program exits, so waitpid
            // has to tell that.
            outputFd_ = master_;
        }
    }

    ~TerminalRun() {
        // A test that leaves early through an ASSERT can still have a running child; it is killed
        // and waited for here, so that no process or zombie stays behind. After a reaped child its
        // number may belong to another process, hence the check of ended_.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // On a terminal run outputFd_ is master_ itself and must be closed just once.
        if (outputFd_ >= 0 && outputFd_ != master_) close(outputFd_);
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    bool started() const { return pid_ > 0; }
    const std::string& output() const { return output_; }
    const struct termios& modesBefore() const { return modesBefore_; }
    // Modes belong to the terminal and not to a process, so the slave descriptor of the test shows
    // what the program has set, also after the program has ended.
    struct termios modesNow() const {
        struct termios now {};
        tcgetattr(slave_, &now);
        return now;
    }

    // Bytes written to the master arrive as typed keys and pass through the terminal's input modes
    // on the way.
    void send(std::string_view keys) {
        if (write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "write to terminal";
    }
    void signal(int sig) { kill(pid_, sig); }

    // Waits until the output satisfies `done`; false when the program ended
    // (or the guard ran out) first.
    bool waitFor(const std::function<bool(const std::string&)>& done) {
        // The condition is tested before the end of the program, and once more after the drain: a
        // program may write its last text and exit between two rounds, and that text still counts.
        for (int round = 0; round < guardRounds; ++round) {
            if (done(output_)) return true;
            if (checkEnded()) {
                drain();
                return done(output_);
            }
            readOutput(pollMs);
        }
        return false;
    }

    // Counts over the whole output since the start, not since the last call. To wait for the third
    // screen, ask for 3.
    bool waitForLegends(size_t count) {
        return waitFor([&](const std::string& out) { return countOf(out, legendEnd) >= count; });
    }

    // The wait status once the program has ended; -1 if it does not end.
    int finish() {
        // Reading goes on while waiting, since a program with more output than the pipe or
        // terminal can hold would block in its write and never end. The result is the raw status
        // of waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and the like.
        for (int round = 0; round < guardRounds; ++round) {
            if (checkEnded()) {
                drain();
                return status_;
            }
            readOutput(pollMs);
        }
        ADD_FAILURE() << "the program did not end; output so far:\n" << output_;
        return -1;
    }

    static size_t countOf(const std::string& text, const std::string& part) {
        size_t count = 0;
        // The search resumes one character after each hit, so overlapping hits count: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

  private:
    // A silent program gets 300 rounds of 100 ms, about 30 seconds. Rounds in which output arrives
    // end sooner, so the guard is a number of rounds and not an exact time.
    static constexpr int guardRounds = 300;
    static constexpr int pollMs = 100;

    bool checkEnded() {
        // The child can be reaped once; ended_ and status_ keep the result, so further calls
        // answer without another waitpid.
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }

    // Reads what the program wrote; once its output is closed, only waits.
    bool readOutput(int waitMs) {
        if (outputClosed_) {
            // Just a sleep. A closed descriptor is reported as ready at once, so polling it again
            // would use up the guard rounds in no time while the program is still finishing.
            poll(nullptr, 0, waitMs);
            return false;
        }
        struct pollfd p {
            outputFd_, POLLIN, 0
        };
        if (poll(&p, 1, waitMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(outputFd_, buffer, sizeof buffer);
        if (n <= 0) {
            // End of file or a real error closes the output for good; EAGAIN means nothing is
            // there yet, and a later round tries again.
            outputClosed_ = n == 0 || errno != EAGAIN;
            return false;
        }
        output_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    void drain() {
        // Collects what is still buffered after the program has ended. With a wait of 0 it stops
        // at the first round that brings nothing.
        while (readOutput(0)) {
        }
    }

    int master_ = -1;
    int slave_ = -1;
    int outputFd_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    bool outputClosed_ = false;
    int status_ = 0;
    std::string output_;
    struct termios modesBefore_ {};
};

bool sameModes(const struct termios& a, const struct termios& b) {
    // Compares the mode flags and the control characters; line speeds are left out.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool rawModes(const struct termios& t) {
    // True when neither line editing nor echo is on. Both must be off, so a half-changed terminal
    // does not pass.
    return (t.c_lflag & (ICANON | ECHO)) == 0;
}

// ------------------------------------------------------ reading the screen

// One screen of the viewer: the page's lines as shown, bright text in [ ],
// and the legend with the position it was written at.
struct Screen {
    std::vector<std::string> lines;
    std::string legend;
    // Row and column count from 1, as in the escape sequence; 0 means that the screen got no
    // legend.
    int legendColumn = 0;
    int legendRow = 0;
};

class ScreenReader {
  public:
    // Keeps a reference, so the output must outlive the reader. screens() consumes the text and is
    // meant to be called once.
    explicit ScreenReader(const std::string& output) : out_(output) {}

    std::vector<Screen> screens() {
        while (pos_ < out_.size()) step();
        // Text that is still bright when the output stops gets its closing bracket.
        closeBright();
        return screens_;
    }

  private:
    void step() {
        if (out_[pos_] == '\x1b') return escape();
        char c = out_[pos_++];
        // What comes before the first erase belongs to no screen and is dropped.
        if (screens_.empty() || c == '\r') return;
        if (c == '\n') return lineEnd();
        std::string& text = inLegend_ ? screens_.back().legend : currentLine();
        // A bracket is written when a visible character follows a change of brightness, not at the
        // change itself. "x", bright on, "y", bright off, "z" gives "x[y]z", while switching on at
        // the end of a line with no more text leaves no bracket.
        if (bright_ != shownBright_) text += bright_ ? "[" : "]";
        shownBright_ = bright_;
        text += c;
    }

    void escape() {
        // Skips the escape byte and the "[", then takes everything up to the final letter as
        // parameters. For "\x1b[30;3H" body is "30;3" and final is 'H'.
        size_t end = out_.find_first_of("ABCDHJKmf", pos_ + 2);
        std::string body = out_.substr(pos_ + 2, end - pos_ - 2);
        char final = out_[end];
        pos_ = end + 1;
        // An erase starts a new screen. The open bracket is closed on the old one first, but
        // bright_ is kept, so a highlight that the viewer let run on would show up on the new
        // page.
        if (final == 'J') {
            closeBright();
            screens_.emplace_back();
            inLegend_ = false;
            lineOpen_ = false;
        } else if (final == 'H' && !body.empty() && !screens_.empty()) {
            closeBright();
            inLegend_ = true;
            // stoi stops at the ";", so "30;3" gives row 30; the text after the ";" gives column
            // 3.
            screens_.back().legendRow = std::stoi(body);
            screens_.back().legendColumn = std::stoi(body.substr(body.find(';') + 1));
        } else if (final == 'm') {
            // Bright is the attribute 1, alone or in front of others; every other attribute
            // sequence counts as its end.
            bright_ = body.find("1;") == 0 || body == "1";
        }
    }

    std::string& currentLine() {
        // Lines are made on demand, so a page without text has an empty list and not one empty
        // line.
        if (!lineOpen_) screens_.back().lines.emplace_back();
        lineOpen_ = true;
        return screens_.back().lines.back();
    }

    void lineEnd() {
        if (inLegend_) return;
        // Called for its effect: a line end with no text before it still adds an empty line.
        currentLine();
        closeBright();
        lineOpen_ = false;
    }

    void closeBright() {
        if (!shownBright_ || screens_.empty()) return;
        // shownBright_ is set just after a character went into this same text, so there is a last
        // line to append to.
        std::string& text = inLegend_ ? screens_.back().legend : screens_.back().lines.back();
        text += "]";
        shownBright_ = false;
    }

    const std::string& out_;
    size_t pos_ = 0;
    std::vector<Screen> screens_;
    bool bright_ = false;
    bool shownBright_ = false;
    bool inLegend_ = false;
    bool lineOpen_ = false;
};

std::string shown(const std::string& text) {
    // The five-space margin the viewer puts before each line. It comes on top of the 80 characters
    // a line may keep.
    return "     " + text;
}

const std::string shownLegend =
    "Press ['PgDn'] for next page ['PgUp'] for previous, ['Esc'] to exit Help file.";

// ------------------------------------------------------------- file names

struct NameCase {
    // The path the program was started by. Its last extension is dropped for both file names
    // unless HelpDir is given: "/opt/util/prog.x.y" leads to "prog.x.HLP", but with HelpDir "/h/"
    // to "/h/prog.HLP".
    std::string programPath;
    // Empty stands for no HelpDir, and the file is then sought beside the program.
    std::string helpDir;
    std::string helpFile;
    // Depends on the program path alone, so it is the same with and without HelpDir.
    std::string installedFile;
    std::string command; // as the missing-file message names it
};

TEST(HelpFileName, BuiltFromTheProgramPathAndHelpDir) {
    const NameCase cases[] = {
        {"/usr/bin/pasindent", "", "/usr/bin/pasindent.HLP",
         "/usr/bin/../share/pasindent/pasindent.HLP", "pasindent"},
        {"/opt/util/prog.exe", "", "/opt/util/prog.HLP", "/opt/util/../share/pasindent/prog.HLP",
         "prog"},
        {"/opt/util/prog.x.y", "", "/opt/util/prog.x.HLP",
         "/opt/util/../share/pasindent/prog.x.HLP", "prog.x"},
        // a "." in a directory is not an extension
        {"/opt/my.tools/prog", "", "/opt/my.tools/prog.HLP",
         "/opt/my.tools/../share/pasindent/prog.HLP", "prog"},
        // HelpDir stands in front of the name as it is: its "/" is the user's
        {"/opt/util/prog.exe", "/usr/share/help/", "/usr/share/help/prog.HLP",
         "/opt/util/../share/pasindent/prog.HLP", "prog"},
        {"/opt/util/prog.exe", "/usr/share/help", "/usr/share/helpprog.HLP",
         "/opt/util/../share/pasindent/prog.HLP", "helpprog"},
        {"/usr/bin/pasindent", "/h/", "/h/pasindent.HLP",
         "/usr/bin/../share/pasindent/pasindent.HLP", "pasindent"},
        // under HelpDir the name ends at its first "."
        {"/opt/util/prog.x.y", "/h/", "/h/prog.HLP", "/opt/util/../share/pasindent/prog.x.HLP",
         "prog"},
        {"pasindent", "", "pasindent.HLP", "./../share/pasindent/pasindent.HLP", "pasindent"},
        {"/pasindent", "", "/pasindent.HLP", "/../share/pasindent/pasindent.HLP", "pasindent"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.programPath + " with HelpDir " + c.helpDir);
        std::string helpFile = helpFileNameFor(c.programPath, c.helpDir);
        EXPECT_EQ(helpFile, c.helpFile);
        EXPECT_EQ(installedHelpFileName(c.programPath), c.installedFile);
        // Takes the name computed above and not the expected one, so a wrong file name can fail
        // here as well.
        EXPECT_EQ(helpCommandName(helpFile), c.command);
    }
}

// ------------------------------------------------- without a terminal

// Runs "?" in memory, with HelpDir set to `helpDir`. In memory the standard
// output is no terminal, so the text is written out plainly.
class PlainHelp : public ::testing::Test {
  protected:
    void SetUp() override { initCountryTables(); }
    // run() hands over the address of env_, which is destroyed with the fixture, so the list is
    // taken back before that.
    void TearDown() override { envUseStrings(nullptr); }

    // The help file that "?" finds under the temporary directory.
    std::string helpFile() const {
        // In memory the program's path is that of the test binary, so the help file carries its
        // name. stem() cuts at the last ".", the lookup under HelpDir at the first; the two agree
        // as long as the binary's name has no more than one.
        return dir_.path() + "/" + fs::read_symlink("/proc/self/exe").stem().string() + ".HLP";
    }

    int run(const std::vector<std::string>& args, const std::string& helpDir) {
        // This list replaces the whole environment, so nothing from the real one reaches the run.
        // The name is in capitals here and in mixed case in helpUnder(), so the tests use both
        // spellings.
        env_ = {"HOME=/nowhere", "HELPDIR=" + helpDir};
        envUseStrings(&env_);
        // Fresh streams for each run, so that a second run in one test is not compared with the
        // output of the first.
        memory_ = MemoryStreams{};
        return runPasindent(args, &memory_);
    }

    TempDir dir_;
    std::vector<std::string> env_;
    MemoryStreams memory_;
};

TEST_F(PlainHelp, EveryLineInOrderWithoutPageBreaksOrHighlights) {
    // The literal is split after \x02 because a hex escape takes in every hex digit that follows,
    // and "B" is one. The input covers a highlight, a carriage return, an empty line and a
    // trailing space that has to stay; ".pa" in small letters is ordinary text and no page break.
    writeFile(helpFile(), "A\n.PA\n\x02"
                          "B\x02 b\r\n.PA\n\nC \x02\n.pa\n");
    const std::string expected = "     A\n     B b\n     \n     C \n     .pa\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"?"}, {"--help"}, {"-h"}, {"?", "x.pas", "/V:9"}}) {
        EXPECT_EQ(run(args, dir_.path() + "/"), statusOk) << args[0];
        EXPECT_EQ(memory_.output, expected) << args[0];
        EXPECT_EQ(memory_.errors, "");
    }
}

TEST_F(PlainHelp, LongLinesAreCutTo80Characters) {
    // Lengths just below, at and above the limit. The third line has 82 characters: 80 are shown
    // and the rest is dropped, not wrapped onto a new line. The final "e" lacks a line end in the
    // file but gets one in the output.
    writeFile(helpFile(), std::string(79, 'a') + "\n" + std::string(80, 'b') + "\n" +
                              std::string(81, 'c') + "d\n" + "e");
    EXPECT_EQ(run({"?"}, dir_.path() + "/"), statusOk);
    EXPECT_EQ(memory_.output, shown(std::string(79, 'a')) + "\n" + shown(std::string(80, 'b')) +
                                  "\n" + shown(std::string(80, 'c')) + "\n" + shown("e") + "\n");
}

TEST_F(PlainHelp, AnEmptyHelpFileShowsNothing) {
    writeFile(helpFile(), "");
    // An empty file is still a file that was found: success, and no message about missing help.
    EXPECT_EQ(run({"?"}, dir_.path() + "/"), statusOk);
    EXPECT_EQ(memory_.output, "");
}

TEST_F(PlainHelp, TwoHundredLinesLoadAndOneMoreIsTooMany) {
    writeFile(helpFile(), numberedLines(200));
    EXPECT_EQ(run({"?"}, dir_.path() + "/"), statusOk);
    EXPECT_EQ(TerminalRun::countOf(memory_.output, "\n"), 200u);
    EXPECT_NE(memory_.output.find(shown("line 200") + "\n"), std::string::npos);

    // One empty line more makes 201. The message is the whole output, so no help line may be
    // written before the file has been counted in full.
    writeFile(helpFile(), numberedLines(200) + "\n");
    EXPECT_EQ(run({"?"}, dir_.path() + "/"), statusFileError);
    EXPECT_EQ(memory_.output, "Internal HELP buffer too small (200 lines)\n");
}

TEST_F(PlainHelp, MissingFileNamesTheCommand) {
    // without the trailing "/" the directory's last name joins the program's
    EXPECT_EQ(run({"?"}, dir_.path() + "/help"), statusOk);
    std::string name = fs::read_symlink("/proc/self/exe").stem().string();
    EXPECT_EQ(memory_.output, "No help available for command help" + name + ". Press <RETURN>\n");
    EXPECT_EQ(helpFileName, "help" + name);
}

TEST_F(PlainHelp, AHelpFileThatCannotBeReadIsAFileError) {
    // The name exists, so the lookup finds it, but reading it as a file fails. The reason after
    // the path comes from the system and is not compared.
    fs::create_directories(helpFile()); // a directory of the help file's name
    EXPECT_EQ(run({"?"}, dir_.path() + "/"), statusFileError);
    EXPECT_EQ(memory_.output, "");
    EXPECT_NE(memory_.errors.find("pasindent: " + helpFile() + ": "), std::string::npos);
}

// --------------------------------------------------------- the real program

// The program's own help file, through the real binary with its output in a pipe.
std::string plainText(const std::string& helpText) {
    // Builds the expected output: page breaks and highlight marks go, the margin is added, so
    // "b\x02o\x02ld\n" becomes "     bold\n". Lines are not cut here, so they must fit already.
    std::string text;
    size_t start = 0;
    while (start < helpText.size()) {
        size_t end = helpText.find('\n', start);
        std::string line = helpText.substr(start, end - start);
        // Needs a line end on each line: with npos, end + 1 would be 0 and the loop would start
        // over. The caller asserts this before it calls.
        start = end + 1;
        if (line == ".PA") continue;
        std::erase(line, '\x02');
        text += shown(line) + "\n";
    }
    return text;
}

TEST(HelpOnAPipe, TheTextIsWrittenPlainlyAndNoKeyIsRead) {
    TempDir dir;
    std::string text = "A\n.PA\nb\x02o\x02ld\n";
    writeFile(dir.path() + "/pasindent.HLP", text);
    // standard input is a terminal that never sends a key
    TerminalRun run(toPipe(helpUnder(dir.path() + "/")));
    ASSERT_TRUE(run.started());
    // A viewer that waited for a key would run into the guard here, as none is ever sent.
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(run.output(), "     A\n     bold\n");
    EXPECT_TRUE(sameModes(run.modesNow(), run.modesBefore()));
}

TEST(HelpOnAPipe, BesideTheProgramOrWhereAnInstallationPutsIt) {
    TempDir dir;
    // 302 characters in all, while each single name stays below the usual limit of 255 for one
    // path component.
    const std::string deepPath =
        std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
    struct Layout {
        std::string program;
        std::vector<std::string> helpFiles; // the first is the one found
    };
    // The second layout has both files, and the one beside the program wins. The fourth has a
    // prog.bin.HLP beside "prog", which is not its name, so the installed file is found.
    const Layout layouts[] = {
        {"/bin/pasindent", {"/share/pasindent/pasindent.HLP"}},
        {"/bin/pasindent", {"/bin/pasindent.HLP", "/share/pasindent/pasindent.HLP"}},
        {"/tools/prog.bin", {"/tools/prog.HLP", "/share/pasindent/prog.HLP"}},
        {"/tools/prog", {"/share/pasindent/prog.HLP", "/tools/prog.bin.HLP"}},
        // a path longer than 255 characters is used whole
        {"/deep/" + deepPath + "/pasindent", {"/deep/" + deepPath + "/pasindent.HLP"}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.program + " finds " + layout.helpFiles[0]);
        // Takes away what the previous layout left, since one of its files might be found instead.
        for (const char* sub : {"/bin", "/share", "/tools", "/deep"})
            fs::remove_all(dir.path() + sub);
        fs::create_directories(fs::path(dir.path() + layout.program).parent_path());
        // A real copy, so that the program's own path lies inside the temporary tree, and the
        // lookup starts from there.
        fs::copy_file(PASINDENT_BINARY, dir.path() + layout.program);
        // Each file holds its own path, so the output tells which one was read.
        for (const std::string& helpFile : layout.helpFiles)
            writeFile(dir.path() + helpFile, "found at " + helpFile + "\n");
        Launch program;
        program.binary = dir.path() + layout.program;
        TerminalRun run(toPipe(program));
        ASSERT_TRUE(run.started());
        int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // the viewer shows the first 80 characters of a line
        EXPECT_EQ(run.output(), shown(("found at " + layout.helpFiles[0]).substr(0, 80)) + "\n");
    }
}

TEST(HelpOnAPipe, TheProgramsOwnHelpFitsTheViewer) {
    std::ifstream file(std::string(PASINDENT_SOURCE_DIR) + "/doc/pasindent.HLP", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    int lines = 0;
    int pageLines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line ends with a line end";
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lines;
        // Page breaks count as lines of the file, towards the limit of 200, but not as lines of a
        // page. 24 lines leave the 25th row of a small screen for the legend.
        pageLines = line == ".PA" ? 0 : pageLines + 1;
        std::erase(line, '\x02');
        // With the margin of five, a line may have 75 visible characters; highlight marks take no
        // room and are removed before measuring.
        EXPECT_LE(line.size() + 5, 80u) << "line " << lines << " fits the screen: " << line;
        EXPECT_LE(pageLines, 24) << "page ending at line " << lines << " fits above the legend";
    }
    EXPECT_LE(lines, 200);

    // No HelpDir is set, so the binary has to find its help by its own path, and what it finds
    // must have the same text as the file in the source tree.
    TerminalRun run(toPipe(Launch{}));
    ASSERT_TRUE(run.started());
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(run.output(), plainText(text));
}

// ------------------------------------------------------- on a terminal

struct PagingCase {
    // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores.
    const char* name;
    std::string helpText;
    std::vector<std::string> keys; // the key sent when each screen is complete
    // One screen for each key: the last key is the one that ends the viewer. An empty list is a
    // page that shows just its legend.
    std::vector<std::vector<std::string>> screens;
};

std::vector<std::string> page(std::initializer_list<const char*> texts) {
    std::vector<std::string> lines;
    for (const char* text : texts) lines.push_back(shown(text));
    return lines;
}

// GoogleTest picks up this overload for its messages; otherwise it would print the raw bytes of
// the struct.
void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.name;
}

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, ScreensFollowTheKeys) {
    const PagingCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path() + "/pasindent.HLP", c.helpText);
    TerminalRun run(helpUnder(dir.path() + "/"));
    ASSERT_TRUE(run.started());
    ASSERT_EQ(c.keys.size(), c.screens.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
        // Each key waits for its own screen, so every page is drawn before the next step. A key at
        // either end of the text draws the same page again, which also counts.
        ASSERT_TRUE(run.waitForLegends(i + 1)) << "screen " << i + 1 << "\n" << run.output();
        if (i == 0) {
            EXPECT_TRUE(rawModes(run.modesNow()));
        }
        run.send(c.keys[i]);
    }
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(sameModes(run.modesNow(), run.modesBefore()));

    std::vector<Screen> screens = ScreenReader(run.output()).screens();
    // Also catches a screen that was drawn after the last key.
    ASSERT_EQ(screens.size(), c.screens.size()) << run.output();
    for (size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE("screen " + std::to_string(i + 1));
        EXPECT_EQ(screens[i].lines, c.screens[i]);
        EXPECT_EQ(screens[i].legend, shownLegend);
        EXPECT_EQ(screens[i].legendColumn, 3);
        EXPECT_EQ(screens[i].legendRow, 30);
    }
}

const std::string threePages = "A\n.PA\nB\n.PA\nC\n";

// In ForwardAndBack the down arrow goes back a page, like "p": the tenth screen is B and the
// eleventh A. In OtherKeys the four characters before PgDn draw nothing, so five key presses lead
// from the first screen to the second. The split literals in Highlight keep "b" and "d" out of the
// hex escapes before them.
INSTANTIATE_TEST_SUITE_P(
    HelpViewer, Paging,
    ::testing::Values(
        // forward past the end and back past the start, then the letters and arrows
        PagingCase{
            "ForwardAndBack",
            threePages,
            {pgDn, pgDn, pgDn, pgUp, pgUp, pgUp, "n", "N", "p", downArrow, "n", upArrow, escKey},
            {page({"A"}),
             page({"B"}),
             page({"C"}),
             page({"C"}),
             page({"B"}),
             page({"A"}),
             page({"A"}),
             page({"B"}),
             page({"C"}),
             page({"B"}),
             page({"A"}),
             page({"B"}),
             // Up is no paging key: the display resumes at the ".PA" line
             {}}},
        // a file that ends with a page break ends at the last page
        PagingCase{
            "EndsWithPageBreak", "A\n.PA\nB\n.PA\n", {pgDn, pgDn}, {page({"A"}), page({"B"})}},
        // two page breaks in a row make an empty page
        PagingCase{"EmptyPage",
                   "A\n.PA\n.PA\nB\n",
                   {"N", pgDn, "P", pgUp, escKey},
                   {page({"A"}), {}, page({"B"}), {}, page({"A"})}},
        // other keys are ignored; an extended key on the last page ends the viewer
        PagingCase{
            "OtherKeys", "A\n.PA\nB\n", {"x\r 9" + pgDn, rightArrow}, {page({"A"}), page({"B"})}},
        // the arrows as the terminal's application keypad sends them
        PagingCase{"KeypadArrows",
                   threePages,
                   {pgDn, "\x1bOB", "\x1bOA", escKey},
                   {page({"A"}), page({"B"}), page({"A"}), {}}},
        // the highlight carries over to the next line, not to the next page
        PagingCase{"Highlight",
                   "x\x02y\x02z\na\x02"
                   "b\nc\x02"
                   "d\n.PA\ne\x02\n",
                   {pgDn, pgUp, escKey},
                   {{"     x[y]z", "     a[b]", "[     c]d"},
                    {"     e"},
                    {"     x[y]z", "     a[b]", "[     c]d"}}},
        PagingCase{"LonePage", "only\n", {escKey}, {page({"only"})}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST(HelpOnATerminal, TheLegendIsOnRow25WhenTheSizeIsUnknown) {
    TempDir dir;
    writeFile(dir.path() + "/pasindent.HLP", "A\n");
    Launch unknownSize = helpUnder(dir.path() + "/");
    // A terminal that reports 0 rows does not know its height, and the viewer falls back to 25.
    unknownSize.rows = 0;
    TerminalRun run(unknownSize);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLegends(1)) << run.output();
    run.send(escKey);
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<Screen> screens = ScreenReader(run.output()).screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].legendRow, 25);
}

TEST(HelpOnATerminal, ModesComeBackOnInterruptAndTermination) {
    TempDir dir;
    writeFile(dir.path() + "/pasindent.HLP", threePages);
    struct Ending {
        const char* what;
        int sig;
        bool byKey; // Ctrl-C typed on the terminal
    };
    for (Ending ending : {Ending{"Ctrl-C", SIGINT, true}, Ending{"SIGINT", SIGINT, false},
                          Ending{"SIGTERM", SIGTERM, false}, Ending{"SIGHUP", SIGHUP, false}}) {
        SCOPED_TRACE(ending.what);
        TerminalRun run(helpUnder(dir.path() + "/"));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLegends(1)) << run.output();
        EXPECT_TRUE(rawModes(run.modesNow()));
        // The typed byte goes through the terminal, the other signals straight to the process;
        // both ways must leave the terminal as it was.
        if (ending.byKey)
            run.send("\x03");
        else
            run.signal(ending.sig);
        int status = run.finish();
        // The program must die of the signal itself and not exit with a code, so that its parent
        // can tell it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.sig) << status;
        EXPECT_TRUE(sameModes(run.modesNow(), run.modesBefore()));
    }
}

TEST(HelpOnATerminal, WithoutInputTheViewerEnds) {
    TempDir dir;
    writeFile(dir.path() + "/pasindent.HLP", threePages);
    // The output is still a terminal, so the viewer pages; the end of input takes the place of a
    // key and ends it after the first page.
    TerminalRun run(fromNull(helpUnder(dir.path() + "/")));
    ASSERT_TRUE(run.started());
    int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<Screen> screens = ScreenReader(run.output()).screens();
    ASSERT_EQ(screens.size(), 1u) << run.output();
    EXPECT_EQ(screens[0].lines, page({"A"}));
    EXPECT_TRUE(sameModes(run.modesNow(), run.modesBefore()));
}

TEST(HelpOnATerminal, MissingFileMessageWaitsForEnter) {
    TempDir dir;
    // The message goes to the last of the 30 rows, column 2. The command reads "helppasindent"
    // because HelpDir is given without a closing "/".
    const std::string message =
        "\x1b[30;2HNo help available for command helppasindent. Press <RETURN>\r\n";
    // The first case sends an "x" that must be ignored before the carriage return; the second
    // shows that a line feed is accepted too.
    for (const std::string& enter : {std::string("x\r"), std::string("\n")}) {
        TerminalRun run(helpUnder(dir.path() + "/help"));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor([&](const std::string& out) {
            return out.find(message) != std::string::npos;
        })) << run.output();
        EXPECT_TRUE(rawModes(run.modesNow()));
        run.send(enter);
        int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // An exact comparison: neither an echo of the keys nor anything after the message may
        // appear.
        EXPECT_EQ(run.output(), message);
        EXPECT_TRUE(sameModes(run.modesNow(), run.modesBefore()));
    }
    // With no input there is no Enter to wait for, and the program must end by itself after the
    // same message.
    TerminalRun noInput(fromNull(helpUnder(dir.path() + "/help")));
    ASSERT_TRUE(noInput.started());
    int status = noInput.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(noInput.output(), message);
}

} // namespace
