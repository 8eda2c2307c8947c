// Speed of the token check: the files named (directories: their .pas, .pp and
// .inc files, recursively), concatenated in memory, are compared with
// themselves, source and result fed in turn in pieces (256 KiB, the size of
// the program's buffers, unless told). Prints the size, the median time of
// the runs, and the speed: bytes of both streams per second, and of the source.
//
//   token_check_bench [--runs N] [--piece BYTES] PATH...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "verify/verify.h"

namespace fs = std::filesystem;

namespace {

bool isPascal(const fs::path& p) {
    std::string e = p.extension().string();
    return e == ".pas" || e == ".pp" || e == ".inc";
}

void append(std::string& all, const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    all.push_back('\n');
}

std::string gather(const std::vector<std::string>& paths) {
    std::vector<fs::path> files;
    for (const std::string& name : paths) {
        if (!fs::is_directory(name)) {
            files.emplace_back(name);
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(name))
            if (e.is_regular_file() && isPascal(e.path())) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& p : files) append(all, p);
    return all;
}

// One comparison of text with itself; the seconds it took.
double timeOne(const std::string& text, size_t piece, bool& agree) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    auto begin = std::chrono::steady_clock::now();
    TokenCheck c;
    checkStart(c);
    for (size_t at = 0; at < text.size(); at += piece) {
        size_t n = std::min(piece, text.size() - at);
        checkSource(c, data + at, n);
        checkResult(c, data + at, n);
    }
    agree = checkEnd(c);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    return took.count();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    size_t piece = 256 * 1024;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--piece" && i + 1 < argc)
            piece = std::max(1, std::atoi(argv[++i]));
        else
            paths.push_back(a);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: token_check_bench [--runs N] [--piece BYTES] PATH...\n");
        return 2;
    }
    std::string text = gather(paths);
    std::vector<double> times;
    bool agree = true;
    for (int i = 0; i < runs; ++i) times.push_back(timeOne(text, piece, agree));
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    double mb = static_cast<double>(text.size()) / 1e6;
    std::printf("%zu bytes in pieces of %zu, %d runs, median %.1f ms: %.0f MB/s over both "
                "streams, %.0f MB/s of source%s\n",
                text.size(), piece, runs, median * 1e3, 2 * mb / median, mb / median,
                agree ? "" : " (DISAGREED)");
    return agree ? 0 : 1;
}
