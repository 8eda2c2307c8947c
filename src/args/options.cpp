// The long options: switches, and options that take a value either as the next
// argument ("--config FILE", "-j 4") or glued to the name ("--config=FILE",
// "-j4").
#include "args/options.h"

#include <cstring>

#include "platform/platform.h"

// Splits the command line in two: takeLongOptions moves the options it knows into the global
// runOptions and leaves the other arguments, in their order, for the classic reader. Nothing is
// reported while arguments are taken; the first mistake waits in runOptions.error until
// checkLongOptions, called once the run has begun, prints it and ends the run. The other functions
// read runOptions, so takeLongOptions must come before them.
RunOptions runOptions;

namespace {

enum LongOptionId : uint8_t {
    optNoVerify,
    optExtended,
    optInPlace,
    optCheck,
    optDiff,
    optJobs,
    optNoConfig,
    optConfig,
    optStdinName,
    optIncludeDir
};

struct LongOption {
    const char* name;
    const char* shortName; // or nullptr
    LongOptionId id;
    bool takesValue;
};

// Names match exactly, with case: "-i" and "-I" are different options. No entry depends on its
// place in the table.
const LongOption longOptions[] = {
    {"--no-verify", nullptr, optNoVerify, false},  {"--extended", nullptr, optExtended, false},
    {"--in-place", "-i", optInPlace, false},       {"--check", nullptr, optCheck, false},
    {"--diff", nullptr, optDiff, false},           {"--jobs", "-j", optJobs, true},
    {"--no-config", nullptr, optNoConfig, false},  {"--config", nullptr, optConfig, true},
    {"--stdin-name", nullptr, optStdinName, true}, {"--include-dir", "-I", optIncludeDir, true},
};

constexpr int32_t jobsMax = 1024;

// An argument that names the option, with a value glued on where the option
// takes one ("--config=FILE", "-j4"); `glued` tells whether one was.
bool namesOption(const std::string& arg, const LongOption& option, std::string& value,
                 bool& glued) {
    glued = false;
    for (const char* name : {option.name, option.shortName}) {
        if (name == nullptr) continue;
        size_t length = std::strlen(name);
        // An argument shorter than the name compares unequal here, so arg[length] below is within
        // the text.
        if (arg.compare(0, length, name) != 0) continue;
        if (arg.size() == length) return true;
        // A switch matches only as a whole: "-ix" or "--check=1" is not taken and goes to the
        // classic reader.
        if (!option.takesValue) continue;
        bool isShort = name[1] != '-';
        if (!isShort && arg[length] != '=') continue;
        // A short name keeps all that follows it, so "-j=4" yields "=4", which readJobs refuses.
        // "--config=" yields an empty value but still counts as glued.
        value = arg.substr(isShort ? length : length + 1);
        glued = true;
        return true;
    }
    return false;
}

// The entry an argument names, or nullptr.
const LongOption* findLongOption(const std::string& arg, std::string& value, bool& glued) {
    for (const LongOption& option : longOptions)
        if (namesOption(arg, option, value, glued)) return &option;
    return nullptr;
}

// Keeps the first mistake for checkLongOptions to report.
void noteError(const std::string& message) {
    if (runOptions.error.empty()) runOptions.error = message;
}

// Decimal digits from 1 to jobsMax.
bool readJobs(const std::string& text, int32_t& jobs) {
    // Four characters hold at most 9999, so the sum cannot overflow; leading zeros pass within
    // that length ("0004" is 4). On failure jobs keeps its old value.
    if (text.empty() || text.size() > 4) return false;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > jobsMax) return false;
    jobs = n;
    return true;
}

// Sets what an option says in runOptions.
void setOption(const LongOption& option, const std::string& typed, const std::string& value) {
    // When an option is repeated, the last value replaces the earlier one, except for include
    // directories, which add up in the order given.
    switch (option.id) {
    case optNoVerify:
        runOptions.verify = false;
        break;
    case optExtended:
        runOptions.extended = true;
        break;
    case optInPlace:
        runOptions.inPlace = true;
        break;
    case optCheck:
        runOptions.check = true;
        break;
    case optDiff:
        runOptions.diff = true;
        break;
    case optJobs:
        if (!readJobs(value, runOptions.jobs))
            noteError(typed + " needs a number of jobs from 1 to " + std::to_string(jobsMax) +
                      ", not \"" + value + "\"");
        break;
    case optNoConfig:
        runOptions.noConfig = true;
        break;
    case optConfig:
        runOptions.configFile = value;
        break;
    case optStdinName:
        runOptions.stdinNameGiven = true;
        runOptions.stdinName = value;
        break;
    case optIncludeDir:
        runOptions.includeDirs.push_back(value);
        break;
    }
}

// The combinations that say two different things.
const char* conflict() {
    const RunOptions& o = runOptions;
    if (o.inPlace && (o.check || o.diff)) return "-i writes the files; --check and --diff do not";
    // readJobs refuses 0, so a jobs value of 0 means that no valid -j was given.
    if (o.jobs != 0 && !projectFormWanted()) return "-j counts only with -i, --check or --diff";
    if (o.stdinNameGiven && projectFormWanted())
        return "--stdin-name formats standard input; it cannot go with -i, --check or --diff";
    if (o.noConfig && !o.configFile.empty()) return "--config and --no-config say different things";
    return nullptr;
}

} // namespace

void takeLongOptions(std::vector<std::string>& args) {
    // Starts from the defaults, with verify alone switched on, so that a second run in the same
    // process inherits nothing.
    runOptions = RunOptions{true, false, false, false, false, 0, false, "", false, "", {}, ""};
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        bool glued = false;
        const LongOption* option = optionsEnded ? nullptr : findLongOption(arg, value, glued);
        // The first "--" stays in the arguments too, as no option matches it, and everything after
        // it is passed on unexamined.
        if (arg == "--") optionsEnded = true;
        if (option == nullptr) {
            rest.push_back(arg);
            continue;
        }
        // The name as typed, for a message: "-j" of "-j4", "--config" of "--config=".
        std::string typed = glued ? arg.substr(0, arg.size() - value.size()) : arg;
        if (!typed.empty() && typed.back() == '=') typed.pop_back();
        // The next argument is taken whatever it looks like: "--config --check" reads a file named
        // "--check".
        if (option->takesValue && !glued && i + 1 < args.size()) value = args[++i];
        // An empty jobs value goes on to setOption, where readJobs refuses it with the message
        // that names the range.
        if (option->takesValue && value.empty() && option->id != optJobs)
            noteError(typed + " needs a value");
        else
            setOption(*option, typed, value);
    }
    args.swap(rest);
}

void checkLongOptions() {
    const char* clash = conflict();
    // A mistake noted earlier outranks a clash between options.
    if (runOptions.error.empty() && clash != nullptr) runOptions.error = clash;
    if (runOptions.error.empty()) return;
    consoleErr("pasindent: " + runOptions.error + "\n");
    endRun(statusUsage);
}

bool projectFormWanted() {
    return runOptions.inPlace || runOptions.check || runOptions.diff;
}

std::vector<std::string> perFileLongOptions() {
    // Values go out as separate arguments, the form takeLongOptions reads back unchanged. The
    // project switches, the job count and the stdin name are not repeated.
    std::vector<std::string> options;
    if (!runOptions.verify) options.push_back("--no-verify");
    if (runOptions.extended) options.push_back("--extended");
    if (runOptions.noConfig) options.push_back("--no-config");
    if (!runOptions.configFile.empty()) {
        options.push_back("--config");
        options.push_back(runOptions.configFile);
    }
    for (const std::string& dir : runOptions.includeDirs) {
        options.push_back("--include-dir");
        options.push_back(dir);
    }
    return options;
}
