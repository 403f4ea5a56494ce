/*
 * Serves the static draws from one generator shared by the whole process and built on first use.
 * Draws reach it through Generator(), which seeds from entropy unless Seed has already run.
 */
#include "platform/Random.h"

#include <random>

#include "platform/RandomGenerator.h"

namespace {

struct State {
    RandomGenerator generator;
    std::uint64_t seed = 0;
    bool seeded = false;
};

State& GetState() {
    static State state;
    return state;
}

RandomGenerator& Generator() {
    State& state = GetState();
    if (!state.seeded) {
        Random::InitFromEntropy();
    }
    return state.generator;
}

}  // namespace

void Random::InitFromEntropy() {
    std::random_device device;
    // The first draw fills the upper 32 bits and the second the lower ones.
    const std::uint64_t seed = (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    State& state = GetState();
    state.generator.Seed(seed);
    state.seed = seed;
    state.seeded = true;
}

std::uint64_t Random::CurrentSeed() {
    // Forces the seeding; otherwise a seed asked for before the first draw would read 0.
    Generator();
    return GetState().seed;
}

std::uint64_t Random::Bits() {
    return Generator().Bits();
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Generator().Range(minInclusive, maxExclusive);
}

float Random::Value() {
    return Generator().Value();
}

float Random::Range(float minInclusive, float maxInclusive) {
    return Generator().Range(minInclusive, maxInclusive);
}
