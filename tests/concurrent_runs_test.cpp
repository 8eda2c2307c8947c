// Runs at the same time in one directory: ten programs formatting ten files
// in place, and ten formatting the same file. Each run writes a temporary file
// of its own and renames it into place, so every file ends formatted whole,
// with its mode bits, and no temporary file is left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int runCount = 10;

std::string programNamed(const std::string& name) {
    return "program " + name + ";\nbegin x := 1 end.\n";
}
std::string formattedNamed(const std::string& name) {
    return "\nprogram " + name + ";\n\nbegin\n   x := 1\nend (*" + name + "*).\n";
}

// Starts one in-place run of each file at once and waits for all of them.
std::vector<child::End> formatInPlaceAtOnce(const fs::path& dir,
                                            const std::vector<std::string>& files) {
    std::vector<pid_t> pids;
    for (const std::string& file : files) {
        child::Setup setup;
        setup.args = {"--", file, file};
        setup.dir = dir.string();
        pids.push_back(child::spawn(setup).pid);
    }
    std::vector<child::End> ends;
    for (pid_t pid : pids) ends.push_back(filerun::waitAtMost(pid, 60));
    return ends;
}

void expectAllFormatted(const std::vector<child::End>& ends) {
    for (const child::End& end : ends) {
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 0);
    }
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ConcurrentRuns, TenFilesInPlaceAtOnce) {
    child::TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < runCount; ++i) {
        files.push_back("p" + std::to_string(i) + ".pas");
        child::writeFile(dir.path() / files.back(), programNamed("p" + std::to_string(i)));
        chmod((dir.path() / files.back()).c_str(), 0640);
    }
    expectAllFormatted(formatInPlaceAtOnce(dir.path(), files));
    for (int i = 0; i < runCount; ++i) {
        const fs::path file = dir.path() / files[static_cast<size_t>(i)];
        EXPECT_EQ(child::readFile(file), formattedNamed("p" + std::to_string(i))) << file;
        EXPECT_EQ(modeOf(file), 0640u) << file;
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(filerun::entriesOf(dir.path()), files);
}

// A formatted file formats to itself, so however the runs interleave (one
// reads what another has just renamed into place), the file ends formatted.
TEST(ConcurrentRuns, TenRunsOnTheSameFileAtOnce) {
    child::TempDir dir;
    child::writeFile(dir.path() / "p.pas", programNamed("p"));
    chmod((dir.path() / "p.pas").c_str(), 0604);
    expectAllFormatted(
        formatInPlaceAtOnce(dir.path(), std::vector<std::string>(runCount, "p.pas")));
    EXPECT_EQ(child::readFile(dir.path() / "p.pas"), formattedNamed("p"));
    EXPECT_EQ(modeOf(dir.path() / "p.pas"), 0604u);
    EXPECT_EQ(filerun::entriesOf(dir.path()), std::vector<std::string>{"p.pas"});
}

} // namespace
