/*
 * Plays a seat with odds taken from its difficulty's tuning, which also sets how readily it
 * involves real people. The decisions made here come after a pause, so they rest on the table as
 * it stands after the wait. A main action goes from a random draw to a possible sparing of the
 * last person, then to the roll on the draw, then to killing, coin and common actions in turn.
 * Targets come from ChooseTarget, which ranks the seats in a buffer the bot reuses. Blocks and
 * challenges first roll whether to leave a person alone.
 */
#include "client/ai/ThirdGenerationBot.hpp"

#include <algorithm>

#include "client/ai/BotSupport.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace GameLogic::AI {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;

// The seat is read from _player because the parameter has already been moved from, so _player must
// stay declared ahead of the histories. The tuning is not built here but on first need.
ThirdGenerationBot::ThirdGenerationBot(Player::IZelkPlayerPtr player,
                                       const Agents::IGameManagerMediator& gameManagerMediator,
                                       Announcement::IGameAnnouncement& gameAnnouncement,
                                       BotDifficulty botDifficulty)
    : _player(std::move(player)), _gameManagerMediator(gameManagerMediator),
      _opponentHistoryHandlers(gameManagerMediator, _player->GetIndex(), gameAnnouncement),
      _botDifficulty(botDifficulty) {}

// Made from the difficulty on the first call and reused after that; go through this rather than
// the member, which is empty until then.
const ThirdGenBotDecisionData& ThirdGenerationBot::DecisionData() {
    if (!_botDecisionData) _botDecisionData = SetBotDecisionDataBaseOnDifficulty(_botDifficulty);
    return *_botDecisionData;
}

// ---- main action ----

MainActionType
ThirdGenerationBot::IsThereAKillingActionAvailable(const std::vector<MainActionType>& available) {
    return ChooseKillingAction(available, *_player, _opponentHistoryHandlers,
                               [this](int32_t percent) { return Chance(percent); });
}

MainActionType
ThirdGenerationBot::GetBestTakingCoinAction(const std::vector<MainActionType>& available) const {
    return ChooseTakingCoinAction(available, *_player, _opponentHistoryHandlers,
                                  _gameManagerMediator);
}

MainActionType
ThirdGenerationBot::GetOneOfCommonActionTypes(const std::vector<MainActionType>& available) {
    return ChooseCommonAction(available, *_player, _gameManagerMediator,
                              [this](int32_t percent) { return Chance(percent); });
}

MainActions::MainActionPtr ThirdGenerationBot::GetMainAction(MainActionType type) {
    return BuildMainAction(*_player, type, [this](MainActionType t) {
        if (t == MainActionType::Zelk) return GetBestTargetForZelk();
        if (t == MainActionType::Steal) return GetBestTargetForStealing();
        return GetBestTargetForKilling();
    });
}

// Shuffles, orders, then sorts stably: the sort settles what its rules can tell apart, and the
// earlier order survives among equals. With no opponent left in the game it throws.
int32_t ThirdGenerationBot::ChooseTarget(HistoryKey historyKey) {
    // Written into storage the bot keeps: it chooses a target at most turns. The seats in the
    // game other than its own, in seat order.
    auto candidates = std::move(_candidates);
    candidates.clear();
    candidates.reserve(_gameManagerMediator.Players().size());
    for (const auto& seat : _gameManagerMediator.Players())
        if (!seat->IsFired() && seat->GetIndex() != _player->GetIndex())
            candidates.push_back(seat->GetIndex());
    // Without this, front() below would read an empty list.
    if (candidates.empty()) throw InvalidOperation("There is no seat to aim at.");
    // A uniformly random order first, so that ties are broken at random.
    for (int32_t i = static_cast<int32_t>(candidates.size()) - 1; i > 0; --i)
        std::swap(candidates[i], candidates[GetRandomBetween(0, i + 1)]);
    bool botsFirst = false;
    candidates = OrderPlayersBasedOnBotsWithChance(
        std::move(candidates), DecisionData().IncludeRealPayerInTargetsPercent(), botsFirst);
    // A seat without a history counts as good for either purpose. For None this is not asked, as
    // the comparison tests the key first.
    auto good = [&](int32_t seat) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it == _opponentHistoryHandlers.end()) return true; // no claim known
        return historyKey == HistoryKey::Assassinate ? it->second->IsGoodToAssassinate()
                                                     : it->second->IsGoodToSteal();
    };
    // The rules apply in order, each only on a tie in those before. Among bots, a seat with 2
    // cards and 5 coins comes first, then one with 2 cards and 3 coins, then one with 1 card and 9
    // coins. The claim history decides just between seats equal in both cards and coins.
    StableSortSeats(candidates, [&](int32_t a, int32_t b) {
        if (botsFirst && IsBotSeat(a) != IsBotSeat(b)) return IsBotSeat(a);
        // Seats double as positions in Players(), so that list must be kept in seat order.
        const auto& pa = _gameManagerMediator.Players()[static_cast<size_t>(a)];
        const auto& pb = _gameManagerMediator.Players()[static_cast<size_t>(b)];
        if (pa->Cards().size() != pb->Cards().size())
            return pa->Cards().size() > pb->Cards().size();
        if (pa->Coins() != pb->Coins()) return pa->Coins() > pb->Coins();
        if (historyKey != HistoryKey::None && good(a) != good(b)) return good(a);
        // Equals must compare false both ways, or the sort's ordering contract breaks and the
        // shuffled order of ties is lost.
        return false;
    });
    const int32_t target = candidates.front();
    _candidates = std::move(candidates);
    return target;
}

int32_t ThirdGenerationBot::GetBestTargetForZelk() { return ChooseTarget(HistoryKey::None); }
int32_t ThirdGenerationBot::GetBestTargetForKilling() {
    return ChooseTarget(HistoryKey::Assassinate);
}
int32_t ThirdGenerationBot::GetBestTargetForStealing() { return ChooseTarget(HistoryKey::Steal); }

Task<MainActions::MainActionPtr>
ThirdGenerationBot::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    const auto& tuning = DecisionData();
    auto drawnType = available[GetRandomBetween(0, static_cast<int32_t>(available.size()))];
    auto drawn = GetMainAction(drawnType);
    int32_t percent =
        DrawnActionPercent(*drawn, drawnType, tuning.ChanceForPickingRandomMainAction(), *_player,
                           _gameManagerMediator, _opponentHistoryHandlers);
    // The end game against a real person, when tuned to spare people: no attack.
    if (tuning.IncludeRealPayerInTargetsPercent() <= 0 && IsTheOnlyPlayerLeftARealUser() &&
        Contains(available, MainActionType::Income))
        co_return GetMainAction(GetOneOfCommonActionTypes(available));
    // Rolled after the sparing test above, so that a lucky draw cannot get past it.
    if (Chance(percent)) co_return GetMainAction(drawnType);
    // None from one step passes the choice to the next; the last one's answer is taken as it is.
    auto type = IsThereAKillingActionAvailable(available);
    if (type == MainActionType::None) type = GetBestTakingCoinAction(available);
    if (type == MainActionType::None) type = GetOneOfCommonActionTypes(available);
    co_return GetMainAction(type);
}

// ---- blocking ----

CounterActions::CounterActionPtr
ThirdGenerationBot::DecideCounterAction(const MainActions::MainAction& mainAction,
                                        CounterActionType availableAction) {
    const auto& tuning = DecisionData();
    // The roll is made for a real person's action alone. With the tuning at 30, passing outright
    // is rolled at 70 percent; at 100 it is rolled at 0, leaving the normal choice.
    if (IsTargetARealUser(mainAction.PlayerIndex()) &&
        Chance(100 - tuning.IncludeRealPayerInTargetsPercent()))
        return PlayerExtension::None(*_player);
    return ChooseBlock(
        *_player, _gameManagerMediator, mainAction, availableAction,
        tuning.ChanceForBluffingCounterAction(),
        tuning.ChanceFactorForBluffingCounterActWithOneCard(),
        [this](int32_t percent) { return Chance(percent); },
        [this] {
            return RandomAnarchyTarget(
                _gameManagerMediator, [this](int32_t count) { return GetRandomBetween(0, count); });
        });
}

Task<CounterActions::CounterActionPtr>
ThirdGenerationBot::PickACounterAction(MainActions::MainActionPtr mainAction,
                                       CounterActionType availableAction, CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    if (!mainAction) throw Platform::Core::ArgumentOutOfRange("mainAction");
    co_return DecideCounterAction(*mainAction, availableAction);
}

// ---- challenging ----

bool ThirdGenerationBot::DecideChallenge(const ICardAction& action) {
    const auto& tuning = DecisionData();
    // The same sparing roll as for blocks, made before the cards are weighed: at 30, a person's
    // claim is let through on a 70 percent roll.
    if (IsTargetARealUser(action.PlayerIndex()) &&
        Chance(100 - tuning.IncludeRealPayerInTargetsPercent()))
        return false;
    return ChallengesByCardsInSight(*_player, _gameManagerMediator, action,
                                    tuning.ChanceForRandomChallenging(),
                                    [this](int32_t percent) { return Chance(percent); });
}

Task<ChallengePtr> ThirdGenerationBot::DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                         CtsPtr ct) {
    bool open = co_await ThinkBeforeChallenge(GetRandomBetween(2.0f, 8.0f), ct);
    // Not open means no challenge, whatever the action, so neither the tuning nor the cards are
    // consulted.
    if (!open) co_return Platform::Async::MakePooled<Challenge>(_player->GetIndex(), false);
    if (!action) throw Platform::Core::ArgumentOutOfRange("action");
    co_return Platform::Async::MakePooled<Challenge>(_player->GetIndex(), DecideChallenge(*action));
}

Task<std::shared_ptr<ICounterAct>>
ThirdGenerationBot::PickACounterAct(MainActions::MainActionPtr mainAction,
                                    CounterActionType availableCounterAction, CtsPtr ct) {
    // Returns the helper's task without awaiting it; the bot is passed by reference and has to
    // live until the task ends.
    return BlockOrChallenge(*this, std::move(mainAction), availableCounterAction, std::move(ct));
}

// ---- cards ----

Task<std::vector<Card>>
ThirdGenerationBot::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    co_return DrawKeptCards(_player->Cards(), additionalCards,
                            [this](int32_t size) { return GetRandomBetween(0, size); });
}

Task<Card> ThirdGenerationBot::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                      CtsPtr ct) {
    auto pause = Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_await Platform::Async::Relay(pause);
    // The reason is left unnamed in the parameters, as it plays no part in the choice.
    co_return CardToLose(*_player, [this](int32_t percent) { return Chance(percent); });
}

} // namespace GameLogic::AI
