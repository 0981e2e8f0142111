#include "client/players/SecondGenerationBot.hpp"

#include <algorithm>

#include "client/players/BotSupport.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::AI {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::AI::BotSupport;
using GameLogic::Player::PlayerExtension;

SecondGenerationBot::SecondGenerationBot(Player::IZelkPlayerPtr player,
                                         const Agents::IGameManagerMediator& gameManagerMediator,
                                         Announcement::IGameAnnouncement& gameAnnouncement)
    : _player(std::move(player)), _gameManagerMediator(gameManagerMediator),
      // Its own generator, started from the program's: seeded runs stay repeatable.
      _rand(static_cast<uint64_t>(Platform::Async::Random::Global().Range(0, 0x7FFFFFFF))) {
    for (int32_t seat : Opponents(_gameManagerMediator, _player->GetIndex()))
        _opponentHistoryHandlers.emplace(seat, std::make_unique<OpponentHistoryHandler>(
                                                   seat, gameManagerMediator, gameAnnouncement));
}

bool SecondGenerationBot::IsAnyTargetForAssassinating() const {
    for (const auto& [seat, history] : _opponentHistoryHandlers)
        if (history->IsGoodToAssassinate()) return true;
    return false;
}

bool SecondGenerationBot::IsAnyTargetForStealing() const {
    for (const auto& [seat, history] : _opponentHistoryHandlers)
        if (history->IsGoodToSteal()) return true;
    return false;
}

bool SecondGenerationBot::AreAllDukesCardBurned() const {
    return CountOf(_gameManagerMediator.BurnedCards(), CardType::Duke) == CardsCountPerType;
}

std::vector<int32_t> SecondGenerationBot::SortedCandidates() const {
    auto candidates = Opponents(_gameManagerMediator, _player->GetIndex());
    if (candidates.empty()) throw InvalidOperation("There is no seat to aim at.");
    std::stable_sort(candidates.begin(), candidates.end(), [this](int32_t a, int32_t b) {
        const auto& pa = _gameManagerMediator.Players()[static_cast<size_t>(a)];
        const auto& pb = _gameManagerMediator.Players()[static_cast<size_t>(b)];
        if (pa->Cards().size() != pb->Cards().size())
            return pa->Cards().size() > pb->Cards().size();
        return pa->Coins() < pb->Coins();
    });
    return candidates;
}

int32_t SecondGenerationBot::RandomCandidate(const std::vector<int32_t>& candidates) {
    return candidates[GetRandomBetween(0, static_cast<int32_t>(candidates.size()))];
}

int32_t SecondGenerationBot::GetBestTargetForZelk() {
    auto candidates = Opponents(_gameManagerMediator, _player->GetIndex());
    if (candidates.empty()) throw InvalidOperation("There is no seat to aim at.");
    return RandomCandidate(candidates);
}

int32_t SecondGenerationBot::GetBestTargetForKilling() {
    auto candidates = SortedCandidates();
    for (int32_t seat : candidates) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it == _opponentHistoryHandlers.end() || it->second->IsGoodToAssassinate()) return seat;
    }
    return RandomCandidate(candidates);
}

int32_t SecondGenerationBot::GetBestTargetForStealing() {
    auto candidates = SortedCandidates();
    for (int32_t seat : candidates) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it != _opponentHistoryHandlers.end() && it->second->IsGoodToSteal()) return seat;
    }
    return RandomCandidate(candidates);
}

MainActions::MainActionPtr SecondGenerationBot::GetMainAction(MainActionType type) {
    return BuildMainAction(*_player, type, [this](MainActionType t) {
        if (t == MainActionType::Zelk) return GetBestTargetForZelk();
        if (t == MainActionType::Steal) return GetBestTargetForStealing();
        return GetBestTargetForKilling();
    });
}

MainActionType
SecondGenerationBot::IsThereActionToKill(const std::vector<MainActionType>& available) {
    bool roll = Chance(50);
    if (roll && Contains(available, MainActionType::Anarchize) && IsAnyTargetForAssassinating())
        return MainActionType::Anarchize;
    if (Contains(available, MainActionType::Zelk)) return MainActionType::Zelk;
    if (Contains(available, MainActionType::Assassinate) && IsAnyTargetForAssassinating() &&
        Holds(*_player, CardType::Assassin))
        return MainActionType::Assassinate;
    return MainActionType::None;
}

MainActionType
SecondGenerationBot::IsThereActionToTakeCoin(const std::vector<MainActionType>& available) const {
    if (Contains(available, MainActionType::Tax) && Holds(*_player, CardType::Duke))
        return MainActionType::Tax;
    if (Contains(available, MainActionType::Steal) && IsAnyTargetForStealing() &&
        Holds(*_player, CardType::Captain))
        return MainActionType::Steal;
    if (Contains(available, MainActionType::ForeignAid) && AreAllDukesCardBurned())
        return MainActionType::ForeignAid;
    return MainActionType::None;
}

MainActionType SecondGenerationBot::HandleOtherStats(const std::vector<MainActionType>& available) {
    const auto& cards = _player->Cards();
    if ((cards.size() == 1 && cards[0].Type == CardType::Contessa) ||
        !Contains(available, MainActionType::Exchange))
        return AreAllDukesCardBurned() ? MainActionType::ForeignAid : MainActionType::Income;
    if (!Holds(*_player, CardType::Ambassador)) return MainActionType::Income;
    return Chance(50) ? MainActionType::Exchange : MainActionType::Income;
}

Task<MainActions::MainActionPtr>
SecondGenerationBot::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    auto drawnType = available[GetRandomBetween(0, static_cast<int32_t>(available.size()))];
    auto drawn = GetMainAction(drawnType);
    int32_t percent = MistakenlyChanceForPickingMainAction;
    if (auto* claim = dynamic_cast<const ICardAction*>(drawn.get())) {
        int32_t burned = CountOf(_gameManagerMediator.BurnedCards(), claim->CardType());
        int32_t own = CountOf(_player->Cards(), claim->CardType());
        if (burned == CardsCountPerType ||
            (drawnType == MainActionType::Steal && !IsAnyTargetForStealing()))
            percent = 0;
        else
            percent = MistakenlyChanceForPickingMainAction + 3 * (CardsCountPerType - burned - own);
    }
    if (Chance(percent)) co_return GetMainAction(drawnType);
    auto type = IsThereActionToKill(available);
    if (type == MainActionType::None) type = IsThereActionToTakeCoin(available);
    if (type == MainActionType::None) type = HandleOtherStats(available);
    co_return GetMainAction(type);
}

int32_t SecondGenerationBot::GetARandomTargetForAnarchy() {
    auto targets = _gameManagerMediator.GetCounterActionEligibleTargetsIndexes();
    targets.push_back(-1);
    return targets[_rand.Range(0, static_cast<int32_t>(targets.size()))];
}

CounterActions::CounterActionPtr SecondGenerationBot::Block(CounterActionType kind, bool honest) {
    const auto& self = *_player;
    switch (kind) {
    case CounterActionType::BlockForeignAid:
        return PlayerExtension::BlockForeignAid(self);
    case CounterActionType::BlockStealing: {
        if (honest)
            return Holds(self, CardType::Captain)
                       ? CounterActions::CounterActionPtr(
                             PlayerExtension::BlockStealingByCaptain(self))
                       : PlayerExtension::BlockStealingByAmbassador(self);
        auto burned = _gameManagerMediator.BurnedCards();
        if (CountOf(burned, CardType::Captain) < CountOf(burned, CardType::Ambassador))
            return PlayerExtension::BlockStealingByCaptain(self);
        return PlayerExtension::BlockStealingByAmbassador(self);
    }
    case CounterActionType::BlockAssassination:
        return PlayerExtension::BlockAssassinate(self);
    case CounterActionType::BlockAnarchizing:
        return PlayerExtension::BlockAnarchizing(self, GetARandomTargetForAnarchy());
    case CounterActionType::None:
        break;
    }
    throw ArgumentOutOfRange("availableAction", std::to_string(static_cast<int32_t>(kind)));
}

Task<CounterActions::CounterActionPtr>
SecondGenerationBot::PickACounterAction(MainActions::MainActionPtr mainAction,
                                        CounterActionType availableAction, CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    if (!mainAction) throw ArgumentOutOfRange("mainAction");
    for (const auto& card : _player->Cards()) {
        auto kinds = card.GetCounterActionTypes();
        if (Contains(kinds, CounterActionType::None)) continue;
        if (Contains(kinds, availableAction)) co_return Block(availableAction, true);
    }
    auto counterTypes = Utils::LogicalExtension::GetCounterCardTypes(*mainAction);
    int32_t seen = 0;
    for (const auto& card : _gameManagerMediator.BurnedCards())
        if (Contains(counterTypes, card.Type)) ++seen;
    int32_t unseen = CardsCountPerType * static_cast<int32_t>(counterTypes.size()) - seen;
    int32_t percent = unseen <= 0 ? 0 : MistakenlyChanceForPickingCounter + 2 * unseen;
    if (_player->Cards().size() == 1) percent *= MistakenlyChanceFactorForCounterActWithOneCard;
    if (Chance(percent)) co_return Block(availableAction, false);
    co_return PlayerExtension::None(*_player);
}

Task<ChallengePtr> SecondGenerationBot::DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                          CtsPtr ct) {
    bool cancelled = false;
    try {
        co_await Think(GetRandomBetween(2.0f, 8.0f), ct);
    } catch (const Platform::Async::OperationCanceledException&) {
        cancelled = true;
    }
    const int32_t self = _player->GetIndex();
    if (cancelled) co_return std::make_shared<Challenge>(self, false);
    if (!action) throw ArgumentOutOfRange("action");
    if (Chance(MistakenlyChanceForChallenging)) co_return std::make_shared<Challenge>(self, true);
    float inSight =
        static_cast<float>(CountOf(_gameManagerMediator.BurnedCards(), action->CardType()) +
                           CountOf(_player->Cards(), action->CardType())) /
        3.0f;
    bool challenged = false;
    if (inSight > 0.9f) {
        challenged = true;
    } else if (_player->Cards().size() == 1) {
        auto* assassinate = dynamic_cast<const MainActions::Assassinate*>(action.get());
        challenged = assassinate && assassinate->TargetPlayer() == self;
    } else {
        challenged = _player->Cards().size() == 2 && inSight > 0.5f;
    }
    co_return std::make_shared<Challenge>(self, challenged);
}

Task<std::shared_ptr<ICounterAct>>
SecondGenerationBot::PickACounterAct(MainActions::MainActionPtr mainAction,
                                     CounterActionType availableCounterAction, CtsPtr ct) {
    auto counter = co_await PickACounterAction(mainAction, availableCounterAction, ct);
    auto claim = std::dynamic_pointer_cast<ICardAction>(mainAction);
    if (counter->CounterActionType() == CounterActionType::None && claim)
        co_return co_await DecideToChallenge(claim, ct);
    co_return counter;
}

Task<std::vector<Card>>
SecondGenerationBot::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards,
                                                      CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_return DrawKeptCards(_player->Cards(), additionalCards,
                            [this](int32_t size) { return GetRandomBetween(0, size); });
}

Task<Card> SecondGenerationBot::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                       CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    const auto& cards = _player->Cards();
    if (cards.empty()) throw InvalidOperation("The seat holds no card to lose.");
    if (cards.size() == 1) co_return cards.front();
    co_return Chance(50) ? cards.front() : cards.back();
}

} // namespace GameLogic::AI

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
