// The game agent applies effect lists without losing or duplicating a card.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "tests/rules/Harness.hpp"

using namespace RulesTest;

TEST(GameAgent, CardMovesKeepTheTableWhole) {
    using namespace ActionEffects;
    Match m(MakeDeal({{1}, {10, 13}}));
    auto& agent = *m.agent;
    EXPECT_TRUE(agent.IsPLayerFired(-1));
    EXPECT_TRUE(agent.IsPLayerFired(7));
    EXPECT_EQ(agent.Top(2), agent.Top(2)) << "looking at the top moves nothing";

    // A seat with one card changing it never passes through an empty hand.
    const Card top = agent.Top(1)[0];
    agent.DoEffects({std::make_shared<ChangeCardEffect>(0, C(1), top)});
    EXPECT_FALSE(m.Seat(0).IsFired());
    EXPECT_EQ(m.Seat(0).Cards(), std::vector<Card>{top});
    EXPECT_EQ(agent.Deck().back(), C(1));

    // Keeping the hand leaves hand and deck as they were.
    const auto deck = agent.Deck();
    agent.DoEffects({std::make_shared<ExchangeCardEffect>(1, std::vector<Card>{C(10), C(13)})});
    EXPECT_EQ(agent.Deck(), deck);
    // One hand card and one drawn card out of two and two: the unchosen drawn card stays put.
    const auto offered = agent.Top(2);
    agent.DoEffects(
        {std::make_shared<ExchangeCardEffect>(1, std::vector<Card>{C(13), offered[1]})});
    EXPECT_EQ(m.Seat(1).Cards(), (std::vector<Card>{C(13), offered[1]}));
    EXPECT_EQ(agent.Deck().front(), offered[0]);
    EXPECT_EQ(agent.Deck().back(), C(10));
    EXPECT_EQ(agent.Deck().size(), deck.size());

    EXPECT_THROW(agent.DoEffects({nullptr}), Platform::Core::ArgumentOutOfRange);
    EXPECT_THROW(agent.GetIZelkPlayer(2), Platform::Core::ArgumentOutOfRange);
}
