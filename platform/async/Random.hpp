#pragma once
// The program's one general-purpose random source. The app never seeds it (it starts from
// the operating system's entropy); tests seed it to make runs repeatable.

#include <cstdint>
#include <random>

namespace Platform::Async {

class Random {
public:
    explicit Random(uint64_t seed);

    // The program-wide instance.
    static Random& Global();
    static void SeedGlobal(uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    float Value();
    // Uniform integer in [0, maxExclusive).
    int Next(int maxExclusive) { return Range(0, maxExclusive); }

    void Seed(uint64_t seed) { _engine.seed(seed); }

private:
    std::mt19937_64 _engine;
};

} // namespace Platform::Async
