/*
 * Plays whole bot matches on a manual clock, with two to six seats, both room modes and four kinds
 * of bot, six seeds per case. The match's observer runs CheckTable at every announcement, so a
 * broken table is reported with the announcement and seed where it shows. Once the match is over,
 * the winner, the seats still in game and the counters are compared.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/BotMatch.hpp"
#include "platform/async/MainLoop.hpp"

using namespace ClientGame;
using namespace GameLogic::DataModel;

namespace {

struct Loop {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
};

// The invariants of every announcement: all 15 cards in play once, no negative coins, a
// seat is out exactly when its hand is empty, and at most two cards per hand.
void CheckTable(const GameData& table, const std::string& where) {
    // CheckCards returns a value only when it finds a problem.
    EXPECT_FALSE(ClientGameAgent::CheckCards(table).has_value()) << where;
    for (const auto& p : table.Players) {
        EXPECT_GE(p.Coins, 0) << where;
        EXPECT_LE(p.Cards.size(), 2u) << where;
        EXPECT_EQ(p.Fired, p.Cards.empty()) << where;
        // Burned cards stay with their seat, so a hand goes from 2+0 through 1+1 to 0+2.
        EXPECT_EQ(p.Cards.size() + p.BurnedCard.size(), 2u) << where;
    }
}

struct Case {
    int seats;
    Scenes::GameRoom::RoomMode mode;
    BotKind bots;
};

// Builds the test's name, for example 4SeatsPlusFirst. The names must differ within the suite, so
// two cases may not share all three fields.
std::string CaseName(const Case& c) {
    // Indexed by the value of BotKind, so the order here must follow the enum and a new kind needs
    // its entry.
    static const char* const kinds[] = {"First", "Second", "Third", "Random"};
    return std::to_string(c.seats) + "Seats" +
           (c.mode == Scenes::GameRoom::RoomMode::Plus ? "Plus" : "Classic") +
           kinds[static_cast<int>(c.bots)];
}

class OfflineMatch : public ::testing::TestWithParam<Case> {};

TEST_P(OfflineMatch, EndsWithOneWinnerAndKeepsTheTableWhole) {
    const auto c = GetParam();
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Loop loop;
        // Seat counts are far below 7919, so no two pairs of seed and seats give the same value:
        // seed 1 with 4 seats gives 7923.
        Platform::Async::Random::SeedGlobal(seed * 7919 + c.seats);
        Platform::Async::Random random(seed);
        BotMatchOptions options;
        options.seats = c.seats;
        options.mode = c.mode;
        options.bots = c.bots;
        // The observer goes into the options before the match exists, so it reaches the match
        // through this pointer. It is set between construction and Start, and nothing may be
        // announced before that.
        BotMatch* match = nullptr;
        int announcements = 0;
        options.observer = [&](std::string_view name, const auto&) {
            ++announcements;
            CheckTable(match->Agent().GetGameData(),
                       std::string(name) + " seed " + std::to_string(seed));
        };
        BotMatch m(options, BotMatch::RandomDeal(c.seats, random));
        match = &m;
        auto start = m.Start();
        // The bound turns a match that never ends into a failed assertion; a faulted match leaves
        // the loop at once.
        for (int i = 0; i < 100000 && !m.Ended() && !m.Faulted(); ++i)
            loop.loop.Advance(Platform::Async::Seconds(10));
        ASSERT_TRUE(m.Ended()) << "seed " << seed;
        EXPECT_FALSE(m.Faulted());
        EXPECT_TRUE(start.IsCompletedSuccessfully());
        auto inGame = m.Agent().GetInGamePlayersIndexes();
        // Has to stop the test on failure, because front() below needs a non-empty list.
        ASSERT_EQ(inGame.size(), 1u);
        EXPECT_EQ(m.Winner().Index, inGame.front());
        EXPECT_GT(m.Turns(), 0);
        EXPECT_GT(announcements, m.Turns());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SeatsAndModes, OfflineMatch,
    ::testing::Values(Case{2, Scenes::GameRoom::RoomMode::Classic, BotKind::Third},
                      Case{3, Scenes::GameRoom::RoomMode::Plus, BotKind::Third},
                      Case{4, Scenes::GameRoom::RoomMode::Classic, BotKind::Third},
                      Case{4, Scenes::GameRoom::RoomMode::Plus, BotKind::Third},
                      Case{5, Scenes::GameRoom::RoomMode::Classic, BotKind::Third},
                      Case{6, Scenes::GameRoom::RoomMode::Plus, BotKind::Third},
                      Case{2, Scenes::GameRoom::RoomMode::Plus, BotKind::Third},
                      Case{6, Scenes::GameRoom::RoomMode::Classic, BotKind::Third},
                      Case{4, Scenes::GameRoom::RoomMode::Plus, BotKind::First},
                      Case{5, Scenes::GameRoom::RoomMode::Plus, BotKind::Second},
                      Case{3, Scenes::GameRoom::RoomMode::Plus, BotKind::Random}),
    [](const auto& info) { return CaseName(info.param); });

} // namespace
