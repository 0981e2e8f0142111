#pragma once
// The deck's shuffle: a multiply-with-carry generator with a fixed seed and a Sattolo
// shuffle. Every device of an online match runs the same shuffles from the same deck, so the
// arithmetic must be bit-exact: 32-bit signed values that wrap, quotients truncated toward
// zero, remainders with the sign of the dividend.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace GameLogic::Shuffle {

class DeterministicListRandomizer {
public:
    explicit DeterministicListRandomizer(int32_t seed) : _seed(seed), _mw(seed) {}

    // For i from count-1 down to 1 swap i with Next(i): every element leaves its place.
    template <typename T> void Shuffle(std::vector<T>& list) {
        for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 1; --i) {
            const int32_t j = Next(i);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // The next value in [0, maxValue), maxValue at least 1.
    int32_t Next(int32_t maxValue);

private:
    int32_t _seed; // kept, not read again
    int32_t _mw;
    int32_t _mz = 987654321;
};

} // namespace GameLogic::Shuffle
