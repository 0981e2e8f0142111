// The lookups between cards, main actions and counteractions.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/datamodel/Card.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using T = MainActionType;

// Each lookup is checked in both directions where one exists. Lists are compared in order, so
// Ambassador must come before Captain.
TEST(RulesTables, CardLookups) {
    using C = CounterActionType;
    EXPECT_EQ(CardExtension::GetCardType(C::BlockStealing),
              (std::vector<CardType>{CardType::Ambassador, CardType::Captain}));
    // No counteraction gives a list holding None, not an empty list; a card that blocks nothing,
    // such as the Assassin, does the same.
    EXPECT_EQ(CardExtension::GetCardType(C::None), std::vector<CardType>{CardType::None});
    EXPECT_EQ(CardExtension::GetCounterActionTypes(CardType::Assassin), std::vector<C>{C::None});
    EXPECT_EQ(CardExtension::GetCounterActionTypes(CardType::Contessa),
              (std::vector<C>{C::BlockAssassination, C::BlockAnarchizing}));
    EXPECT_EQ(Card(1, CardType::Captain).GetCounterActionTypes(), std::vector<C>{C::BlockStealing});
    EXPECT_EQ(CardExtension::GetMainActionType(CardType::Contessa), T::None);
    EXPECT_EQ(CardExtension::GetMainActionType(CardType::Ambassador), T::Exchange);
    EXPECT_EQ(CardExtension::GetCardType(T::Steal), CardType::Captain);
    // An Anarchize claims no card, so None is a valid answer here, while a value outside the enum
    // throws.
    EXPECT_EQ(CardExtension::GetCardType(T::Anarchize), CardType::None);
    EXPECT_THROW(CardExtension::GetCardType(static_cast<T>(9)), Platform::Core::ArgumentOutOfRange);
    EXPECT_THROW(CardExtension::GetCardType(static_cast<C>(5)), Platform::Core::ArgumentOutOfRange);
    // None is a valid result of a lookup but not a card that can be made.
    EXPECT_THROW(CardExtension::GetCard(CardType::None, 1), Platform::Core::ArgumentOutOfRange);
    EXPECT_EQ(CardExtension::GetCard(CardType::Duke, 3), Card(3, CardType::Duke));
    // A default card is not blank: it equals a Duke with number 0.
    EXPECT_EQ(Card(), Card(0, CardType::Duke));
}
