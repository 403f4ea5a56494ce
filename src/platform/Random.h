#pragma once

#include <cstdint>

// The app's global pseudo-random generator (a 64-bit Mersenne Twister). It seeds itself
// from the system's entropy on first use; tests seed it for repeatable runs. Main thread only.
class Random {
public:
    static void InitFromEntropy();
    static void Seed(std::uint64_t seed);
    // The seed in use (from Seed or from entropy), so a run can be reproduced.
    static std::uint64_t CurrentSeed();

    // 64 random bits (a seed for a generator of its own).
    static std::uint64_t Bits();

    // An integer in minInclusive..maxExclusive-1; minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in 0..1.
    static float Value();
    // A float in minInclusive..maxInclusive.
    static float Range(float minInclusive, float maxInclusive);
};
