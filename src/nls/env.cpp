// Read access to the environment: its NAME=value strings in order, the value
// of one variable, and the full path of the running program. The strings and
// values are short texts, cut to their first 255 characters; the program's
// path is whole, since a cut path names another file (the help file is found
// beside the program).
#include <cstdint>
#include <string>
#include <vector>

#include "nls/nls.h"
#include "platform/platform.h"

namespace {

constexpr size_t shortTextMax = 255;

const std::vector<std::string>* testStrings = nullptr;

const std::vector<std::string>& environmentStrings() {
    if (testStrings != nullptr) return *testStrings;
    return processEnvironment();
}

std::string shortText(const std::string& text) {
    return text.substr(0, shortTextMax);
}

} // namespace

void envUseStrings(const std::vector<std::string>* strings) {
    testStrings = strings;
}

// The count is a 16-bit number; strings beyond 32767 cannot be reached.
int16_t envStringCount() {
    size_t count = environmentStrings().size();
    if (count > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(count);
}

std::string envString(int16_t n) {
    if (n < 1 || n > envStringCount()) return "";
    return shortText(environmentStrings()[static_cast<size_t>(n - 1)]);
}

// The first string that begins with the name wins, letter case aside; the name
// need not be followed by "=", so HELPDIR also finds HELPDIRS=X.
std::string envValue(const std::string& name) {
    std::string key = upperString(shortText(name));
    int16_t count = envStringCount();
    for (int16_t n = 1; n <= count; ++n) {
        std::string text = envString(n);
        if (upperString(text.substr(0, key.size())) != key) continue;
        size_t equals = text.find('=');
        if (equals == std::string::npos) return text;
        return text.substr(equals + 1);
    }
    return "";
}

std::string ownProgramPath() {
    return processProgramPath();
}
