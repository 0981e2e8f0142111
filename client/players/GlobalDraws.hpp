#pragma once
// The draws of the client's bots: every chance and pause from the program's generator, so that
// a seeded run replays its matches.

#include <cstdint>

#include "platform/async/Random.hpp"

namespace ClientGame::Players {

inline int32_t DrawBetween(int32_t min, int32_t max) {
    return Platform::Async::Random::Global().Range(min, max);
}
inline float DrawBetween(float min, float max) {
    return Platform::Async::Random::Global().Range(min, max);
}
inline bool DrawChance(int32_t percent) {
    return Platform::Async::Random::Global().Range(0, 100) < percent;
}

} // namespace ClientGame::Players
