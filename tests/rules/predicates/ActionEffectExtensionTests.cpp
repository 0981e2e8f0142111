// The effects of each action and of each challenge's outcome.

#include <gtest/gtest.h>

#include "rules/predicates/ActionEffectExtension.hpp"
#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using namespace GameLogic::GameActions::ActionEffects;
using GameLogic::Utils::ActionEffectExtension;

// Checks the effects an action has at its start, those it has once it goes through, and those that
// settle a challenge. Effects are returned as ordered lists of base pointers, so the checks rely
// on position as well as type. A dynamic_cast to a reference throws on the wrong effect type,
// which fails the test too.
TEST(RulesTables, EffectsOfEachAction) {
    auto effectCount = [](const ActionEffectExtension::Effects& e) { return e.size(); };
    for (const MainActionPtr& a : std::vector<MainActionPtr>{
             std::make_shared<Income>(0), std::make_shared<ForeignAid>(0),
             std::make_shared<Tax>(0, false), std::make_shared<Assassinate>(0, 1, false),
             std::make_shared<Exchange>(0, false), std::make_shared<Steal>(0, 1, false)})
        EXPECT_EQ(effectCount(ActionEffectExtension::GetActionInitialEffects(*a)), 0u);
    // Zelk and Anarchize charge their 7 and 5 coins at the start. Assassinate has no initial
    // effect in the loop above, and its 3 coins appear among the final effects instead.
    auto zelkInitial = ActionEffectExtension::GetActionInitialEffects(Zelk(1, 2));
    ASSERT_EQ(zelkInitial.size(), 1u);
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*zelkInitial[0]).Amount, 7);
    auto anarchizeInitial = ActionEffectExtension::GetActionInitialEffects(Anarchize(1, 2));
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*anarchizeInitial[0]).Amount, 5);

    // The amount is the smaller of 2 and what the target holds: 6 coins give 2, 1 coin gives 1. A
    // target with nothing still yields a steal effect, with amount 0.
    for (auto [coins, stolen] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {6, 2}}) {
        auto e = ActionEffectExtension::GetActionFinalEffects(Steal(0, 1, false), Seat(1, coins));
        EXPECT_EQ(dynamic_cast<const StealCoinEffect&>(*e[0]).CoinToAddAmount, stolen);
    }
    auto assassinate = ActionEffectExtension::GetActionFinalEffects(Assassinate(0, 2, false),
                                                                    Card(5, CardType::Duke));
    ASSERT_EQ(assassinate.size(), 2u);
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*assassinate[0]).Amount, 3);
    // The card is lost by the target, seat 2, and not by the acting seat 0.
    const auto& expire = dynamic_cast<const ExpireCardEffect&>(*assassinate[1]);
    EXPECT_EQ(expire.PlayerIndex, 2);
    EXPECT_EQ(expire.ExpiredCardReason, ExpiringCardReasonType::Assassinate);

    // Seat 0 now aims at 3 after passing through 1. Because the previous target bluffed, the first
    // effect falls on seat 1 instead of 3.
    Anarchize passedOn(0, 3);
    passedOn.SetPreviousTargetPlayer(1);
    passedOn.PreviousTargetBluffed = true;
    auto anarchize =
        ActionEffectExtension::GetActionFinalEffects(passedOn, Card(2, CardType::Duke));
    EXPECT_EQ(anarchize[0]->PlayerIndex, 1) << "a bluffing passer takes the Anarchist back";

    // A steal splits into a gain for seat 2 followed by an equal loss for seat 5, so the coins in
    // play stay the same.
    auto sub = StealCoinEffect(2, 5, 1).GetSubEffects();
    EXPECT_EQ(sub[0]->PlayerIndex, 2);
    EXPECT_EQ(dynamic_cast<const AddCoinEffect&>(*sub[0]).Amount, 1);
    EXPECT_EQ(sub[1]->PlayerIndex, 5);
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*sub[1]).Amount, 1);

    auto challenger = Seat(1, 0), challenged = Seat(2, 0);
    auto bluff = ActionEffectExtension::GetBluffEffects(challenger, 2, CardType::Duke, 2,
                                                        Card(3, CardType::Captain));
    EXPECT_TRUE(bluff->Bluff);
    ASSERT_EQ(bluff->EffectActions.size(), 1u);
    EXPECT_EQ(dynamic_cast<const ExpireCardEffect&>(*bluff->EffectActions[0]).ExpiredCardReason,
              ExpiringCardReasonType::Challenge);
    // When the challenged card is real, the challenger in seat 1 is hit first, and then the
    // revealed Duke is exchanged for the replacement passed last, the Contessa.
    auto offender = ActionEffectExtension::GetOffenderEffects(
        challenger, Card(4, CardType::Captain), challenged, Card(1, CardType::Duke),
        Card(9, CardType::Contessa));
    EXPECT_FALSE(offender->Bluff);
    EXPECT_EQ(offender->ChallengedCardType, CardType::Duke);
    ASSERT_EQ(offender->EffectActions.size(), 2u);
    EXPECT_EQ(offender->EffectActions[0]->PlayerIndex, 1);
    const auto& change = dynamic_cast<const ChangeCardEffect&>(*offender->EffectActions[1]);
    EXPECT_EQ(change.ReplacedCard, Card(9, CardType::Contessa));
}
