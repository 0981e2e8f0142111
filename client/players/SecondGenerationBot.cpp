/*
 * Takes whole and fractional draws from the program-wide generator; a chance of 30 passes for 0 to
 * 29 out of 0 to 99.
 */
#include "client/players/SecondGenerationBot.hpp"

#include "platform/async/Random.hpp"

namespace ClientGame::Players {

using Platform::Async::Random;

int32_t SecondGenerationBot::GetRandomBetween(int32_t min, int32_t max) {
    return Random::Global().Range(min, max);
}
float SecondGenerationBot::GetRandomBetween(float min, float max) {
    return Random::Global().Range(min, max);
}
bool SecondGenerationBot::Chance(int32_t percent) {
    return Random::Global().Range(0, 100) < percent;
}

} // namespace ClientGame::Players
