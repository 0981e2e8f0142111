/*
 * Draws integers and floats from a single Mersenne Twister engine per instance, so results for a
 * given seed depend on the order of calls.
 */
#include "platform/async/Random.hpp"

#include <cmath>

namespace Platform::Async {

Random::Random(uint64_t seed) : _engine(seed) {}

Random& Random::Global() {
    static Random global([] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }());
    return global;
}

void Random::SeedGlobal(uint64_t seed) { Global().Seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution's upper bound is inclusive: Range(0, 6) yields 0 to 5. The check above
    // keeps the subtraction from overflowing.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Negated so that a NaN bound also returns minInclusive.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    // 24 random bits map exactly onto [0, 1] with both ends reachable.
    const auto bits = static_cast<uint32_t>(_engine() >> 40);
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
    return std::fma(unit, maxInclusive - minInclusive, minInclusive);
}

float Random::Value() { return Range(0.0f, 1.0f); }

} // namespace Platform::Async
