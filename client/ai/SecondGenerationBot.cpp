/*
 * Plays a seat by pausing, then deciding from the table, its own cards and the opponents'
 * histories. A main action starts from a random draw that may stand by chance; otherwise killing
 * is tried first, then taking coins, then the common actions. Blocking, challenging, exchanging
 * and losing a card go to shared helpers, which get their dice as callbacks. Apart from the
 * Anarchist's target, those dice are virtual functions, so a derived class supplies them.
 */
#include "client/ai/SecondGenerationBot.hpp"

#include <algorithm>

#include "client/ai/BotSupport.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace GameLogic::AI {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;

// The parameter has been moved from by the time the histories are built, so they read the seat
// from _player; this relies on _player being declared before them.
SecondGenerationBot::SecondGenerationBot(Player::IZelkPlayerPtr player,
                                         const Agents::IGameManagerMediator& gameManagerMediator,
                                         Announcement::IGameAnnouncement& gameAnnouncement)
    : _player(std::move(player)), _gameManagerMediator(gameManagerMediator),
      _opponentHistoryHandlers(gameManagerMediator, _player->GetIndex(), gameAnnouncement),
      // Its own generator, started from the program's: seeded runs stay repeatable.
      _rand(static_cast<uint64_t>(Platform::Async::Random::Global().Range(0, 0x7FFFFFFF))) {}

std::vector<int32_t> SecondGenerationBot::SortedCandidates() const {
    auto candidates = Candidates(_gameManagerMediator, _player->GetIndex());
    SortByMostCardsThenFewestCoins(candidates, _gameManagerMediator);
    return candidates;
}

// The list must not be empty, and the draw's upper bound must be exclusive: for three candidates
// the valid indexes are 0 to 2.
int32_t SecondGenerationBot::RandomCandidate(const std::vector<int32_t>& candidates) {
    return candidates[GetRandomBetween(0, static_cast<int32_t>(candidates.size()))];
}

int32_t SecondGenerationBot::GetBestTargetForZelk() {
    return RandomCandidate(Candidates(_gameManagerMediator, _player->GetIndex()));
}

// Takes the first seat in sorted order with no Contessa claim; a seat without a history passes
// too. If none passes, any candidate may be drawn.
int32_t SecondGenerationBot::GetBestTargetForKilling() {
    auto candidates = SortedCandidates();
    for (int32_t seat : candidates) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it == _opponentHistoryHandlers.end() || it->second->IsGoodToAssassinate()) return seat;
    }
    return RandomCandidate(candidates);
}

// Stricter than killing about unknown seats: one without a history is skipped here. When no seat
// passes, the draw is over all candidates, including those just rejected.
int32_t SecondGenerationBot::GetBestTargetForStealing() {
    auto candidates = SortedCandidates();
    for (int32_t seat : candidates) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it != _opponentHistoryHandlers.end() && it->second->IsGoodToSteal()) return seat;
    }
    return RandomCandidate(candidates);
}

// Any type that asks for a target and is neither Zelk nor Steal gets the killing choice.
MainActions::MainActionPtr SecondGenerationBot::GetMainAction(MainActionType type) {
    return BuildMainAction(*_player, type, [this](MainActionType t) {
        if (t == MainActionType::Zelk) return GetBestTargetForZelk();
        if (t == MainActionType::Steal) return GetBestTargetForStealing();
        return GetBestTargetForKilling();
    });
}

MainActionType
SecondGenerationBot::IsThereActionToKill(const std::vector<MainActionType>& available) {
    return ChooseKillingAction(available, *_player, _opponentHistoryHandlers,
                               [this](int32_t percent) { return Chance(percent); });
}

MainActionType
SecondGenerationBot::IsThereActionToTakeCoin(const std::vector<MainActionType>& available) const {
    return ChooseTakingCoinAction(available, *_player, _opponentHistoryHandlers,
                                  _gameManagerMediator);
}

MainActionType SecondGenerationBot::HandleOtherStats(const std::vector<MainActionType>& available) {
    return ChooseCommonAction(available, *_player, _gameManagerMediator,
                              [this](int32_t percent) { return Chance(percent); });
}

// The offered list is taken by value because the coroutine uses it after suspending, when the
// caller's own may be gone.
Task<MainActions::MainActionPtr>
SecondGenerationBot::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    // Must come before the draw, which has no valid index in an empty list.
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    auto drawnType = available[GetRandomBetween(0, static_cast<int32_t>(available.size()))];
    // Built just to work out how likely the draw is to stand; what is returned is built again,
    // with any target chosen afresh.
    auto drawn = GetMainAction(drawnType);
    int32_t percent = DrawnActionPercent(*drawn, drawnType, MistakenlyChanceForPickingMainAction,
                                         *_player, _gameManagerMediator, _opponentHistoryHandlers);
    if (Chance(percent)) co_return GetMainAction(drawnType);
    // None means the step found nothing suitable, so the next is tried. The last step's answer is
    // used as it comes.
    auto type = IsThereActionToKill(available);
    if (type == MainActionType::None) type = IsThereActionToTakeCoin(available);
    if (type == MainActionType::None) type = HandleOtherStats(available);
    co_return GetMainAction(type);
}

Task<CounterActions::CounterActionPtr>
SecondGenerationBot::PickACounterAction(MainActions::MainActionPtr mainAction,
                                        CounterActionType availableAction, CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    if (!mainAction) throw Platform::Core::ArgumentOutOfRange("mainAction");
    co_return ChooseBlock(
        *_player, _gameManagerMediator, *mainAction, availableAction,
        MistakenlyChanceForPickingCounter, MistakenlyChanceFactorForCounterActWithOneCard,
        [this](int32_t percent) { return Chance(percent); },
        // The Anarchist is passed on with the bot's own generator.
        [this] {
            return RandomAnarchyTarget(_gameManagerMediator,
                                       [this](int32_t count) { return _rand.Range(0, count); });
        });
}

Task<ChallengePtr> SecondGenerationBot::DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                          CtsPtr ct) {
    bool open = co_await ThinkBeforeChallenge(GetRandomBetween(2.0f, 8.0f), ct);
    const int32_t self = _player->GetIndex();
    // A false answer from the wait gives no challenge before the action is looked at, so a null
    // action is an error only when the answer was true.
    if (!open) co_return Platform::Async::MakePooled<Challenge>(self, false);
    if (!action) throw Platform::Core::ArgumentOutOfRange("action");
    co_return Platform::Async::MakePooled<Challenge>(
        self, ChallengesByCardsInSight(*_player, _gameManagerMediator, *action,
                                       MistakenlyChanceForChallenging,
                                       [this](int32_t percent) { return Chance(percent); }));
}

Task<std::shared_ptr<ICounterAct>>
SecondGenerationBot::PickACounterAct(MainActions::MainActionPtr mainAction,
                                     CounterActionType availableCounterAction, CtsPtr ct) {
    // Not a coroutine itself: the helper's task is returned directly. It works through this bot,
    // which must outlive it.
    return BlockOrChallenge(*this, std::move(mainAction), availableCounterAction, std::move(ct));
}

Task<std::vector<Card>>
SecondGenerationBot::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards,
                                                      CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    co_return DrawKeptCards(_player->Cards(), additionalCards,
                            [this](int32_t size) { return GetRandomBetween(0, size); });
}

Task<Card> SecondGenerationBot::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                       CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    // The reason for the loss is ignored: the choice gets just the player and the dice.
    co_return CardToLose(*_player, [this](int32_t percent) { return Chance(percent); });
}

} // namespace GameLogic::AI
