// Actions compare by their identifying fields, results by identity.

#include <gtest/gtest.h>

#include "rules/gameactions/ChallengeResult.hpp"
#include "rules/gameactions/MainActions.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;

// Checks which fields decide equality between actions, then what freshly built actions report
// about themselves. The kind of action counts, so Income(2) differs from ForeignAid(2), while the
// trailing boolean never does in the pairs tried here. Two null actions are equal and a null never
// equals a real one.
TEST(RulesTables, ActionIdentity) {
    auto eq = [](const GameAction& a, const GameAction& b) { return GameAction::AreEqual(&a, &b); };
    EXPECT_TRUE(eq(Income(2), Income(2)));
    EXPECT_FALSE(eq(Income(2), ForeignAid(2)));
    EXPECT_TRUE(eq(Tax(1, true), Tax(1, false)));
    EXPECT_TRUE(eq(Challenge(3, true), Challenge(3, false)));
    EXPECT_FALSE(eq(BlockStealingAmbassador(1, false), BlockStealingCaptain(1, false)));
    EXPECT_FALSE(eq(Steal(0, 1, false), Steal(0, 2, false)));
    // The second index is ignored here (2 against -1), unlike in Steal, where aiming at 1 or 2
    // makes different actions.
    EXPECT_TRUE(eq(BlockAnarchizing(1, 2, false), BlockAnarchizing(1, -1, true)));
    // Equal actions must hash alike, or a hashed container would miss them.
    EXPECT_EQ(Tax(1, true).GetHashCode(), Tax(1, false).GetHashCode());
    Income one(1);
    EXPECT_FALSE(GameAction::AreEqual(nullptr, &one));
    EXPECT_TRUE(GameAction::AreEqual(nullptr, nullptr));
    ChallengeResult a(1, 2, CardType::Duke, true, {}), b(1, 2, CardType::Duke, true, {});
    EXPECT_NE(&a, &b);

    auto noOne = Challenge::NoOne();
    EXPECT_EQ(noOne->PlayerIndex(), -1);
    EXPECT_FALSE(noOne->Acted());
    EXPECT_TRUE(noOne->Passed());
    EXPECT_TRUE(NoneCounterAction(1).Passed());
    EXPECT_TRUE(BlockForeignAid(1, true).Acted());

    Anarchize fresh(0, 1);
    // Starting from 0 shows that a failed call still overwrites its output with -1.
    int previous = 0;
    EXPECT_FALSE(fresh.TryGetPreviousTargetIndex(previous));
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(fresh.GetTargetIndex(), 1);
    EXPECT_TRUE(fresh.PreviousTargetPlayers.empty());
}
