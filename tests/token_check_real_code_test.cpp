// The token check on real code, a slow run (PASINDENT_SLOW, `make slow`): every
// Pascal file of Debian's fpc-source-3.2.2 agrees with itself fed in pieces of
// random sizes and in random turns, and disagrees with a copy in which one
// blank went into its longest name, at that name's line or before. A build
// with the sanitizers takes every fourth file, to stay within seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "slow_runs.h"
#include "verify/verify.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> fpcSourceFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it("/usr/share/fpcsrc/3.2.2", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".pas" || ext == ".pp" || ext == ".inc"))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The longest run of name characters that begins with a letter or "_", before
// any code 26; its start and length (0: none).
std::pair<size_t, size_t> longestName(std::string_view text) {
    text = text.substr(0, text.find('\x1a'));
    std::pair<size_t, size_t> best{0, 0};
    for (size_t i = 0; i < text.size();) {
        if (!isNameChar(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isNameChar(text[j])) ++j;
        bool name = !(text[i] >= '0' && text[i] <= '9');
        if (name && j - i > best.second) best = {i, j - i};
        i = j;
    }
    return best;
}

int64_t lineAt(std::string_view text, size_t offset) {
    int64_t line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\r' ? i + 1 >= text.size() || text[i + 1] != '\n' : text[i] == '\n') ++line;
    return line;
}

// Source and result fed in pieces of 1 byte to 64 KiB, in random turns, until
// the check has failed or both are complete.
bool agreeInPieces(std::string_view source, std::string_view result, std::mt19937& random,
                   int64_t& parting) {
    TokenCheck c;
    checkStart(c);
    auto pieceSize = [&random] { return size_t{1} << (random() % 17); };
    size_t s = 0, r = 0;
    while ((s < source.size() || r < result.size()) && !checkFailed(c)) {
        bool takeSource = r == result.size() || (s < source.size() && random() % 2 == 0);
        std::string_view text = takeSource ? source : result;
        size_t& at = takeSource ? s : r;
        size_t n = std::min(pieceSize(), text.size() - at);
        const auto* data = reinterpret_cast<const unsigned char*>(text.data() + at);
        if (takeSource)
            checkSource(c, data, n);
        else
            checkResult(c, data, n);
        at += n;
    }
    bool agreed = checkEnd(c);
    parting = checkPartingLine(c);
    return agreed;
}

// What went wrong with one file, or nothing.
std::string checkFile(const fs::path& path, unsigned seed) {
    std::string text = readWhole(path);
    std::mt19937 random(seed);
    int64_t parting = 0;
    if (!agreeInPieces(text, text, random, parting))
        return "disagrees with itself at line " + std::to_string(parting);
    auto [start, length] = longestName(text);
    if (length < 2) return "";
    std::string split = text;
    split.insert(start + length / 2, " ");
    int64_t line = lineAt(text, start);
    if (agreeInPieces(text, split, random, parting))
        return "agrees with a blank inside the name at line " + std::to_string(line);
    if (parting < 1 || parting > line)
        return "parts at line " + std::to_string(parting) + ", after the name at line " +
               std::to_string(line);
    return "";
}

TEST(SlowTokenCheck, EveryFpcSourceFileAgreesWithItselfAndNotWithAMendedName) {
    if (!slow::runsWanted()) GTEST_SKIP() << "a long run: set PASINDENT_SLOW=1 (make slow)";
    std::vector<fs::path> files = fpcSourceFiles();
    if (files.empty()) GTEST_SKIP() << "Debian's fpc-source-3.2.2 is not installed";
    size_t stride = slow::sanitizedBuild ? 4 : 1;
    std::mutex lock;
    std::vector<std::string> faults;
    std::atomic<size_t> next{0};
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = stride * next++; i < files.size(); i = stride * next++) {
                std::string fault = checkFile(files[i], static_cast<unsigned>(i + 1));
                std::lock_guard<std::mutex> hold(lock);
                if (!fault.empty()) faults.push_back(files[i].string() + ": " + fault);
            }
        });
    for (std::thread& t : pool) t.join();
    std::sort(faults.begin(), faults.end());
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << (files.size() + stride - 1) / stride << " files";
}

} // namespace
