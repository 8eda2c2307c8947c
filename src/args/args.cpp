// The command line reader. The caller describes its positional parameters and
// its options in two tables indexed from 1; every argument is stored in its
// entry by the entry's kind and tested, and the first error prints one line on
// standard error and ends the run with the usage status.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "args/args.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "platform/system.h"

std::string argErrorPrefix = "Environment: ";

namespace {

constexpr size_t shortTextMax = 255;
constexpr size_t optionNameMax = 8;

std::string shortText(const std::string& text) {
    return text.substr(0, shortTextMax);
}

// Where a value came from decides the wording of its error message.
struct ValueSource {
    bool isOption;
    std::string typed; // the argument, or the option's value, as typed
};

[[noreturn]] void valueError(const char* parameterMessage, const char* optionMessage,
                             const ArgEntry& entry, const ValueSource& from) {
    if (from.isOption) argError(optionMessage + entry.name + ":" + from.typed);
    argError(parameterMessage + from.typed);
}

// "-" names a standard stream; it is stored as it stands and always passes.
// A file name is never cut, the default extension included: a cut name names
// another file.
bool storeFile(ArgEntry& entry, const std::string& text) {
    if (text == "-") {
        entry.value = text;
        return true;
    }
    std::string stored = text;
    if (text.find('.') == std::string::npos) stored += entry.value;
    entry.value = stored;
    return fileExists(entry.value);
}

bool storeOnOff(ArgEntry& entry, const std::string& text, bool isOption) {
    entry.value = upperString(text);
    if (isOption && text.empty()) entry.value = "ON";
    return entry.value == "ON" || entry.value == "OFF";
}

// Stores the text in the entry by its kind and sets `given` to the outcome of
// the kind's test; an invalid value ends the run.
void storeValue(ArgEntry& entry, const ValueSource& from) {
    const std::string& text = from.typed;
    switch (entry.kind) {
    case OnOff:
        entry.given = storeOnOff(entry, text, from.isOption);
        if (!entry.given)
            valueError("Illegal ON/OFF parameter: ", "Illegal ON/OFF option: /", entry, from);
        return;
    case Number:
        entry.value = text;
        entry.given = convertNumber(text, entry.number);
        if (!entry.given)
            valueError("Illegal numeric parameter: ", "Illegal numeric option: /", entry, from);
        return;
    case Text:
        entry.value = text;
        entry.given = true;
        return;
    case UpperText:
        entry.value = upperString(text);
        entry.given = true;
        return;
    case File:
        entry.given = storeFile(entry, text);
        if (!entry.given)
            valueError("File not known, parameter: ", "File not known, option: /", entry, from);
        return;
    default:
        entry.given = false;
        argError("Illegal syntax, option: " + entry.name);
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Hexadecimal digits may fill all 32 bits; a 33rd bit is an error.
bool readHex(const std::string& text, size_t pos, uint32_t& magnitude) {
    if (pos >= text.size()) return false;
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        int digit = hexDigit(text[pos]);
        if (digit < 0 || magnitude > 0x0FFFFFFFu) return false;
        magnitude = (magnitude << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

// Decimal digits up to 2147483647.
bool readDecimal(const std::string& text, size_t pos, uint32_t& magnitude) {
    if (pos >= text.size()) return false;
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 2147483647u) return false;
    }
    magnitude = static_cast<uint32_t>(value);
    return true;
}

// An argument that a shell user means as a path: it names an existing file or
// directory, or, where the entry need not exist (a result), a file in an
// existing directory. A name in a directory that may not be searched may well
// exist: it is a path too, so that opening it reports why it cannot be used.
// "/NAME" alone stays an option (/V:3), not a file in the root directory.
// Nothing is opened.
bool namesPath(const std::string& text, const ArgEntry* entry) {
    PathFacts facts = platformPathFacts(text, false);
    if (facts.kind != pathMissing || facts.error == EACCES) return true;
    if (entry == nullptr || entry->kind == File) return false;
    size_t slash = text.rfind('/');
    return slash != std::string::npos && slash != 0 && platformIsDirectory(text.substr(0, slash));
}

// One positional argument: counted, then stored by the kind of its entry.
void takeParameter(const std::string& argument, int16_t& count, ArgEntry* paramTable,
                   int16_t paramCount) {
    if (count >= paramCount) argError("Too many parameters");
    count = static_cast<int16_t>(count + 1);
    storeValue(paramTable[count], ValueSource{false, argument});
}

// One option group (without its "/"): NAME or NAME:value.
void takeGroup(const std::string& group, ArgEntry* optionTable, int16_t optionCount) {
    size_t colon = group.find(':');
    std::string name = group.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : group.substr(colon + 1);
    if (name.empty()) argError(" Option must be specifyed: /");
    int16_t index = findOption(name, optionTable, optionCount);
    if (index < 0) argError(" Option not unique:  /" + name);
    if (index == 0) argError(" Option not found:  /" + name);
    storeValue(optionTable[index], ValueSource{true, value});
}

} // namespace

void resetArgs() {
    argErrorPrefix = "Environment: ";
}

void argError(const std::string& message) {
    consoleErr(argErrorPrefix + message + "\n");
    endRun(statusUsage);
}

bool fileExists(const std::string& name) {
    return platformFileExists(name);
}

bool convertNumber(const std::string& text, int32_t& result) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    uint32_t magnitude = 0;
    bool ok = pos < text.size() && text[pos] == '$' ? readHex(text, pos + 1, magnitude)
                                                    : readDecimal(text, pos, magnitude);
    if (!ok) return false;
    if (negative) magnitude = 0u - magnitude;
    result = static_cast<int32_t>(magnitude);
    return true;
}

int16_t findOption(const std::string& name, const ArgEntry* optionTable, int16_t optionCount) {
    std::string key = upperString(shortText(name));
    if (key.size() > optionNameMax) return 0;
    int16_t found = 0;
    for (int16_t i = 1; i <= optionCount; ++i) {
        if (optionTable[i].name.compare(0, key.size(), key) != 0) continue;
        found = found == 0 ? i : int16_t{-1};
    }
    return found;
}

void parseOptions(const std::string& text, ArgEntry* optionTable, int16_t optionCount) {
    std::string rest = shortText(text);
    size_t slash = rest.find('/');
    while (slash != std::string::npos) {
        size_t next = rest.find('/', slash + 1);
        size_t end = next == std::string::npos ? rest.size() : next;
        takeGroup(rest.substr(slash + 1, end - slash - 1), optionTable, optionCount);
        slash = next;
    }
}

// Options are collected first and read after every positional parameter has
// been stored. An argument "--" ends the options: each later argument is a
// parameter as it stands, even one that holds or begins with "/". Before it, an
// argument that names a path is a parameter as it stands too. No argument
// is cut: a cut file name would name another file, and options that do not
// fit into their 255 characters are refused rather than dropped.
void parseCommandLine(ArgEntry* paramTable, int16_t paramCount, ArgEntry* optionTable,
                      int16_t optionCount) {
    argErrorPrefix = "Parameters: ";
    std::string optionText;
    int16_t count = 0;
    bool optionsEnded = false;
    for (const std::string& whole : processArguments()) {
        std::string argument = whole;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A path is taken whole, "/" and all.
        if (!optionsEnded && whole.find('/') != std::string::npos &&
            namesPath(whole, count < paramCount ? &paramTable[count + 1] : nullptr)) {
            takeParameter(whole, count, paramTable, paramCount);
            continue;
        }
        if (!optionsEnded) {
            size_t slash = argument.find('/');
            if (slash != std::string::npos) {
                optionText += argument.substr(slash);
                if (slash == 0) continue;
                argument.resize(slash);
            }
        }
        takeParameter(argument, count, paramTable, paramCount);
    }
    if (optionText.size() > shortTextMax) argError("Options longer than 255 characters in all");
    parseOptions(optionText, optionTable, optionCount);
}
