/*
 * Draws from the program-wide generator; a percentage passes when a number from 0 to 99 falls
 * below it.
 */
#include "client/players/FirstGenerationBot.hpp"

#include "platform/async/Random.hpp"

namespace ClientGame::Players {

using Platform::Async::Random;

int32_t FirstGenerationBot::GetRandomIntBetween(int32_t min, int32_t max) {
    return Random::Global().Range(min, max);
}
bool FirstGenerationBot::Chance(int32_t percent) {
    return Random::Global().Range(0, 100) < percent;
}

} // namespace ClientGame::Players
