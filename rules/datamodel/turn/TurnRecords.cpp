/*
 * Works out why a turn's main action failed, and compares and hashes turn snapshots by value. The
 * fail reason is derived from the challenge and block records on each call, so it is stored
 * nowhere. Equality and hashing share one rule: snapshots that compare equal must hash alike, so a
 * field added to the hash must also count in the comparison.
 */
#include "rules/datamodel/turn/TurnRecords.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "rules/datamodel/turn/GamePhasesData.hpp"

namespace GameLogic::DataModel {

using GameActions::CounterActionType;

MainActionFailReason TurnResult::GetMainActionFailReason() const {
    // A real block decides the outcome alone, and the main action's own challenge is then not
    // consulted. A pass, of kind None, falls through to that challenge.
    if (CounterAction && CounterAction->CounterActionType() != CounterActionType::None) {
        if (!CounterActionChallenge) return MainActionFailReason::None;
        if (!CounterActionChallenge->Challenged()) return MainActionFailReason::Countered;
        // A challenged block stands only if a result shows the claim was true. With Bluff true the
        // block falls and the answer is None; with Bluff false it is Countered.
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
// Takes copies so that sorting leaves the snapshots' own lists untouched. Seats 2, 0 and 0, 2 both
// become 0, 2, so arrival order does not count.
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
    // An absent list matches only another absent one, not an empty one.
    if (!a || !b) return !a && !b;
    return SameSeats(*a, *b);
}
template <typename P> bool SameRecord(const P& a, const P& b) {
    if (!a || !b) return !a && !b;
    return a->Equals(b.get());
}
// NaN differs from itself under ==, which would make a snapshot holding one unequal to its own
// copy.
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
size_t StatsHash(const std::vector<ChallengeStat>& stats) {
    std::vector<int32_t> seats;
    for (const auto& s : stats)
        seats.push_back(s.PlayerIndex);
    // Mix depends on order, so seats are sorted first to match SameSeats.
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
    // Only the table's sizes are hashed: different cards may collide, and Equals then tells them
    // apart.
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
    // NaNs can differ in their bits, yet SameFloat treats them as equal, so they all hash as 0.
    Mix(h,
        std::isnan(AnnouncementRemainingTime) ? 0 : std::hash<float>{}(AnnouncementRemainingTime));
    Mix(h, std::isnan(DecisionRemainingTime) ? 0 : std::hash<float>{}(DecisionRemainingTime));
    return h;
}

} // namespace GameLogic::DataModel
