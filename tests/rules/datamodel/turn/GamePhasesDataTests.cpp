// Snapshots compare by their records; statistics as sets of seats.

#include <gtest/gtest.h>

#include "rules/datamodel/turn/GamePhasesData.hpp"

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

TEST(RulesTables, SnapshotEquality) {
    GamePhasesData a;
    a.Phase = GamePhase::CounterActingMainAction;
    a.MainActionChallengingStats = {ChallengeStat(1), ChallengeStat(2, true, true, true)};
    GamePhasesData b = a;
    // Same seats in another order and with other flags: only the seats count. The winner and the
    // current counteraction model set next are left out of the comparison as well.
    b.MainActionChallengingStats = {ChallengeStat(2), ChallengeStat(1, true, false, false)};
    b.WinnerPlayer.Coins = 4;
    b.CurrentCounterActionPhaseModel = std::make_shared<CounterActionPhaseModel>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Times are compared exactly, with no tolerance.
    b.DecisionRemainingTime = 0.0001f;
    EXPECT_FALSE(a == b);
    // Starts again from an equal copy, so the empty list is the only difference.
    b = a;
    b.CounterActionChallengingStats = std::vector<ChallengeStat>{};
    EXPECT_FALSE(a == b) << "an absent list equals only an absent list";
    EXPECT_EQ(ChallengeStat(2), ChallengeStat(2, true, true, false));
    EXPECT_EQ(ChallengeStat(2).GetHashCode(), ChallengeStat(2, false, true, true).GetHashCode());
}
