#pragma once
// The second-generation bot as the client runs it: its chances and pauses drawn from the
// program's generator.

#include "client/ai/SecondGenerationBot.hpp"
#include "client/players/GlobalDraws.hpp"

namespace ClientGame::Players {

class SecondGenerationBot final : public GameLogic::AI::SecondGenerationBot {
public:
    SecondGenerationBot(GameLogic::Player::IZelkPlayerPtr player,
                        const GameLogic::Agents::IGameManagerMediator& gameManagerMediator,
                        GameLogic::Announcement::IGameAnnouncement& gameAnnouncement)
        : GameLogic::AI::SecondGenerationBot(std::move(player), gameManagerMediator,
                                             gameAnnouncement) {}

protected:
    int32_t GetRandomBetween(int32_t min, int32_t max) override { return DrawBetween(min, max); }
    float GetRandomBetween(float min, float max) override { return DrawBetween(min, max); }
    bool Chance(int32_t percent) override { return DrawChance(percent); }
};

} // namespace ClientGame::Players
