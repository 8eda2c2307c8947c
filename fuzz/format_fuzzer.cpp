// Formats arbitrary bytes through the program's own entry, in memory. The
// first byte picks the VERSION (1 to 4) and a directive-rich comment put in
// front of the rest. A run must end with one of the statuses the program
// knows, say why when it ends with a message (the message closes the result's
// last line, which may begin with text the message cut short), give the same
// when run again, and, when it formats to the end with layout and output on,
// keep every symbol of the source; formatted to the end under no directive at
// all, the result must hold the source's tokens as the token check reads them
// (unless PASINDENT_FUZZ_TOKENS is 0).
//
// Built with PASINDENT_FUZZ_EXTENDED (the target format_fuzzer_extended) it
// formats every input with --extended: the wider grammar reads the wider
// language, so its runs are judged by the token check, and the fallback's
// notes of the lines it copied may stand on standard error of a run that
// succeeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/state.h"
#include "platform/platform.h"
#include "symbol_sequence.h"
#include "verify/verify.h"

namespace {

// Keep "" first: the plain source without a prefix.
const char* const prefixes[] = {
    "",
    "(*[B+]*)",
    "{[A 8, W 5,40]}",
    "(*[N 1,1>]*)",
    "{[N 10,10]}",
    "{[R 3,20]}",
    "(*[E 0, P 200, I 0, G 0]*)",
    "(*[B+, S 0, G 0, W 1,20]*)",
    "{[I 40, L 9, G 3, E 1]}",
    "(*[B+, A 20, E 2]*)",
    "{[W 60,137, P 0, S 9]}",
};
constexpr size_t prefixCount = sizeof prefixes / sizeof prefixes[0];

const char* const messages[] = {
    " *** No Program found to format.",
    " *** \"Program\" expected.",
    "*** Input Exceeded ",
    " *** String too long.",
    " *** Nesting too deep.",
};

[[noreturn]] void fault(const char* what, const std::string& detail, const std::string& source,
                        const MemoryStreams& memory) {
    std::fprintf(stderr,
                 "\n=== %s\n%s\n--- source (%zu bytes)\n%s\n--- result\n%s\n--- errors\n%s\n", what,
                 detail.c_str(), source.size(), source.c_str(), memory.output.c_str(),
                 memory.errors.c_str());
    std::abort();
}

std::string_view lastLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    size_t start = text.find_last_of("\r\n");
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

bool endsWithMessage(const MemoryStreams& memory) {
    std::string_view line = lastLine(memory.output);
    for (std::string_view message : messages)
        if (line.ends_with(message)) return true;
    // Stopped early, or the result check refused the result and kept nothing:
    // its symbols parted from the source's, or it moves lines whose numbers
    // the program compiles in.
    for (std::string_view line : {" *** Formatting stopped at line ",
                                  " *** Formatting would change the program's symbols at line ",
                                  " *** Formatting would move line "})
        if (memory.errors.find(line) != std::string::npos) return true;
    return false;
}

bool tokenCheckWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("PASINDENT_FUZZ_TOKENS");
        return value == nullptr || std::string(value) != "0";
    }();
    return wanted;
}

// A run under no directive: the token check, which reads as the wider
// compilers do, must find the source's tokens in the result.
void checkTokens(const std::string& source, const MemoryStreams& memory) {
    if (!tokenCheckWanted()) return;
    int64_t line = 0;
    if (!tokensAgree(source, memory.output, &line))
        fault("tokens differ", "from source line " + std::to_string(line), source, memory);
}

#ifdef PASINDENT_FUZZ_EXTENDED
constexpr bool extended = true;
#else
constexpr bool extended = false;
#endif

// Every line of `errors` is a note of the wider grammar's fallback.
bool onlyCopyNotes(const std::string& errors) {
    size_t at = 0;
    while (at < errors.size()) {
        size_t end = errors.find('\n', at);
        if (end == std::string::npos) return false;
        std::string_view line(errors.data() + at, end - at);
        bool note = (line.starts_with(" *** Line ") || line.starts_with(" *** Lines ")) &&
                    line.find(" copied as ") != std::string_view::npos &&
                    line.ends_with("\" there.");
        if (!note) return false;
        at = end + 1;
    }
    return true;
}

void checkRun(int status, int version, bool prefixed, const std::string& source,
              const MemoryStreams& memory) {
    // UTF-16 and UTF-32 text is refused before anything is read.
    bool wideText = memory.errors.ends_with(" text is not supported; convert it to UTF-8\n");
    if (status == statusFileError && wideText && memory.output.empty()) return;
    if (status != statusOk && status != statusMessage)
        fault("status", "status " + std::to_string(status), source, memory);
    if (status == statusMessage) {
        if (!endsWithMessage(memory)) fault("status 1 without a message", "", source, memory);
        return;
    }
    if (!memory.errors.empty() && !(extended && onlyCopyNotes(memory.errors)))
        fault("status 0 with standard error", "", source, memory);
    symbols::SymbolScan scan = symbols::scanSymbols(source, version);
    if (!extended) {
        symbols::Verdict verdict = symbols::checkSymbols(scan, memory.output, version);
        if (!verdict.fault.empty()) fault("symbols differ", verdict.fault, source, memory);
    }
    // The token comparison needs the layout untouched by directives: none in
    // the tests' reading, and none read by the program (an unclosed string or
    // comment in the tests' reading may hide one that the program found).
    if (!prefixed && scan.directives.empty() && !st.directiveListRead) checkTokens(source, memory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int version = 1 + (data[0] & 3);
    size_t prefix = (data[0] >> 2) % prefixCount;
    std::string source = prefixes[prefix];
    source.append(reinterpret_cast<const char*>(data + 1), size - 1);

    MemoryStreams memory;
    memory.input = source;
    std::vector<std::string> args = {"/VERSION:" + std::to_string(version)};
    if (extended) args.insert(args.begin(), "--extended");
    int status = runPasindent(args, &memory);
    checkRun(status, version, prefix != 0, source, memory);

    // Every run starts from a clean state: for a quarter of the inputs the
    // same run again, right after the first, must give the same.
    if (size % 4 == 0) {
        MemoryStreams again;
        again.input = source;
        int secondStatus = runPasindent(args, &again);
        if (secondStatus != status || again.output != memory.output ||
            again.errors != memory.errors)
            fault("a second run differs", "second result:\n" + again.output, source, memory);
    }
    return 0;
}
