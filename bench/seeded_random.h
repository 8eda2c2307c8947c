// The seeded random numbers of the benchmark generators: a splitmix64 walk
// over one 64-bit state, so that the same seed always makes the same program;
// and the small pieces both generators make their text with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct SeededRandom {
    uint64_t state = 0;
};

inline uint64_t nextRandom(SeededRandom& r) {
    r.state += 0x9E3779B97F4A7C15ull;
    uint64_t z = r.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The generator's one walk; its main sets the seed.
inline SeededRandom randomness;

inline uint64_t nextRandom() {
    return nextRandom(randomness);
}

// A number from 0 to n - 1.
inline uint32_t below(uint32_t n) {
    return static_cast<uint32_t>(nextRandom() % n);
}

inline bool chance(uint32_t percent) {
    return below(100) < percent;
}

template <size_t N> const char* pick(const char* const (&words)[N]) {
    return words[below(N)];
}

// Concatenates its parts. The parts of a braced list are evaluated from left to
// right, unlike the operands of "+", so every compiler draws the random numbers
// in one order.
inline std::string join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    return text;
}

// `count` words drawn from `words`, a blank between them.
template <size_t N> std::string pickWords(const char* const (&words)[N], uint32_t count) {
    std::string text;
    for (uint32_t w = 0; w < count; w++) {
        if (w > 0) text += ' ';
        text += pick(words);
    }
    return text;
}
