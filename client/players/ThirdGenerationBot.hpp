/*
 * Fills in the hooks the base bot leaves abstract, while the rules of play stay in the base.
 * Random draws are answered inline; questions about people and seat order go to the stored
 * participants, and tuning comes from an optional object.
 */
#pragma once
// The third-generation bot as the client runs it: chances and pauses from the program's
// generator, real people told apart by the match's participants, the client's tuning unless
// another is given.

#include "client/ai/ThirdGenerationBot.hpp"
#include "client/players/GlobalDraws.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace ClientGame::Players {

// The client's tuning: real people are judged like bots.
class CustomThirdGenBotDecisionData final : public GameLogic::AI::ThirdGenBotDecisionData {
public:
    // Given to OrderPlayersBasedOnBotsWithChance, 100 becomes Chance(0), which never passes, so
    // the seats would keep their order.
    int32_t IncludeRealPayerInTargetsPercent() const override { return 100; }
    // As a percentage for Chance, 12 passes when the draw from 0 to 99 is 0 to 11.
    int32_t ChanceForPickingRandomMainAction() const override { return 12; }
    int32_t ChanceForBluffingCounterAction() const override { return 12; }
    int32_t ChanceForRandomChallenging() const override { return 6; }
    int32_t ChanceFactorForBluffingCounterActWithOneCard() const override { return 2; }
};

class ThirdGenerationBot final : public GameLogic::AI::ThirdGenerationBot {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    // The participants are taken by value, so later changes to the caller's list do not reach the
    // bot. The mediator and the announcement are taken by reference and must outlive it.
    ThirdGenerationBot(GameLogic::Player::IZelkPlayerPtr player,
                       const GameLogic::Agents::IGameManagerMediator& gameManagerMediator,
                       GameLogic::Announcement::IGameAnnouncement& gameAnnouncement,
                       std::vector<Participant> participants,
                       std::shared_ptr<GameLogic::AI::ThirdGenBotDecisionData> tuning = nullptr);

protected:
    // Sets reordered on each call: true when the bots-first sort was applied, false when the seats
    // come back untouched.
    std::vector<int32_t> OrderPlayersBasedOnBotsWithChance(std::vector<int32_t> playerIndexes,
                                                           int32_t chanceInPercent,
                                                           bool& reordered) override;
    std::shared_ptr<GameLogic::AI::ThirdGenBotDecisionData>
    SetBotDecisionDataBaseOnDifficulty(GameLogic::AI::BotDifficulty difficulty) override;
    int32_t GetRandomBetween(int32_t min, int32_t max) override { return DrawBetween(min, max); }
    float GetRandomBetween(float min, float max) override { return DrawBetween(min, max); }
    bool Chance(int32_t percent) override { return DrawChance(percent); }
    bool IsTargetARealUser(int32_t playerIndex) const override;
    bool IsTheOnlyPlayerLeftARealUser() const override;
    bool IsBotSeat(int32_t seat) const override;

private:
    std::vector<Participant> _participants;
    // Null selects CustomThirdGenBotDecisionData; otherwise the object is shared with whoever
    // passed it in.
    std::shared_ptr<GameLogic::AI::ThirdGenBotDecisionData> _tuning;
};

} // namespace ClientGame::Players
