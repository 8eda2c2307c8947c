// The seeded random numbers of the benchmark generators: a splitmix64 walk
// over one 64-bit state, so that the same seed always makes the same program.
#pragma once

#include <cstddef>
#include <cstdint>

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
