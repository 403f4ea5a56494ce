#pragma once

#include <cstdint>
#include <random>

// A pseudo-random generator of its own (a 64-bit Mersenne Twister) with the draws of the
// app's Random. Whatever must repeat from a seed alone, whatever else the app draws in the
// meantime, draws from one of these.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed) { engine.seed(seed); }
    // 64 random bits.
    std::uint64_t Bits() { return engine(); }
    // An integer in minInclusive..maxExclusive-1; minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in 0..1.
    float Value();
    // A float in minInclusive..maxInclusive.
    float Range(float minInclusive, float maxInclusive);

private:
    std::mt19937_64 engine;
};
