// A long run (make slow): -i over a copy of every Pascal file of Debian's
// fpc-source-3.2.2 leaves each file it refuses as it was and replaces every
// other by exactly what the one-source form gives for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver/driver.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

const fs::path fpcSource = "/usr/share/fpcsrc/3.2.2";

bool slowRunWanted() {
    const char* value = std::getenv("PASINDENT_SLOW");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::vector<fs::path> relativePascalFiles(const fs::path& top) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".pas" || ext == ".pp"))
            files.push_back(fs::relative(it->path(), top));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SlowFpcSource, InPlaceGivesWhatTheOneSourceFormGives) {
    if (!slowRunWanted()) GTEST_SKIP() << "a long run: set PASINDENT_SLOW=1 (make slow)";
    std::vector<fs::path> files = relativePascalFiles(fpcSource);
    if (files.empty()) GTEST_SKIP() << "Debian's fpc-source-3.2.2 is not installed";
    child::TempDir scratch;
    const fs::path tree = scratch.path() / "tree";
    for (const fs::path& file : files) {
        fs::create_directories((tree / file).parent_path());
        fs::copy_file(fpcSource / file, tree / file);
    }
    child::Setup setup;
    setup.args = {"-i", "--no-config", "tree"};
    setup.dir = scratch.path().string();
    setup.stderrPath = (scratch.path() / "stderr").string();
    child::End end = child::run(setup);
    std::string errors = child::readFile(scratch.path() / "stderr");
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors.substr(0, 2000);

    size_t formatted = 0, refused = 0, wrong = 0;
    for (const fs::path& file : files) {
        MemoryStreams memory;
        int status = runPasindent({"--no-config", "--", (fpcSource / file).string()}, &memory);
        std::string now = child::readFile(tree / file);
        bool right =
            status == statusOk ? now == memory.output : now == child::readFile(fpcSource / file);
        if (status == statusOk)
            ++formatted;
        else
            ++refused;
        if (!right && ++wrong <= 10) ADD_FAILURE() << file << ": status " << status;
    }
    std::cout << "fpc-source -i: " << files.size() << " files, " << formatted << " formatted, "
              << refused << " refused, " << wrong << " wrong; the run said: "
              << errors.substr(errors.rfind('\n', errors.size() - 2) + 1);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(errors.substr(errors.rfind('\n', errors.size() - 2) + 1),
              std::to_string(formatted) + " formatted, " + std::to_string(formatted) +
                  " changed, " + std::to_string(refused) + " refused\n");

    // The tree just formatted: --check names nothing and succeeds; the files
    // still refused are named on standard error only.
    setup.args = {"--check", "--no-config", "tree"};
    setup.stdoutPath = (scratch.path() / "stdout").string();
    end = child::run(setup);
    errors = child::readFile(scratch.path() / "stderr");
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(child::readFile(scratch.path() / "stdout"), "");
    EXPECT_EQ(errors.substr(errors.rfind('\n', errors.size() - 2) + 1),
              std::to_string(formatted) + " formatted, 0 would change, " + std::to_string(refused) +
                  " refused\n");
}

} // namespace
