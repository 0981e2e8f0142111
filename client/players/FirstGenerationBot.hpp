#pragma once
// The first-generation bot as the client runs it: its chances drawn from the program's
// generator.

#include "client/ai/FirstGenerationBot.hpp"
#include "client/players/GlobalDraws.hpp"

namespace ClientGame::Players {

class FirstGenerationBot final : public GameLogic::AI::FirstGenerationBot {
public:
    FirstGenerationBot(GameLogic::Player::IZelkPlayerPtr player,
                       const GameLogic::Agents::IGameManagerMediator& gameManagerMediator)
        : GameLogic::AI::FirstGenerationBot(std::move(player), gameManagerMediator) {}

protected:
    int32_t GetRandomIntBetween(int32_t min, int32_t max) override { return DrawBetween(min, max); }
    bool Chance(int32_t percent) override { return DrawChance(percent); }
};

} // namespace ClientGame::Players
