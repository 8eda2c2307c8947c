// A small harness for the reader, scanner, comment and output tests: one run's
// state is set up in memory, without the command line, and then driven call by
// call. The source is a text in memory, the result is collected in memory with
// plain LF line ends, and the end of a run (the reader at the end of the text,
// the scanner on a long string) is caught and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "driver/state.h"
#include "layout/layout.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace support {

// One run over a source held in memory. The formatter state is global, so only
// one MemoryRun may exist at a time.
class MemoryRun {
  public:
    explicit MemoryRun(std::string source, int version = 4) : text(std::move(source)) {
        memory.input = text;
        initCountryTables();
        platformBeginRun(&memory, {}, "");
        sourceOpen("");
        resultOpen("");
        resultSetLineEnd(true);
        st = FormatterState{};
        st.versionIndex = static_cast<uint8_t>(static_cast<uint32_t>(version) - 1u);
        selectDialect();
        buildTables();
        setDefaults();
        resetReader();
    }
    MemoryRun(const MemoryRun&) = delete;
    MemoryRun& operator=(const MemoryRun&) = delete;
    ~MemoryRun() { result(); }

    // Runs one step of the run; false when the run ended inside it.
    template <class Step> bool attempt(Step step) {
        if (ended) return false;
        try {
            step();
            return true;
        } catch (const RunEnd& end) {
            ended = true;
            status = end.status;
            message = end.messageLine != nullptr ? end.messageLine : "";
            return false;
        }
    }

    // Everything written to the result so far (the result's buffer is written out).
    const std::string& result() {
        if (!finished) {
            finished = true;
            platformFinishRun(ended ? status : statusOk, nullptr);
        }
        return memory.output;
    }

    bool ended = false;
    int status = statusOk;
    std::string message;

  private:
    std::string text;
    MemoryStreams memory;
    bool finished = false;
};

// The characters the reader delivers, from the first advance on, until the run
// ends: a line end shows as "\n", every other character as itself.
inline std::string deliveredCharacters(MemoryRun& run) {
    std::string out;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!run.attempt([] { advance(); })) break;
        out += st.atLineStart ? '\n' : static_cast<char>(st.curChar);
    }
    return out;
}

// One symbol as the scanner gives it. `number` is 1 or 0 for identifiers,
// keywords and numbers (symIsNumber), and -1 where the flag does not apply.
struct Scanned {
    int code;
    std::string text;
    int number;
    bool operator==(const Scanned&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Scanned& s) {
    return os << "{" << s.code << ", \"" << s.text << "\", " << s.number << "}";
}

inline Scanned word(const std::string& text) {
    return {symIdent, text, 0};
}
inline Scanned keyword(int code, const std::string& text) {
    return {code, text, 0};
}
inline Scanned number(const std::string& text) {
    return {symIdent, text, 1};
}
inline Scanned other(int code, const std::string& text) {
    return {code, text, -1};
}

inline bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' ||
           c == '$' || c == '_' || c == '%' || c == '&';
}

inline Scanned currentSymbol() {
    std::string text(st.symText + 1, st.symLength);
    if (st.symIsLong) text = longSymbolText;
    int flag = !text.empty() && isWordStart(text[0]) && st.symbol != symOther
                   ? (st.symIsNumber ? 1 : 0)
                   : -1;
    return {st.symbol, text, flag};
}

// Scans the whole source (advance once, then getSymbol until the run ends).
// With `emit` every symbol is also emitted, as the formatter does, so that
// prevSymbol follows the symbols.
inline std::vector<Scanned> scanAll(MemoryRun& run, bool emit = true) {
    std::vector<Scanned> out;
    if (!run.attempt([] { advance(); })) return out;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!run.attempt([] { getSymbol(); })) break;
        out.push_back(currentSymbol());
        if (emit && !run.attempt([] { emitSymbol(); })) break;
    }
    return out;
}

// The run ends at the end of the source: the result then ends with the
// reader's message, which this takes off. Anything else is reported.
inline std::string withoutInputExceeded(MemoryRun& run) {
    static const std::string tail = "*** Input Exceeded \n";
    std::string out = run.result();
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, statusMessage);
    EXPECT_EQ(run.message, "*** Input Exceeded ");
    if (out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0)
        out.erase(out.size() - tail.size());
    else
        ADD_FAILURE() << "result does not end with the reader's message: [" << out << "]";
    return out;
}

// Emits every symbol of `source` after one line break, the way the formatter
// writes a line, and returns the result (the flushed ring, without the
// reader's message). `setUp` changes settings before the line break.
template <class SetUp>
std::string emittedLine(const std::string& source, SetUp setUp, int version = 4) {
    MemoryRun run(source, version);
    setUp();
    newLine();
    scanAll(run);
    return withoutInputExceeded(run);
}
inline std::string emittedLine(const std::string& source) {
    return emittedLine(source, [] {});
}

} // namespace support
