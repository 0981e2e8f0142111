// The action builders work out the bluff flag from the seat's hand.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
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

// Every decision maker builds its main action by type through this one switch: each type must
// give its own action, aimed where it aims, and a type that is no action must not pass for one.
TEST(RulesTables, MainActionOfBuildsEachType) {
    struct Row {
        MainActionType type;
        bool aimed;
    };
    const Row rows[] = {
        {MainActionType::Income, false},     {MainActionType::ForeignAid, false},
        {MainActionType::Zelk, true},        {MainActionType::Tax, false},
        {MainActionType::Assassinate, true}, {MainActionType::Exchange, false},
        {MainActionType::Steal, true},       {MainActionType::Anarchize, true},
    };
    auto seat = Seat(2, 0, {Card(1, CardType::Duke), Card(10, CardType::Captain)});
    for (const auto& row : rows) {
        SCOPED_TRACE(GameActions::ToString(row.type));
        const auto action = PlayerExtension::MainActionOf(seat, row.type, 3);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->MainActionType(), row.type);
        EXPECT_EQ(action->PlayerIndex(), 2);
        const auto* aimed = action->AsTargetable();
        ASSERT_EQ(aimed != nullptr, row.aimed);
        if (aimed) {
            EXPECT_EQ(aimed->TargetPlayer(), 3);
        }
    }
    // The bluff flag comes from the same builders.
    EXPECT_FALSE(PlayerExtension::MainActionOf(seat, MainActionType::Tax, 3)->AsCardAction()->IsBluff());
    EXPECT_TRUE(
        PlayerExtension::MainActionOf(seat, MainActionType::Exchange, 3)->AsCardAction()->IsBluff());
    EXPECT_THROW(PlayerExtension::MainActionOf(seat, MainActionType::None, 3),
                 Platform::Core::ArgumentOutOfRange);
}

// The counter twin: the bars' pick and the steal's two characters meet in one switch.
TEST(RulesTables, CounterActionOfBuildsEachType) {
    struct Row {
        CounterActionType type;
        bool captain;
        bool bluff; // a Duke and a Captain in hand: the steal's two blocks differ here
    };
    const Row rows[] = {
        {CounterActionType::None, false, false},
        {CounterActionType::BlockForeignAid, false, false},
        {CounterActionType::BlockStealing, true, false},
        {CounterActionType::BlockStealing, false, true},
        {CounterActionType::BlockAssassination, false, true},
        {CounterActionType::BlockAnarchizing, false, true},
    };
    auto seat = Seat(2, 0, {Card(1, CardType::Duke), Card(10, CardType::Captain)});
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.type) << " " << row.captain);
        const auto act = PlayerExtension::CounterActionOf(seat, row.type, row.captain, 3);
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(act->CounterActionType(), row.type);
        EXPECT_EQ(act->PlayerIndex(), 2);
        EXPECT_EQ(act->IsBluff(), row.bluff);
    }
    EXPECT_THROW(PlayerExtension::CounterActionOf(seat, static_cast<CounterActionType>(9), false, 3),
                 Platform::Core::ArgumentOutOfRange);
}
