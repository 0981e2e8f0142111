#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Errors.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/datamodel/GamePhasesData.hpp"
#include "rules/datamodel/TurnRecords.hpp"

namespace GameLogic::DataModel {

using GameActions::CounterActionType;
using GameActions::MainActionType;

const char* ToString(CardType type) {
    switch (type) {
    case CardType::None:
        return "None";
    case CardType::Duke:
        return "Duke";
    case CardType::Assassin:
        return "Assassin";
    case CardType::Ambassador:
        return "Ambassador";
    case CardType::Captain:
        return "Captain";
    case CardType::Contessa:
        return "Contessa";
    }
    return "?";
}

const char* ToString(GamePhase phase) {
    switch (phase) {
    case GamePhase::StartGame:
        return "StartGame";
    case GamePhase::GettingMainAction:
        return "GettingMainAction";
    case GamePhase::CounterActingMainAction:
        return "CounterActingMainAction";
    case GamePhase::CalculateMainActionChallengingResult:
        return "CalculateMainActionChallengingResult";
    case GamePhase::GettingCounterAction:
        return "GettingCounterAction";
    case GamePhase::ChallengingCounterAction:
        return "ChallengingCounterAction";
    case GamePhase::CalculateCounterActionChallengingResult:
        return "CalculateCounterActionChallengingResult";
    case GamePhase::CalculateResult:
        return "CalculateResult";
    case GamePhase::EndTurn:
        return "EndTurn";
    case GamePhase::EndGame:
        return "EndGame";
    }
    return "?";
}

std::vector<CounterActionType> Card::GetCounterActionTypes() const {
    return CardExtension::GetCounterActionTypes(Type);
}

Card CardExtension::GetCard(CardType cardType, int32_t number) {
    if (cardType < CardType::Duke || cardType > CardType::Contessa)
        throw Platform::Core::ArgumentOutOfRange("cardType",
                                                 std::to_string(static_cast<int32_t>(cardType)));
    return Card(number, cardType);
}

MainActionType CardExtension::GetMainActionType(CardType cardType) {
    switch (cardType) {
    case CardType::Duke:
        return MainActionType::Tax;
    case CardType::Assassin:
        return MainActionType::Assassinate;
    case CardType::Ambassador:
        return MainActionType::Exchange;
    case CardType::Captain:
        return MainActionType::Steal;
    default:
        return MainActionType::None;
    }
}

std::vector<CounterActionType> CardExtension::GetCounterActionTypes(CardType cardType) {
    switch (cardType) {
    case CardType::Duke:
        return {CounterActionType::BlockForeignAid};
    case CardType::Ambassador:
    case CardType::Captain:
        return {CounterActionType::BlockStealing};
    case CardType::Contessa:
        return {CounterActionType::BlockAssassination, CounterActionType::BlockAnarchizing};
    default:
        return {CounterActionType::None};
    }
}

CardType CardExtension::GetCardType(MainActionType mainActionType) {
    switch (mainActionType) {
    case MainActionType::Tax:
        return CardType::Duke;
    case MainActionType::Assassinate:
        return CardType::Assassin;
    case MainActionType::Exchange:
        return CardType::Ambassador;
    case MainActionType::Steal:
        return CardType::Captain;
    case MainActionType::None:
    case MainActionType::Income:
    case MainActionType::ForeignAid:
    case MainActionType::Zelk:
    case MainActionType::Anarchize:
        return CardType::None;
    }
    throw Platform::Core::ArgumentOutOfRange("mainActionType",
                                             std::to_string(static_cast<int32_t>(mainActionType)));
}

std::vector<CardType> CardExtension::GetCardType(CounterActionType counterActionType) {
    switch (counterActionType) {
    case CounterActionType::None:
        return {CardType::None};
    case CounterActionType::BlockForeignAid:
        return {CardType::Duke};
    case CounterActionType::BlockStealing:
        return {CardType::Ambassador, CardType::Captain};
    case CounterActionType::BlockAssassination:
        return {CardType::Contessa};
    case CounterActionType::BlockAnarchizing:
        return {CardType::Contessa};
    }
    throw Platform::Core::ArgumentOutOfRange(
        "counterActionType", std::to_string(static_cast<int32_t>(counterActionType)));
}

MainActionFailReason TurnResult::GetMainActionFailReason() const {
    if (CounterAction && CounterAction->CounterActionType() != CounterActionType::None) {
        if (!CounterActionChallenge) return MainActionFailReason::None;
        if (!CounterActionChallenge->Challenged()) return MainActionFailReason::Countered;
        return (!CounterActionChallengeResult || CounterActionChallengeResult->Bluff)
                   ? MainActionFailReason::None
                   : MainActionFailReason::Countered;
    }
    if (MainActionChallenge && MainActionChallenge->Challenged() && MainActionChallengeResult &&
        MainActionChallengeResult->Bluff)
        return MainActionFailReason::Bluff;
    return MainActionFailReason::None;
}

namespace {
bool SameSeats(std::vector<ChallengeStat> a, std::vector<ChallengeStat> b) {
    if (a.size() != b.size()) return false;
    auto byIndex = [](const ChallengeStat& x, const ChallengeStat& y) {
        return x.PlayerIndex < y.PlayerIndex;
    };
    std::stable_sort(a.begin(), a.end(), byIndex);
    std::stable_sort(b.begin(), b.end(), byIndex);
    return a == b;
}
bool SameSeats(const std::optional<std::vector<ChallengeStat>>& a,
               const std::optional<std::vector<ChallengeStat>>& b) {
    if (!a || !b) return !a && !b;
    return SameSeats(*a, *b);
}
template <typename P> bool SameRecord(const P& a, const P& b) {
    if (!a || !b) return !a && !b;
    return a->Equals(b.get());
}
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
size_t StatsHash(const std::vector<ChallengeStat>& stats) {
    std::vector<int32_t> seats;
    for (const auto& s : stats)
        seats.push_back(s.PlayerIndex);
    std::sort(seats.begin(), seats.end());
    size_t h = 0;
    for (auto s : seats)
        Mix(h, std::hash<int32_t>{}(s));
    return h;
}
} // namespace

bool GamePhasesData::Equals(const GamePhasesData& o) const {
    return Phase == o.Phase && TurnHolderIndex == o.TurnHolderIndex &&
           StartingTurnGameData == o.StartingTurnGameData &&
           MainActionResult == o.MainActionResult &&
           SameSeats(MainActionChallengingStats, o.MainActionChallengingStats) &&
           SameRecord(MainActionChallenge, o.MainActionChallenge) &&
           MainActionChallengeResult == o.MainActionChallengeResult &&
           SameRecord(CounterAction, o.CounterAction) &&
           SameSeats(CounterActionChallengingStats, o.CounterActionChallengingStats) &&
           SameRecord(CounterActionChallenge, o.CounterActionChallenge) &&
           CounterActionChallengeResult == o.CounterActionChallengeResult &&
           TurnResult == o.TurnResult && AnnouncementPhase == o.AnnouncementPhase &&
           SameFloat(AnnouncementRemainingTime, o.AnnouncementRemainingTime) &&
           SameFloat(DecisionRemainingTime, o.DecisionRemainingTime);
}

size_t GamePhasesData::GetHashCode() const {
    size_t h = 0;
    Mix(h, static_cast<size_t>(Phase));
    Mix(h, static_cast<size_t>(TurnHolderIndex));
    Mix(h, StartingTurnGameData.Players.size());
    Mix(h, StartingTurnGameData.DeckCards.size());
    Mix(h, std::hash<const void*>{}(MainActionResult.get()));
    Mix(h, StatsHash(MainActionChallengingStats));
    Mix(h, MainActionChallenge ? MainActionChallenge->GetHashCode() : 0);
    Mix(h, std::hash<const void*>{}(MainActionChallengeResult.get()));
    Mix(h, CounterAction ? CounterAction->GetHashCode() : 0);
    Mix(h, CounterActionChallengingStats ? StatsHash(*CounterActionChallengingStats) : 0);
    Mix(h, CounterActionChallenge ? CounterActionChallenge->GetHashCode() : 0);
    Mix(h, std::hash<const void*>{}(CounterActionChallengeResult.get()));
    Mix(h, std::hash<const void*>{}(TurnResult.get()));
    Mix(h, AnnouncementPhase ? 1 : 0);
    Mix(h,
        std::isnan(AnnouncementRemainingTime) ? 0 : std::hash<float>{}(AnnouncementRemainingTime));
    Mix(h, std::isnan(DecisionRemainingTime) ? 0 : std::hash<float>{}(DecisionRemainingTime));
    return h;
}

} // namespace GameLogic::DataModel
