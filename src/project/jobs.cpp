// One file of a project form, as a worker formats it: the file is read, the
// program's entry formats it in memory, and the result is compared with it,
// written over it (-i) or turned into a diff (--diff). The outcome travels to
// the parent as a short header line and two texts.
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "project/project.h"

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

namespace {

// The name as a diff header shows it: without a leading "./".
std::string diffName(const std::string& name) {
    size_t start = 0;
    while (name.compare(start, 2, "./") == 0) start += 2;
    return name.substr(start);
}

// The run's messages with the file's name: a line of the program's own
// ("pasindent: ...") as it is, a formatter message after "pasindent: NAME:".
std::string withFileName(const std::string& name, const std::string& errors) {
    std::string out;
    for (std::string line : linesOf(errors)) {
        if (line.back() != '\n') line.push_back('\n');
        if (line.compare(0, 11, "pasindent: ") != 0)
            line = "pasindent: " + name + ":" + (line[0] == ' ' ? "" : " ") + line;
        out += line;
    }
    return out;
}

// A decimal number of the header and the blank or line end after it.
bool readNumber(const std::string& text, size_t& pos, uint64_t& value) {
    size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 19)
        value = value * 10 + static_cast<uint64_t>(text[pos++] - '0');
    if (pos == start) return false;
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n')) ++pos;
    return true;
}

} // namespace

FileOutcome formatOneFile(const std::string& name, const ProjectMode& mode,
                          const std::vector<std::string>& fileArgs) {
    FileOutcome outcome;
    std::string source;
    FileStamp stamp;
    int err = platformReadFile(name, source, &stamp);
    if (err != 0) {
        outcome.status = statusFileError;
        outcome.errors = "pasindent: " + name + ": " + std::strerror(err) + "\n";
        return outcome;
    }
    std::vector<std::string> args = {"--stdin-name", name};
    args.insert(args.end(), fileArgs.begin(), fileArgs.end());
    MemoryStreams memory;
    memory.input = source;
    outcome.status = runPasindent(args, &memory);
    outcome.errors = withFileName(name, memory.errors);
    if (outcome.status != statusOk) return outcome;
    outcome.changed = memory.output != source;
    if (!outcome.changed) return outcome;
    if (mode.inPlace)
        outcome.status = platformReplaceFile(name, memory.output, outcome.errors, &stamp);
    if (mode.diff) outcome.diff = unifiedDiff(diffName(name), source, memory.output);
    return outcome;
}

std::string encodeOutcome(const FileOutcome& outcome) {
    return std::to_string(outcome.status) + " " + (outcome.changed ? "1" : "0") + " " +
           std::to_string(outcome.errors.size()) + " " + std::to_string(outcome.diff.size()) +
           "\n" + outcome.errors + outcome.diff;
}

int decodeOutcome(std::string& inbox, FileOutcome& outcome) {
    size_t headerEnd = inbox.find('\n');
    if (headerEnd == std::string::npos) return inbox.size() > 80 ? -1 : 0; // a header is short
    size_t pos = 0;
    uint64_t status = 0, changed = 0, errorSize = 0, diffSize = 0;
    if (!readNumber(inbox, pos, status) || !readNumber(inbox, pos, changed) ||
        !readNumber(inbox, pos, errorSize) || !readNumber(inbox, pos, diffSize) ||
        pos != headerEnd + 1)
        return -1;
    if (inbox.size() - pos < errorSize || inbox.size() - pos - errorSize < diffSize) return 0;
    outcome.status = static_cast<int>(status & 0xFF);
    outcome.changed = changed != 0;
    outcome.errors = inbox.substr(pos, errorSize);
    outcome.diff = inbox.substr(pos + errorSize, diffSize);
    inbox.erase(0, pos + errorSize + diffSize);
    return 1;
}
