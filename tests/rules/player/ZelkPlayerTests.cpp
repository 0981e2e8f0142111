// A seat's coins, hand, burned cards and fired flag.

#include <gtest/gtest.h>

#include "rules/player/ZelkPlayer.hpp"

using namespace GameLogic::DataModel;
using GameLogic::Player::ZelkPlayer;

// Takes one player through adding, burning and losing cards, a sync and coin changes, each step
// building on the state left by the one before. The fired flag follows the hand: it sets when the
// last card goes and clears when a card returns.
TEST(RulesTables, PlayerState) {
    ZelkPlayer p(0, "A");
    EXPECT_FALSE(p.IsFired());
    const Card duke(1, CardType::Duke), captain(10, CardType::Captain);
    p.AddCard(duke);
    p.AddCard(duke);
    EXPECT_EQ(p.Cards().size(), 1u);
    p.BurnCard(captain); // not held: burned anyway, hand unchanged
    EXPECT_EQ(p.BurnedCards(), std::vector<Card>{captain});
    EXPECT_EQ(p.Cards(), std::vector<Card>{duke});
    p.BurnCard(captain);
    EXPECT_EQ(p.BurnedCards().size(), 1u);
    p.LoseCard(duke);
    EXPECT_TRUE(p.IsFired());
    p.AddCard(captain);
    EXPECT_FALSE(p.IsFired());
    PlayerData none;
    // The data says not fired but brings no cards, and the empty hand wins.
    none.Fired = false;
    p.Sync(none);
    EXPECT_TRUE(p.IsFired());
    p.AddCoin(3);
    // Taking 5 right after adding 3 stops at 0 instead of going negative.
    p.LoseCoin(5);
    EXPECT_EQ(p.Coins(), 0);
    EXPECT_EQ(p.ToString(), "Name :A \nIndex :0 \nCoins :0 \nHaveCardsCount : 0 \nBurnedCardsCount "
                            ": 0 \nIsFired : True");
}
