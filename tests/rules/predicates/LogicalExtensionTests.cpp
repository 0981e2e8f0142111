// The rule predicates: what a seat is offered, what may be challenged or blocked and by whom.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/predicates/LogicalExtension.hpp"
#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using GameLogic::Utils::LogicalExtension;
using Scenes::GameRoom::RoomMode;
using T = MainActionType;

// Pins the rule predicates with tables: which main actions a seat is offered for its coins and
// room mode, and for each action whether it can be challenged, blocked or aimed, and by which
// cards. The offers are compared as whole vectors, so their order is part of the contract. Null
// and None inputs are checked at the end, where some predicates throw and others answer false.
TEST(RulesTables, AvailableActionsByCoinsAndMode) {
    const std::vector<T> always{T::Exchange, T::ForeignAid, T::Income, T::Steal, T::Tax};
    // Puts the coin-dependent actions in front of the five basic ones, so with({T::Zelk,
    // T::Assassinate}) expects seven entries starting with Zelk.
    auto with = [&](std::vector<T> head) {
        head.insert(head.end(), always.begin(), always.end());
        return head;
    };
    struct Case {
        int coins;
        RoomMode mode;
        std::vector<T> expected;
    };
    // The rows sit on both sides of each threshold: Assassinate from 3 coins, Anarchize from 5 in
    // Plus mode only, Zelk from 7. From 10 coins Zelk is the sole offer, so even Income
    // disappears.
    const Case cases[] = {
        {0, RoomMode::Classic, always},
        {2, RoomMode::Classic, always},
        {2, RoomMode::Plus, always},
        {3, RoomMode::Classic, with({T::Assassinate})},
        {4, RoomMode::Plus, with({T::Assassinate})},
        {5, RoomMode::Plus, with({T::Anarchize, T::Assassinate})},
        {5, RoomMode::Classic, with({T::Assassinate})},
        {6, RoomMode::Classic, with({T::Assassinate})},
        {7, RoomMode::Classic, with({T::Zelk, T::Assassinate})},
        {8, RoomMode::Plus, with({T::Zelk, T::Anarchize, T::Assassinate})},
        {9, RoomMode::Plus, with({T::Zelk, T::Anarchize, T::Assassinate})},
        {10, RoomMode::Plus, {T::Zelk}},
        {14, RoomMode::Classic, {T::Zelk}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogicalExtension::GetAvailableActions(Seat(0, c.coins), c.mode), c.expected)
            << c.coins << " coins, mode " << static_cast<int>(c.mode);
}

TEST(RulesTables, WhoMayChallengeOrBlockWhat) {
    struct Case {
        MainActionPtr action;
        bool challengeable, counterable, targetable;
        std::vector<CardType> blockers;
        CounterActionType counter;
    };
    // Being challengeable and being counterable are independent: ForeignAid can be blocked but not
    // challenged, Tax the reverse. Anarchize can be blocked and aimed, yet not challenged.
    const Case cases[] = {
        {std::make_shared<Income>(0), false, false, false, {}, CounterActionType::None},
        {std::make_shared<ForeignAid>(0),
         false,
         true,
         false,
         {CardType::Duke},
         CounterActionType::BlockForeignAid},
        {std::make_shared<Zelk>(0, 1), false, false, true, {}, CounterActionType::None},
        {std::make_shared<Tax>(0, false), true, false, false, {}, CounterActionType::None},
        {std::make_shared<Assassinate>(0, 1, false),
         true,
         true,
         true,
         {CardType::Contessa},
         CounterActionType::BlockAssassination},
        {std::make_shared<Exchange>(0, false), true, false, false, {}, CounterActionType::None},
        {std::make_shared<Steal>(0, 1, false),
         true,
         true,
         true,
         {CardType::Ambassador, CardType::Captain},
         CounterActionType::BlockStealing},
        {std::make_shared<Anarchize>(0, 1),
         false,
         true,
         true,
         {CardType::Contessa},
         CounterActionType::BlockAnarchizing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GameActions::ToString(c.action->MainActionType()));
        EXPECT_EQ(LogicalExtension::CanMainActionChallenged(c.action.get()), c.challengeable);
        EXPECT_EQ(LogicalExtension::CanMainActionCountered(c.action.get()), c.counterable);
        EXPECT_EQ(LogicalExtension::IsTargetable(c.action.get()), c.targetable);
        // IsTargetable has one form for an action and one for its type, and the two must agree.
        EXPECT_EQ(LogicalExtension::IsTargetable(c.action->MainActionType()), c.targetable);
        EXPECT_EQ(LogicalExtension::GetCounterCardTypes(*c.action), c.blockers);
        EXPECT_EQ(LogicalExtension::GetCounterAction(c.action->MainActionType()), c.counter);
    }
    EXPECT_THROW(LogicalExtension::CanMainActionChallenged(nullptr),
                 Platform::Core::ArgumentOutOfRange);
    EXPECT_THROW(LogicalExtension::GetCounterAction(T::None), Platform::Core::ArgumentOutOfRange);
    // EXPECT_THROW checks the exception's type alone, so a try block is used to read the parameter
    // name. FAIL catches the case where nothing is thrown.
    try {
        LogicalExtension::IsTargetable(T::None);
        FAIL();
    } catch (const Platform::Core::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.ParamName(), "actionType");
    }
    // The temporary shared pointer lives until the end of the full expression, so the raw pointer
    // stays valid during the call.
    EXPECT_FALSE(LogicalExtension::IsHappened(std::make_shared<NoneCounterAction>(1).get()));
    // The cast gives the null a type, since IsHappened also accepts challenges and a bare nullptr
    // would not say which is meant. A null counter action counts as not happened, where
    // CanMainActionChallenged throws on null.
    EXPECT_FALSE(LogicalExtension::IsHappened(static_cast<const CounterAction*>(nullptr)));
    // The no-one challenge is a real object, so it has to be recognised by its content and not by
    // a null check.
    EXPECT_FALSE(LogicalExtension::IsHappened(Challenge::NoOne().get()));
    EXPECT_TRUE(LogicalExtension::IsHappened(std::make_shared<Challenge>(2, false).get()));
}
