// Project settings: what a .pasindent file may say, where the file is found,
// and default directive lists, which act as a comment at the source's start
// would and leave nothing of themselves in the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"
#include "program_run.h"
#include "project/project.h"

namespace {

struct SettingsCase {
    std::string text;
    std::string error; // empty: understood
    std::vector<std::string> lists;
    std::vector<std::string> options;
    bool extended = false;
    bool noVerify = false;
    std::vector<std::string> includeDirs = {};
};

TEST(ProjectSettings, WhatAFileMaySay) {
    const SettingsCase cases[] = {
        {"", "", {}, {}},
        {"# a comment\n\n   \n", "", {}, {}},
        {"[A8,G1]\n", "", {"[A8]", "[G1]"}, {}},
        // blanks and commas between directives and their numbers are free
        {"  [ I 2 , W 1 , 100,N 10,5>, B+ C-]  \r\n",
         "",
         {"[I2]", "[W1,100]", "[N10,5>]", "[B+]", "[C-]"},
         {}},
        {"[W 5 60]\n[E 0]\n", "", {"[W5,60]", "[E0]"}, {}},
        {"\xEF\xBB\xBF[E 0]\n", "", {"[E0]"}, {}}, // saved with a byte order mark
        {"[]\n", "", {}, {}},
        {"--extended /VERSION:3\n--no-verify\n", "", {}, {"/VERSION:3"}, true, true},
        {"/V:2/V:3\n", "", {}, {"/V:2/V:3"}},
        {"--include-dir=../inc --include-dir=/usr/include/x\n--extended\n",
         "",
         {},
         {},
         true,
         false,
         {"../inc", "/usr/include/x"}},
        // not understood
        {"[A8,G1]\n-i\n", "2: not understood: -i", {}, {}},
        {"--check\n", "1: not understood: --check", {}, {}},
        {"--include-dir ../inc\n", "1: not understood: --include-dir", {}, {}},
        {"--include-dir=\n", "1: --include-dir= needs a directory", {}, {}},
        {"extended\n", "1: not understood: extended", {}, {}},
        {"[a8]\n", "1: not understood: [a8]", {}, {}},
        {"[A]\n", "1: not understood: [A]", {}, {}},
        {"[A 8\n", "1: not understood: [A 8", {}, {}},
        {"[A 8] G 1\n", "1: not understood: [A 8] G 1", {}, {}},
        {"[W 1]\n", "1: not understood: [W 1]", {}, {}},
        {"[B 1]\n", "1: not understood: [B 1]", {}, {}},
        {"[A 123456]\n", "1: not understood: [A 123456]", {}, {}},
        {"[A8*]\n", "1: not understood: [A8*]", {}, {}},
        {"[A8G1]\n", "1: not understood: [A8G1]", {}, {}},
        {"\n\n[D-]\n",
         "3: D and F switch the output for a part of a source; they are not defaults",
         {},
         {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.text);
        ProjectSettings settings;
        std::string error;
        bool understood = parseSettings(c.text, settings, error);
        EXPECT_EQ(understood, c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!understood) continue;
        EXPECT_EQ(settings.directiveLists, c.lists);
        std::vector<std::string> options;
        for (const SettingsOption& o : settings.classicOptions) options.push_back(o.text);
        EXPECT_EQ(options, c.options);
        EXPECT_EQ(settings.extended, c.extended);
        EXPECT_EQ(settings.noVerify, c.noVerify);
        EXPECT_EQ(settings.includeDirs, c.includeDirs);
    }
}

class SettingsSearch : public TempDirTest {
  protected:
    std::string found(const std::string& place) { return findSettingsFile((dir / place).string()); }
    std::string at(const std::string& name) { return (fs::canonical(dir) / name).string(); }
};

TEST_F(SettingsSearch, TheNearestFileUpToTheRepositoryTop) {
    fs::create_directories(dir / "repo/src/deep/er");
    fs::create_directories(dir / "repo/.git");
    fs::create_directories(dir / "repo/lib");
    fs::create_directories(dir / "plain/sub");
    writeFile(dir / ".pasindent", "[I 2]\n");
    writeFile(dir / "repo/.pasindent", "[I 3]\n");
    writeFile(dir / "repo/src/deep/.pasindent", "[I 4]\n");
    fs::create_directories(dir / "repo/src/deep/er/.pasindent"); // a directory is no settings file
    EXPECT_EQ(found("repo/src/deep/er/a.pas"), at("repo/src/deep/.pasindent"));
    EXPECT_EQ(found("repo/src/deep/a.pas"), at("repo/src/deep/.pasindent"));
    EXPECT_EQ(found("repo/src/a.pas"), at("repo/.pasindent"));
    EXPECT_EQ(found("repo/lib/new/not-yet.pas"), at("repo/.pasindent"));
    EXPECT_EQ(found("plain/sub/a.pas"), at(".pasindent"));
    // .git stops the search: the file above the repository is not read
    fs::remove(dir / "repo/.pasindent");
    EXPECT_EQ(found("repo/src/a.pas"), "");
    // a .git file (a worktree's) stops it too
    fs::remove(dir / "repo/.git");
    writeFile(dir / "repo/.git", "gitdir: elsewhere\n");
    EXPECT_EQ(found("repo/lib/a.pas"), "");
}

TEST_F(SettingsSearch, ALinkedDirectoryIsSearchedWhereItLeads) {
    fs::create_directories(dir / "real/src");
    writeFile(dir / "real/.pasindent", "[I 2]\n");
    fs::create_directory_symlink(dir / "real/src", dir / "link");
    EXPECT_EQ(found("link/a.pas"), at("real/.pasindent"));
}

// One run in memory with the source on standard input.
struct MemoryResult {
    int status;
    std::string output;
    std::string errors;
};

MemoryResult formatInMemory(const std::string& source, const std::vector<std::string>& args) {
    MemoryStreams memory;
    memory.input = source;
    int status = runPasindent(args, &memory);
    return MemoryResult{status, memory.output, memory.errors};
}

std::string withoutFirstLine(const std::string& text) {
    size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
}

std::vector<fs::path> goldenProgramSources() {
    std::vector<fs::path> sources;
    fs::path root = fs::path(PASINDENT_SOURCE_DIR) / "tests" / "golden" / "cases";
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        const fs::path& d = entry.path();
        if (fs::exists(d / "args") || fs::exists(d / "command")) continue;
        std::string text = readFile(d / "source.pas");
        if (text.compare(0, 8, "program ") == 0) sources.push_back(d / "source.pas");
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

class DefaultDirectives : public TempDirTest {
  protected:
    std::string settingsFile(const std::string& text) {
        fs::path file = dir / "settings";
        writeFile(file, text);
        return file.string();
    }
};

// A list that says what the defaults are changes nothing at all: the reader,
// the output ring and the source are as they were before it was read.
TEST_F(DefaultDirectives, ListsOfTheDefaultsChangeNothing) {
    const std::string file =
        settingsFile("[W 1,72, I 3, L 3, G 1, A 0, S 3, P 2, E 3]\n[N 0,0]\n[R 1,999]\n[B-, C-]\n");
    for (const fs::path& path : goldenProgramSources()) {
        SCOPED_TRACE(path.string());
        std::string source = readFile(path);
        MemoryResult plain = formatInMemory(source, {"--no-config"});
        MemoryResult preset = formatInMemory(source, {"--config", file});
        EXPECT_EQ(preset.status, plain.status);
        EXPECT_EQ(preset.output, plain.output);
        EXPECT_EQ(preset.errors, plain.errors);
    }
}

// A default list acts as the same list in a comment before the source's
// heading: the comment stands on the first line, where the result otherwise
// has an empty one, and every later line is the same.
TEST_F(DefaultDirectives, AListActsAsACommentBeforeTheHeading) {
    const char* const lists[] = {"[I 2, E 0]",    "[W 5,40]", "[A 8, G 2]",  "[N 10,10>]",
                                 "[N 1,1]",       "[R 3,60]", "[B+, S 1]",   "[P 0, L 6]",
                                 "[W 1,20, I 1]", "[R 1,30]", "[E 1, P 300]"};
    for (const char* list : lists) {
        const std::string file = settingsFile(std::string(list) + "\n");
        for (const fs::path& path : goldenProgramSources()) {
            SCOPED_TRACE(std::string(list) + " " + path.string());
            std::string source = readFile(path);
            // The comment's line ends as the source's lines do: the first line end decides.
            size_t firstEnd = source.find_first_of("\r\n");
            std::string lineEnd =
                firstEnd != std::string::npos && source[firstEnd] == '\r' ? "\r\n" : "\n";
            MemoryResult commented =
                formatInMemory("(*" + std::string(list) + "*)" + lineEnd + source, {"--no-config"});
            MemoryResult preset = formatInMemory(source, {"--config", file});
            EXPECT_EQ(preset.status, commented.status);
            EXPECT_EQ(withoutFirstLine(preset.output), withoutFirstLine(commented.output));
        }
    }
}

} // namespace
