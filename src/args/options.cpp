// The long options: each one a switch of runOptions.
#include "args/options.h"

#include <cstring>

RunOptions runOptions;

namespace {

struct LongOption {
    const char* name;
    bool RunOptions::*field;
    bool value;
};

const LongOption longOptions[] = {
    {"--no-verify", &RunOptions::verify, false},
    {"--extended", &RunOptions::extended, true},
};

const LongOption* findLongOption(const std::string& arg) {
    for (const LongOption& option : longOptions)
        if (arg == option.name) return &option;
    return nullptr;
}

} // namespace

void takeLongOptions(std::vector<std::string>& args) {
    runOptions = RunOptions{true, false};
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        const LongOption* option = optionsEnded ? nullptr : findLongOption(arg);
        if (arg == "--") optionsEnded = true;
        if (option != nullptr) runOptions.*(option->field) = option->value;
        else rest.push_back(arg);
    }
    args.swap(rest);
}
