// Large inputs through the real program. The two long runs take minutes and
// run only with PASINDENT_SLOW set (`make slow`, tests/slow/): a generated
// source whose result is more than 2^31 characters, streamed through pipes in
// constant memory with an exact length and a correct head and tail; and every
// Pascal file of Debian's fpc-source package, each within a time limit, with no
// crash, no sanitizer report, every symbol kept where the check applies, and
// every result that formats a fixed point (formatted again, it stays).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "slow_runs.h"
#include "symbol_sequence.h"

namespace fs = std::filesystem;

namespace {

constexpr bool sanitized = slow::sanitizedBuild;

bool slowRunsWanted() {
    return slow::runsWanted();
}

// ------------------------------------------------------------ the stream

// One repeated piece of the generated program's body: an IF with a compound
// ELSE (name comment), a WHILE, and a CASE whose END is commented.
const char streamHead[] = "program big;\nvar alpha, beta, gamma: integer;\nbegin\n";
const char streamUnit[] =
    "if alpha > beta then gamma := alpha else begin gamma := beta; beta := alpha end;\n"
    "while gamma < 10 do gamma := gamma + 1;\n"
    "case gamma of 1: alpha := 2; 2, 3: begin alpha := 3 end end;\n";
const char streamTail[] = "alpha := 0\nend.\n";

std::string streamSource(uint64_t units) {
    std::string text = streamHead;
    for (uint64_t i = 0; i < units; ++i) text += streamUnit;
    return text + streamTail;
}

std::string formatInMemory(const std::string& source) {
    MemoryStreams memory;
    memory.input = source;
    EXPECT_EQ(runPasindent({}, &memory), statusOk);
    return memory.output;
}

// Feeds the source to the child's standard input, then closes it.
void feedStream(int fd, uint64_t units) {
    std::string chunk;
    for (int i = 0; i < 4096; ++i) chunk += streamUnit;
    bool alive = child::writeAll(fd, streamHead);
    uint64_t left = units;
    while (alive && left >= 4096) {
        alive = child::writeAll(fd, chunk);
        left -= 4096;
    }
    for (; alive && left > 0; --left) alive = child::writeAll(fd, streamUnit);
    if (alive) child::writeAll(fd, streamTail);
    close(fd);
}

struct StreamResult {
    uint64_t bytes = 0;
    std::string head;
    std::string tail;
};

// Reads the child's result, keeping its length, its first and its last bytes.
StreamResult drainStream(int fd, size_t keep) {
    StreamResult r;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.bytes += static_cast<uint64_t>(n);
        size_t got = static_cast<size_t>(n);
        if (r.head.size() < keep) r.head.append(buffer.data(), std::min(got, keep - r.head.size()));
        r.tail.append(buffer.data(), got);
        if (r.tail.size() > 2 * keep) r.tail.erase(0, r.tail.size() - keep);
    }
    if (r.tail.size() > keep) r.tail.erase(0, r.tail.size() - keep);
    close(fd);
    return r;
}

TEST(SlowLargeInput, StreamsMoreThan2GiBInConstantMemory) {
    if (!slowRunsWanted()) GTEST_SKIP() << "a long run: set PASINDENT_SLOW=1 (make slow)";
    // The result grows by the same number of bytes with every unit: measure it
    // on small sources and predict the length of the big one.
    const uint64_t one = formatInMemory(streamSource(1)).size();
    const uint64_t perUnit = formatInMemory(streamSource(2)).size() - one;
    const std::string sample = formatInMemory(streamSource(400));
    ASSERT_EQ(sample.size(), one + 399 * perUnit);
    const uint64_t target = (uint64_t{1} << 31) + (uint64_t{1} << 20);
    const uint64_t units = (target - one) / perUnit + 2;
    const uint64_t expected = one + (units - 1) * perUnit;
    const size_t keep = 8192;
    ASSERT_GT(sample.size(), 2 * keep);

    signal(SIGPIPE, SIG_IGN);
    child::TempDir dir;
    child::Setup setup;
    setup.stdinPipe = true;
    setup.stdoutPipe = true;
    setup.stderrPath = (dir.path() / "stderr").string();
    child::Child c = child::spawn(setup);
    ASSERT_GT(c.pid, 0);
    std::thread feeder(feedStream, c.stdinFd, units);
    StreamResult r = drainStream(c.stdoutFd, keep);
    feeder.join();
    child::End end = child::wait(c.pid);

    std::cout << "stream: " << units << " units, " << r.bytes << " result bytes, peak RSS "
              << end.peakRssKb << " KiB" << (sanitized ? " (sanitized build)" : "") << "\n";
    RecordProperty("result_bytes", std::to_string(r.bytes));
    RecordProperty("peak_rss_kib", std::to_string(end.peakRssKb));
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(child::readFile(setup.stderrPath), "");
    EXPECT_GT(r.bytes, uint64_t{1} << 31);
    EXPECT_EQ(r.bytes, expected);
    EXPECT_EQ(r.head, sample.substr(0, keep));
    EXPECT_EQ(r.tail, sample.substr(sample.size() - keep));
    if (!sanitized) {
        EXPECT_LT(end.peakRssKb, 8 * 1024);
    }
}

// ------------------------------------------------------------ fpc-source

const char fpcSourceRoot[] = "/usr/share/fpcsrc/3.2.2";

std::vector<fs::path> pascalFiles(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        if (ext == ".pas" || ext == ".pp" || ext == ".inc") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Calls work(i) for every file's index, on up to eight threads.
template <typename Work> void forEachFile(const std::vector<fs::path>& files, Work work) {
    std::atomic<size_t> next{0};
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < files.size(); i = next++) work(i);
        });
    for (std::thread& t : pool) t.join();
}

bool hasSanitizerReport(const std::string& errors) {
    return errors.find("Sanitizer") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos;
}

std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

// The message a run stopped with, its numbers left out so that like runs group.
std::string messageKind(const std::string& errors, const std::string& result) {
    std::string line = lastLine(errors.empty() ? result : errors);
    std::string kind;
    bool inNumber = false;
    for (char ch : line) {
        bool digit = ch >= '0' && ch <= '9';
        if (!digit)
            kind += ch;
        else if (!inNumber)
            kind += 'N';
        inNumber = digit;
    }
    size_t cut = kind.find(" *** ");
    if (cut == std::string::npos) cut = kind.find("*** ");
    return cut == std::string::npos ? kind : kind.substr(cut);
}

struct FpcTally {
    std::mutex lock;
    size_t files = 0;
    size_t reachedEnd = 0;
    size_t symbolsChecked = 0;
    std::map<std::string, size_t> stopped;
    std::vector<std::string> faults;
};

struct FileRun {
    child::End end;
    std::string result;
    std::string errors;
};

// The program on one file under a time limit, its result in the scratch directory.
FileRun runOnFile(const fs::path& file, const fs::path& scratch, const std::string& tag) {
    fs::path result = scratch / ("r" + tag);
    fs::path errors = scratch / ("e" + tag);
    child::Setup setup;
    setup.program = "/usr/bin/timeout";
    setup.args = {"-s", "KILL", "10", PASINDENT_BINARY, "--", file.string(), result.string()};
    setup.stderrPath = errors.string();
    FileRun run{child::run(setup), "", ""};
    run.errors = child::readFile(errors);
    run.result = child::readFile(result);
    fs::remove(errors);
    fs::remove(result);
    return run;
}

// A result formatted again must come out the same.
std::string fixedPointFault(const std::string& out, const fs::path& scratch, size_t index) {
    fs::path first = scratch / ("f" + std::to_string(index) + ".pas");
    child::writeFile(first, out);
    FileRun again = runOnFile(first, scratch, std::to_string(index) + "b");
    fs::remove(first);
    if (!again.end.exited || again.end.code != 0)
        return "formatted again: status " + std::to_string(again.end.code) + ": " + again.errors;
    return again.result == out ? "" : "formatted again, the result changes";
}

// One file: formatted, its symbols checked, and its result formatted again (a
// fixed point).
void formatOneFile(const fs::path& file, const fs::path& scratch, size_t index, FpcTally& tally) {
    FileRun run = runOnFile(file, scratch, std::to_string(index));
    const child::End& end = run.end;
    const std::string& err = run.errors;
    const std::string& out = run.result;

    std::string fault;
    if (!end.exited || end.code == 137 || end.code == 124)
        fault = "no end within 10 s";
    else if (hasSanitizerReport(err))
        fault = "sanitizer: " + err.substr(0, 300);
    else if (end.code != 0 && end.code != 1)
        fault = "status " + std::to_string(end.code) + ": " + err;
    bool checked = false;
    if (fault.empty() && end.code == 0) {
        symbols::SymbolScan scan = symbols::scanSymbols(child::readFile(file), 4);
        symbols::Verdict verdict = symbols::checkSymbols(scan, out, 4);
        checked = verdict.applies;
        fault = verdict.fault;
        if (fault.empty()) fault = fixedPointFault(out, scratch, index);
    }
    std::lock_guard<std::mutex> hold(tally.lock);
    ++tally.files;
    if (!fault.empty())
        tally.faults.push_back(file.string() + ": " + fault);
    else if (end.code == 0)
        ++tally.reachedEnd;
    else
        ++tally.stopped[messageKind(err, out)];
    if (checked && fault.empty()) ++tally.symbolsChecked;
}

// ------------------------------------------------------------ --extended

struct ExtendedTally {
    std::mutex lock;
    size_t files = 0;
    size_t formatted = 0;
    size_t lines = 0;       // lines of the files formatted
    size_t copiedLines = 0; // lines the fallback copied as they stand
    size_t notFixed = 0;    // results that a second run changes
    std::map<std::string, size_t> refused;
    std::vector<std::string> faults;
    std::vector<std::string> notFixedFiles;
};

// The lines that the fallback's notes name: "Line N copied" or "Lines N-M copied".
size_t copiedLineCount(const std::string& errors, std::string& unexpected) {
    size_t count = 0;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);) {
        long first = 0, last = 0;
        if (std::sscanf(line.c_str(), " *** Lines %ld-%ld copied", &first, &last) == 2 ||
            (std::sscanf(line.c_str(), " *** Line %ld copied", &first) == 1 && (last = first)))
            count += static_cast<size_t>(last - first + 1);
        else
            unexpected = line;
    }
    return count;
}

// One file with --extended, and its result formatted once more, read from
// standard input under the file's own name, so that its includes are found
// beside it again.
void formatOneFileExtended(const fs::path& file, const fs::path& scratch, size_t index,
                           ExtendedTally& tally) {
    auto run = [&](const fs::path& source, const fs::path& result, std::string& err) {
        fs::path errors = scratch / ("e" + std::to_string(index));
        child::Setup setup;
        setup.program = "/usr/bin/timeout";
        if (source == file) {
            setup.args = {"-s", "KILL",          "10",           PASINDENT_BINARY, "--extended",
                          "--", source.string(), result.string()};
        } else {
            setup.args = {"-s",         "KILL",         "10",         PASINDENT_BINARY,
                          "--extended", "--stdin-name", file.string()};
            setup.stdinPath = source.string();
            setup.stdoutPath = result.string();
        }
        setup.stderrPath = errors.string();
        child::End end = child::run(setup);
        err = child::readFile(errors);
        fs::remove(errors);
        return end;
    };
    fs::path result = scratch / ("r" + std::to_string(index));
    fs::path again = scratch / ("a" + std::to_string(index));
    std::string err, unexpected, againErr;
    child::End end = run(file, result, err);
    std::string fault;
    if (!end.exited || end.code == 137 || end.code == 124)
        fault = "no end within 10 s";
    else if (hasSanitizerReport(err))
        fault = "sanitizer: " + err.substr(0, 300);
    else if (end.code != 0 && end.code != 1)
        fault = "status " + std::to_string(end.code) + ": " + err;
    size_t copied = end.code == 0 ? copiedLineCount(err, unexpected) : 0;
    if (fault.empty() && !unexpected.empty()) fault = "standard error: " + unexpected;
    bool fixed = true;
    if (fault.empty() && end.code == 0) {
        child::End second = run(result, again, againErr);
        fixed =
            second.exited && second.code == 0 && child::readFile(again) == child::readFile(result);
    }
    std::string out = end.code == 1 ? child::readFile(result) : "";
    std::string source = end.code == 0 ? child::readFile(file) : "";
    size_t lines = static_cast<size_t>(std::count(source.begin(), source.end(), '\n'));
    fs::remove(result);
    fs::remove(again);
    std::lock_guard<std::mutex> hold(tally.lock);
    ++tally.files;
    if (!fault.empty()) {
        tally.faults.push_back(file.string() + ": " + fault);
        return;
    }
    if (end.code != 0) {
        ++tally.refused[messageKind(err, out)];
        return;
    }
    ++tally.formatted;
    tally.lines += lines;
    tally.copiedLines += copied;
    if (!fixed) {
        ++tally.notFixed;
        tally.notFixedFiles.push_back(file.string());
    }
}

// Every Pascal file of fpc-source with --extended: no crash, hang or fault,
// standard error only for the fallback's notes of a run that succeeds. The
// figures (formatted, copied by the fallback, fixed points) are shown.
TEST(SlowFpcSourceExtended, EveryFileFormatsWithoutFault) {
    if (!slowRunsWanted()) GTEST_SKIP() << "a long run: set PASINDENT_SLOW=1 (make slow)";
    std::vector<fs::path> files = pascalFiles(fpcSourceRoot);
    if (files.empty()) GTEST_SKIP() << "Debian's fpc-source-3.2.2 is not installed";
    child::TempDir scratch;
    ExtendedTally tally;
    forEachFile(files,
                [&](size_t i) { formatOneFileExtended(files[i], scratch.path(), i, tally); });

    std::cout << "fpc-source --extended: " << tally.files << " files, " << tally.formatted
              << " formatted (" << tally.formatted * 1000 / std::max<size_t>(tally.files, 1) / 10.0
              << " %), the fallback copied " << tally.copiedLines << " of their " << tally.lines
              << " lines, " << tally.notFixed << " not fixed points, " << tally.faults.size()
              << " faults\n";
    for (const auto& [kind, count] : tally.refused)
        std::cout << "  refused: " << count << " x \"" << kind << "\"\n";
    for (const std::string& f : tally.notFixedFiles)
        std::cout << "  not a fixed point: " << f << "\n";
    RecordProperty("formatted", std::to_string(tally.formatted));
    RecordProperty("copied_lines", std::to_string(tally.copiedLines));
    EXPECT_EQ(tally.files, files.size());
    for (size_t i = 0; i < tally.faults.size() && i < 20; ++i) ADD_FAILURE() << tally.faults[i];
    EXPECT_EQ(tally.faults.size(), 0u);
}

TEST(SlowFpcSource, EveryFileFormatsWithoutFault) {
    if (!slowRunsWanted()) GTEST_SKIP() << "a long run: set PASINDENT_SLOW=1 (make slow)";
    std::vector<fs::path> files = pascalFiles(fpcSourceRoot);
    if (files.empty()) GTEST_SKIP() << "Debian's fpc-source-3.2.2 is not installed";
    child::TempDir scratch;
    FpcTally tally;
    forEachFile(files, [&](size_t i) { formatOneFile(files[i], scratch.path(), i, tally); });

    std::cout << "fpc-source: " << tally.files << " files, " << tally.reachedEnd
              << " reached the end (" << tally.symbolsChecked << " with every symbol checked), "
              << tally.faults.size() << " faults\n";
    for (const auto& [kind, count] : tally.stopped)
        std::cout << "  stopped: " << count << " x \"" << kind << "\"\n";
    RecordProperty("files", std::to_string(tally.files));
    RecordProperty("reached_end", std::to_string(tally.reachedEnd));
    EXPECT_EQ(tally.files, files.size());
    for (size_t i = 0; i < tally.faults.size() && i < 20; ++i) ADD_FAILURE() << tally.faults[i];
    EXPECT_EQ(tally.faults.size(), 0u);
}

} // namespace
