// The action builders work out the bluff flag from the seat's hand.

#include <gtest/gtest.h>

#include "rules/player/PlayerExtension.hpp"
#include "tests/rules/Harness.hpp"

using namespace RulesTest;

TEST(RulesTables, BuildersSetBluffFromTheHand) {
    auto honest = Seat(2, 0, {Card(1, CardType::Duke), Card(10, CardType::Captain)});
    auto contessas = Seat(3, 0, {Card(13, CardType::Contessa), Card(14, CardType::Contessa)});
    auto empty = Seat(4, 0);
    EXPECT_FALSE(PlayerExtension::Tax(honest)->IsBluff());
    EXPECT_TRUE(PlayerExtension::Tax(contessas)->IsBluff());
    EXPECT_FALSE(PlayerExtension::BlockStealingByCaptain(honest)->IsBluff());
    EXPECT_TRUE(PlayerExtension::BlockStealingByAmbassador(honest)->IsBluff());
    EXPECT_FALSE(PlayerExtension::BlockAnarchizing(contessas, 1)->IsBluff());
    EXPECT_TRUE(PlayerExtension::BlockAssassinate(empty)->IsBluff());
    EXPECT_FALSE(PlayerExtension::None(empty)->IsBluff());
    EXPECT_EQ(PlayerExtension::Steal(honest, 3)->TargetPlayer(), 3);
    EXPECT_EQ(PlayerExtension::Income(honest)->PlayerIndex(), 2);
}
