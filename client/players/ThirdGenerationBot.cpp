#include "client/players/ThirdGenerationBot.hpp"

#include <algorithm>

#include "client/players/BotSupport.hpp"
#include "platform/async/Random.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::AI::ThirdGenBot {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::AI::BotSupport;
using GameLogic::Player::PlayerExtension;

ThirdGenerationBot::ThirdGenerationBot(Player::IZelkPlayerPtr player,
                                       const Agents::IGameManagerMediator& gameManagerMediator,
                                       Announcement::IGameAnnouncement& gameAnnouncement,
                                       BotDifficulty botDifficulty)
    : _player(std::move(player)), _gameManagerMediator(gameManagerMediator),
      _botDifficulty(botDifficulty) {
    for (int32_t seat : Opponents(_gameManagerMediator, _player->GetIndex()))
        _opponentHistoryHandlers.emplace(seat, std::make_unique<OpponentHistoryHandler>(
                                                   seat, gameManagerMediator, gameAnnouncement));
}

const ThirdGenBotDecisionData& ThirdGenerationBot::DecisionData() {
    if (!_botDecisionData) _botDecisionData = SetBotDecisionDataBaseOnDifficulty(_botDifficulty);
    return *_botDecisionData;
}

bool ThirdGenerationBot::IsAnyTargetForAssassinating() const {
    for (const auto& [seat, history] : _opponentHistoryHandlers)
        if (history->IsGoodToAssassinate()) return true;
    return false;
}

bool ThirdGenerationBot::IsAnyTargetForStealing() const {
    for (const auto& [seat, history] : _opponentHistoryHandlers)
        if (history->IsGoodToSteal()) return true;
    return false;
}

bool ThirdGenerationBot::AreAllDukesCardBurned() const {
    return CountOf(_gameManagerMediator.BurnedCards(), CardType::Duke) == CardsCountPerType;
}

// ---- main action ----

MainActionType
ThirdGenerationBot::IsThereAKillingActionAvailable(const std::vector<MainActionType>& available) {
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
ThirdGenerationBot::GetBestTakingCoinAction(const std::vector<MainActionType>& available) const {
    if (Contains(available, MainActionType::Tax) && Holds(*_player, CardType::Duke))
        return MainActionType::Tax;
    if (Contains(available, MainActionType::Steal) && IsAnyTargetForStealing() &&
        Holds(*_player, CardType::Captain))
        return MainActionType::Steal;
    if (Contains(available, MainActionType::ForeignAid) && AreAllDukesCardBurned())
        return MainActionType::ForeignAid;
    return MainActionType::None;
}

MainActionType
ThirdGenerationBot::GetOneOfCommonActionTypes(const std::vector<MainActionType>& available) {
    const auto& cards = _player->Cards();
    if ((cards.size() == 1 && cards[0].Type == CardType::Contessa) ||
        !Contains(available, MainActionType::Exchange))
        return AreAllDukesCardBurned() ? MainActionType::ForeignAid : MainActionType::Income;
    if (!Holds(*_player, CardType::Ambassador)) return MainActionType::Income;
    return Chance(50) ? MainActionType::Exchange : MainActionType::Income;
}

MainActions::MainActionPtr ThirdGenerationBot::GetMainAction(MainActionType type) {
    return BuildMainAction(*_player, type, [this](MainActionType t) {
        if (t == MainActionType::Zelk) return GetBestTargetForZelk();
        if (t == MainActionType::Steal) return GetBestTargetForStealing();
        return GetBestTargetForKilling();
    });
}

int32_t ThirdGenerationBot::ChooseTarget(HistoryKey historyKey) {
    auto candidates = Opponents(_gameManagerMediator, _player->GetIndex());
    if (candidates.empty()) throw InvalidOperation("There is no seat to aim at.");
    // A uniformly random order first, so that ties are broken at random.
    for (int32_t i = static_cast<int32_t>(candidates.size()) - 1; i > 0; --i)
        std::swap(candidates[i], candidates[GetRandomBetween(0, i + 1)]);
    bool botsFirst = false;
    candidates = OrderPlayersBasedOnBotsWithChance(
        std::move(candidates), DecisionData().IncludeRealPayerInTargetsPercent(), botsFirst);
    auto good = [&](int32_t seat) {
        auto it = _opponentHistoryHandlers.find(seat);
        if (it == _opponentHistoryHandlers.end()) return true; // no claim known
        return historyKey == HistoryKey::Assassinate ? it->second->IsGoodToAssassinate()
                                                     : it->second->IsGoodToSteal();
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](int32_t a, int32_t b) {
        if (botsFirst && IsBotSeat(a) != IsBotSeat(b)) return IsBotSeat(a);
        const auto& pa = _gameManagerMediator.Players()[static_cast<size_t>(a)];
        const auto& pb = _gameManagerMediator.Players()[static_cast<size_t>(b)];
        if (pa->Cards().size() != pb->Cards().size())
            return pa->Cards().size() > pb->Cards().size();
        if (pa->Coins() != pb->Coins()) return pa->Coins() > pb->Coins();
        if (historyKey != HistoryKey::None && good(a) != good(b)) return good(a);
        return false;
    });
    return candidates.front();
}

int32_t ThirdGenerationBot::GetBestTargetForZelk() { return ChooseTarget(HistoryKey::None); }
int32_t ThirdGenerationBot::GetBestTargetForKilling() {
    return ChooseTarget(HistoryKey::Assassinate);
}
int32_t ThirdGenerationBot::GetBestTargetForStealing() { return ChooseTarget(HistoryKey::Steal); }

Task<MainActions::MainActionPtr>
ThirdGenerationBot::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    const auto& tuning = DecisionData();
    auto drawnType = available[GetRandomBetween(0, static_cast<int32_t>(available.size()))];
    auto drawn = GetMainAction(drawnType);
    int32_t percent = tuning.ChanceForPickingRandomMainAction();
    if (auto* claim = dynamic_cast<const ICardAction*>(drawn.get())) {
        int32_t burned = CountOf(_gameManagerMediator.BurnedCards(), claim->CardType());
        int32_t own = CountOf(_player->Cards(), claim->CardType());
        if (burned == CardsCountPerType ||
            (drawnType == MainActionType::Steal && !IsAnyTargetForStealing()))
            percent = 0;
        else
            percent =
                tuning.ChanceForPickingRandomMainAction() + 3 * (CardsCountPerType - burned - own);
    }
    if (tuning.IncludeRealPayerInTargetsPercent() <= 0 && IsTheOnlyPlayerLeftARealUser() &&
        Contains(available, MainActionType::Income))
        co_return GetMainAction(GetOneOfCommonActionTypes(available));
    if (Chance(percent)) co_return GetMainAction(drawnType);
    auto type = IsThereAKillingActionAvailable(available);
    if (type == MainActionType::None) type = GetBestTakingCoinAction(available);
    if (type == MainActionType::None) type = GetOneOfCommonActionTypes(available);
    co_return GetMainAction(type);
}

// ---- blocking ----

CounterActions::CounterActionPtr
ThirdGenerationBot::GetBetterBluffCounterActionForStealing() const {
    auto burned = _gameManagerMediator.BurnedCards();
    if (CountOf(burned, CardType::Captain) < CountOf(burned, CardType::Ambassador))
        return PlayerExtension::BlockStealingByCaptain(*_player);
    return PlayerExtension::BlockStealingByAmbassador(*_player);
}

int32_t ThirdGenerationBot::GetARandomTargetForAnarchy() {
    auto targets = _gameManagerMediator.GetCounterActionEligibleTargetsIndexes();
    targets.push_back(-1);
    return targets[GetRandomBetween(0, static_cast<int32_t>(targets.size()))];
}

CounterActions::CounterActionPtr ThirdGenerationBot::Block(CounterActionType kind, bool honest) {
    const auto& self = *_player;
    switch (kind) {
    case CounterActionType::BlockForeignAid:
        return PlayerExtension::BlockForeignAid(self);
    case CounterActionType::BlockStealing:
        if (!honest) return GetBetterBluffCounterActionForStealing();
        return Holds(self, CardType::Captain)
                   ? CounterActions::CounterActionPtr(PlayerExtension::BlockStealingByCaptain(self))
                   : PlayerExtension::BlockStealingByAmbassador(self);
    case CounterActionType::BlockAssassination:
        return PlayerExtension::BlockAssassinate(self);
    case CounterActionType::BlockAnarchizing:
        return PlayerExtension::BlockAnarchizing(self, GetARandomTargetForAnarchy());
    case CounterActionType::None:
        break;
    }
    throw ArgumentOutOfRange("availableAction", std::to_string(static_cast<int32_t>(kind)));
}

CounterActions::CounterActionPtr
ThirdGenerationBot::DecideCounterAction(const MainActions::MainAction& mainAction,
                                        CounterActionType availableAction) {
    const auto& tuning = DecisionData();
    if (IsTargetARealUser(mainAction.PlayerIndex()) &&
        Chance(100 - tuning.IncludeRealPayerInTargetsPercent()))
        return PlayerExtension::None(*_player);
    for (const auto& card : _player->Cards()) {
        auto kinds = card.GetCounterActionTypes();
        if (Contains(kinds, CounterActionType::None)) continue;
        if (Contains(kinds, availableAction)) return Block(availableAction, true);
    }
    auto counterTypes = Utils::LogicalExtension::GetCounterCardTypes(mainAction);
    int32_t seen = 0;
    for (const auto& card : _gameManagerMediator.BurnedCards())
        if (Contains(counterTypes, card.Type)) ++seen;
    int32_t unseen = CardsCountPerType * static_cast<int32_t>(counterTypes.size()) - seen;
    int32_t percent = unseen <= 0 ? 0 : tuning.ChanceForBluffingCounterAction() + 2 * unseen;
    if (_player->Cards().size() == 1)
        percent *= tuning.ChanceFactorForBluffingCounterActWithOneCard();
    if (Chance(percent)) return Block(availableAction, false);
    return PlayerExtension::None(*_player);
}

Task<CounterActions::CounterActionPtr>
ThirdGenerationBot::PickACounterAction(MainActions::MainActionPtr mainAction,
                                       CounterActionType availableAction, CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    if (!mainAction) throw ArgumentOutOfRange("mainAction");
    co_return DecideCounterAction(*mainAction, availableAction);
}

// ---- challenging ----

bool ThirdGenerationBot::DecideChallenge(const ICardAction& action) {
    const auto& tuning = DecisionData();
    if (IsTargetARealUser(action.PlayerIndex()) &&
        Chance(100 - tuning.IncludeRealPayerInTargetsPercent()))
        return false;
    if (Chance(tuning.ChanceForRandomChallenging())) return true;
    float inSight =
        static_cast<float>(CountOf(_gameManagerMediator.BurnedCards(), action.CardType()) +
                           CountOf(_player->Cards(), action.CardType())) /
        3.0f;
    if (inSight > 0.9f) return true;
    if (_player->Cards().size() == 1) {
        auto* assassinate = dynamic_cast<const MainActions::Assassinate*>(&action);
        return assassinate && assassinate->TargetPlayer() == _player->GetIndex();
    }
    return _player->Cards().size() == 2 && inSight > 0.5f;
}

Task<ChallengePtr> ThirdGenerationBot::DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                         CtsPtr ct) {
    bool cancelled = false;
    try {
        co_await Think(GetRandomBetween(2.0f, 8.0f), ct);
    } catch (const Platform::Async::OperationCanceledException&) {
        cancelled = true;
    }
    if (cancelled) co_return std::make_shared<Challenge>(_player->GetIndex(), false);
    if (!action) throw ArgumentOutOfRange("action");
    co_return std::make_shared<Challenge>(_player->GetIndex(), DecideChallenge(*action));
}

Task<std::shared_ptr<ICounterAct>>
ThirdGenerationBot::PickACounterAct(MainActions::MainActionPtr mainAction,
                                    CounterActionType availableCounterAction, CtsPtr ct) {
    auto counter = co_await PickACounterAction(mainAction, availableCounterAction, ct);
    auto claim = std::dynamic_pointer_cast<ICardAction>(mainAction);
    if (counter->CounterActionType() == CounterActionType::None && claim)
        co_return co_await DecideToChallenge(claim, ct);
    co_return counter;
}

// ---- cards ----

Task<std::vector<Card>>
ThirdGenerationBot::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    co_return DrawKeptCards(_player->Cards(), additionalCards,
                            [this](int32_t size) { return GetRandomBetween(0, size); });
}

Task<Card> ThirdGenerationBot::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                      CtsPtr ct) {
    co_await Think(GetRandomBetween(2.0f, 5.0f), ct);
    const auto& cards = _player->Cards();
    if (cards.empty()) throw InvalidOperation("The seat holds no card to lose.");
    if (cards.size() == 1) co_return cards.front();
    co_return Chance(50) ? cards.front() : cards.back();
}

} // namespace GameLogic::AI::ThirdGenBot

namespace ClientGame::Players {

using namespace GameLogic::AI::ThirdGenBot;
using Platform::Async::Random;

ThirdGenerationBot::ThirdGenerationBot(
    GameLogic::Player::IZelkPlayerPtr player,
    const GameLogic::Agents::IGameManagerMediator& gameManagerMediator,
    GameLogic::Announcement::IGameAnnouncement& gameAnnouncement,
    std::vector<Participant> participants, std::shared_ptr<ThirdGenBotDecisionData> tuning)
    : GameLogic::AI::ThirdGenBot::ThirdGenerationBot(std::move(player), gameManagerMediator,
                                                     gameAnnouncement, BotDifficulty::Normal),
      _participants(std::move(participants)), _tuning(std::move(tuning)) {}

std::shared_ptr<ThirdGenBotDecisionData>
ThirdGenerationBot::SetBotDecisionDataBaseOnDifficulty(BotDifficulty) {
    if (_tuning) return _tuning;
    return std::make_shared<CustomThirdGenBotDecisionData>();
}

int32_t ThirdGenerationBot::GetRandomBetween(int32_t min, int32_t max) {
    return Random::Global().Range(min, max);
}
float ThirdGenerationBot::GetRandomBetween(float min, float max) {
    return Random::Global().Range(min, max);
}
bool ThirdGenerationBot::Chance(int32_t percent) {
    return Random::Global().Range(0, 100) < percent;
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
    if (seat < 0 || seat >= static_cast<int32_t>(_participants.size())) return true;
    return _participants[seat].Bot;
}

std::vector<int32_t>
ThirdGenerationBot::OrderPlayersBasedOnBotsWithChance(std::vector<int32_t> playerIndexes,
                                                      int32_t chanceInPercent, bool& reordered) {
    reordered = Chance(100 - chanceInPercent);
    if (reordered)
        std::stable_sort(playerIndexes.begin(), playerIndexes.end(),
                         [this](int32_t a, int32_t b) { return IsBotSeat(a) && !IsBotSeat(b); });
    return playerIndexes;
}

} // namespace ClientGame::Players
