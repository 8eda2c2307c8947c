#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platformOpenStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    return runPasindent(args, nullptr, argc > 0 ? argv[0] : "");
}
