/*
 * Answers the base bot's questions about tuning, people and seat order from the participants and
 * tuning stored at construction. The base part is built before those two members, so its
 * constructor must not depend on these overrides.
 */
#include "client/players/ThirdGenerationBot.hpp"

#include "client/ai/BotSupport.hpp"

namespace ClientGame::Players {

using namespace GameLogic::AI;

ThirdGenerationBot::ThirdGenerationBot(
    GameLogic::Player::IZelkPlayerPtr player,
    const GameLogic::Agents::IGameManagerMediator& gameManagerMediator,
    GameLogic::Announcement::IGameAnnouncement& gameAnnouncement,
    std::vector<Participant> participants, std::shared_ptr<ThirdGenBotDecisionData> tuning)
    : GameLogic::AI::ThirdGenerationBot(std::move(player), gameManagerMediator, gameAnnouncement,
                                        BotDifficulty::Normal),
      _participants(std::move(participants)), _tuning(std::move(tuning)) {}

std::shared_ptr<ThirdGenBotDecisionData>
ThirdGenerationBot::SetBotDecisionDataBaseOnDifficulty(BotDifficulty) {
    // A supplied tuning is handed out as the same shared object on each call, whatever the
    // difficulty.
    if (_tuning) return _tuning;
    return std::make_shared<CustomThirdGenBotDecisionData>();
}

bool ThirdGenerationBot::IsTargetARealUser(int32_t playerIndex) const {
    // A seat nobody is listed at is played by the device: a bot.
    for (const auto& participant : _participants)
        if (participant.Index == playerIndex) return !participant.Bot;
    return false;
}

bool ThirdGenerationBot::IsTheOnlyPlayerLeftARealUser() const {
    if (_gameManagerMediator.GetInGamePlayersIndexes().size() != 2) return false;
    for (const auto& participant : _participants)
        if (!participant.Bot) return true;
    return false;
}

bool ThirdGenerationBot::IsBotSeat(int32_t seat) const {
    // The bounds test keeps the index below valid; a seat outside the list counts as a bot.
    if (seat < 0 || seat >= static_cast<int32_t>(_participants.size())) return true;
    return _participants[seat].Bot;
}

std::vector<int32_t>
ThirdGenerationBot::OrderPlayersBasedOnBotsWithChance(std::vector<int32_t> playerIndexes,
                                                      int32_t chanceInPercent, bool& reordered) {
    // A chance of 30 sorts 70 times in a hundred; 100 leaves the order as it came, though a number
    // is still drawn.
    reordered = Chance(100 - chanceInPercent);
    if (reordered)
        StableSortSeats(playerIndexes,
                        [this](int32_t a, int32_t b) { return IsBotSeat(a) && !IsBotSeat(b); });
    return playerIndexes;
}

} // namespace ClientGame::Players
