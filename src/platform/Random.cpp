#include "platform/Random.h"

#include <random>

namespace {

struct State {
    std::mt19937_64 engine;
    std::uint64_t seed = 0;
    bool seeded = false;
};

State& GetState() {
    static State state;
    return state;
}

std::mt19937_64& Engine() {
    State& state = GetState();
    if (!state.seeded) {
        Random::InitFromEntropy();
    }
    return state.engine;
}

}  // namespace

void Random::InitFromEntropy() {
    std::random_device device;
    const std::uint64_t seed = (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    State& state = GetState();
    state.engine.seed(seed);
    state.seed = seed;
    state.seeded = true;
}

std::uint64_t Random::CurrentSeed() {
    Engine();
    return GetState().seed;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(Engine());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both ends exactly.
    const auto bits = std::uint32_t(Engine()() >> 40);
    return float(bits) / float((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}
