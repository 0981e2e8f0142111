// The offline room's settings: the announcement factor, the developer switches, and the
// hand-made deal's completed deck.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rooms/offline/OfflineGameRoomConfig.hpp"

namespace {

using namespace GameLogic::DataModel;
using Scenes::GameRoom::OfflineGameRoomConfig;

// A factor that is not positive or not finite counts as 1. With 0.5 the times become 0, 1.25, 0.5,
// 3.125, 1.625, 1 and 0: the first and last entries are zero whatever the factor.
TEST(OfflineGameRoomConfig, EveryAnnouncementTimeIsTheBaseTimesTheFactorAndAnUnsetFactorIsOne) {
    const struct {
        float factor;
        float expected;
    } cases[] = {{2, 2},
                 {0.5f, 0.5f},
                 {0, 1},
                 {-3, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        OfflineGameRoomConfig config;
        config._announcementFactor = c.factor;
        const float f = c.expected;
        EXPECT_EQ(config.AnnouncementTimesConfig(),
                  (AnnouncementTimesConfig{0, 2.5f * f, 1 * f, 6.25f * f, 3.25f * f, 2 * f, 0}));
    }
}

// Both switches are set from the start, yet each reads false until _debugMode is on as well.
TEST(OfflineGameRoomConfig, TheDeveloperSwitchesNeedTheDebugMode) {
    OfflineGameRoomConfig config;
    config._syncingButton = config._acceptingActionButton = true;
    EXPECT_FALSE(config.SyncingDebugger());
    EXPECT_FALSE(config.AcceptingActionDebugger());
    config._debugMode = true;
    EXPECT_TRUE(config.SyncingDebugger());
    EXPECT_TRUE(config.AcceptingActionDebugger());
}

// The generator is seeded again before the second deal, since the first one has moved it on. Three
// seats with two cards each leave 15 - 6 = 9 for the deck. The ordered cards come three to a type
// with numbers from 1, so index 3 holds number 4, the first card of the second type.
TEST(OfflineGameRoomConfig, TheSameSeedDealsTheSameAndTheDeckHoldsTheRest) {
    OfflineGameRoomConfig a, b;
    Platform::Async::Random::SeedGlobal(11);
    a.FillGameDataRandomly(3, 2);
    Platform::Async::Random::SeedGlobal(11);
    b.FillGameDataRandomly(3, 2);
    EXPECT_EQ(a.GameData, b.GameData);
    EXPECT_EQ(a.GameData.DeckCards.size(), 9u);
    EXPECT_EQ(OfflineGameRoomConfig::OrderedCards().front(), Card(1, CardType::Duke));
    EXPECT_EQ(OfflineGameRoomConfig::OrderedCards()[3], Card(4, CardType::Ambassador));
    EXPECT_EQ(OfflineGameRoomConfig::OrderedCards().back(), Card(15, CardType::Contessa));
}

// Hands and burned cards both count as used: numbers 0, 1, 5 and 7 are gone, which leaves 11 cards
// to add. The types are filled in the order of the expected list, each taking the lowest free
// number: three Ambassadors get 2, 3 and 4, two Assassins get 6 and 8 because 7 is burned, and the
// single missing Duke comes last with 14. The card already in the deck is not kept.
TEST(OfflineGameRoomConfig, AHandMadeDealGetsTheMissingCardsByTypeWithTheLowestFreeNumbers) {
    OfflineGameRoomConfig config;
    PlayerData first, second;
    first.Cards = {Card(0, CardType::Duke), Card(1, CardType::Duke)};
    second.Cards = {Card(5, CardType::Captain)};
    second.BurnedCard = {Card(7, CardType::Assassin)};
    config.GameData.Players = {first, second};
    config.GameData.DeckCards = {Card(14, CardType::Contessa)}; // replaced
    config.FillDeckCards();
    EXPECT_EQ(config.GameData.DeckCards,
              (std::vector<Card>{Card(2, CardType::Ambassador), Card(3, CardType::Ambassador),
                                 Card(4, CardType::Ambassador), Card(6, CardType::Assassin),
                                 Card(8, CardType::Assassin), Card(9, CardType::Captain),
                                 Card(10, CardType::Captain), Card(11, CardType::Contessa),
                                 Card(12, CardType::Contessa), Card(13, CardType::Contessa),
                                 Card(14, CardType::Duke)}));

    // A deal of all fifteen cards stays as it is.
    config.FillGameDataRandomly(4, 2);
    // Four seats hold 8 cards and the deck 7, so nothing is missing. The comparison covers the
    // whole deal, hence the order and numbers of the deck must survive too.
    const auto complete = config.GameData;
    config.FillDeckCards();
    EXPECT_EQ(config.GameData, complete);
}

} // namespace
