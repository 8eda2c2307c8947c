// What the slow runs (`make slow`, tests/slow/) share: whether they are wanted
// (PASINDENT_SLOW set), and whether this build has the sanitizers, which slow
// the program and the tests down many times.
#pragma once

#include <cstdlib>
#include <string>

namespace slow {

inline bool runsWanted() {
    const char* value = std::getenv("PASINDENT_SLOW");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif
#else
constexpr bool sanitizedBuild = false;
#endif

} // namespace slow
