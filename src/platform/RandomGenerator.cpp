/*
 * Turns raw 64-bit engine output into bounded integers and floats.
 */
#include "platform/RandomGenerator.h"

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes its upper bound, hence the - 1, which cannot overflow because
    // maxExclusive is above minInclusive here.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(engine);
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 reach both ends exactly.
    const auto bits = std::uint32_t(engine() >> 40);
    return float(bits) / float((1u << 24) - 1u);
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}
