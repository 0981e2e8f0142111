#include "rules/shuffle/DeterministicListRandomizer.hpp"

namespace GameLogic::Shuffle {

namespace {
// Wrapping 32-bit arithmetic without signed overflow: compute wide, keep the low 32 bits.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
} // namespace

int32_t DeterministicListRandomizer::Next(int32_t maxValue) {
    (void)_seed;
    _mz = Wrap(36969LL * (_mz % 65536) + (_mz / 65536));
    _mw = Wrap(18000LL * (_mw % 65536) + (_mw / 65536));
    const uint32_t mixed = (static_cast<uint32_t>(_mz) << 16) + static_cast<uint32_t>(_mw);
    const int32_t value = static_cast<int32_t>(mixed & 0x7FFFFFFFu);
    return value % maxValue;
}

} // namespace GameLogic::Shuffle
