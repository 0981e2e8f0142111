/*
 * Plays whole matches between bots on a manual clock, so that game time passes without waiting. An
 * observer in the options sees each announcement: one suite uses it to check the state of the
 * table, the other to hash what was announced and compare it with a recorded value. In both, the
 * observer reads the table through a pointer to the match, which must therefore be set after the
 * match is built and before it is started. PlayOut then drives the loop until the match ends or
 * faults.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <set>

#include "client/BotMatch.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/commands/RecordJson.hpp"

using namespace ClientGame;
using namespace GameLogic::DataModel;
namespace Serializer = Network::Game::Room::Commands::Serializer;

namespace {

struct Loop {
    // Declared before the loop, because members are initialised in this order and the loop is
    // built from the clock.
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
};

// The invariants of every announcement: all 15 cards in play once, no negative coins, a
// seat is out exactly when its hand is empty, and at most two cards per hand.
void CheckTable(const GameData& table, const std::string& where) {
    // CheckCards returns an empty optional when it finds nothing to report.
    EXPECT_FALSE(ClientGameAgent::CheckCards(table).has_value()) << where;
    for (const auto& p : table.Players) {
        EXPECT_GE(p.Coins, 0) << where;
        EXPECT_LE(p.Cards.size(), 2u) << where;
        EXPECT_EQ(p.Fired, p.Cards.empty()) << where;
        // A lost card moves from the hand to the burned cards of the same seat, so the two
        // together stay at two.
        EXPECT_EQ(p.Cards.size() + p.BurnedCard.size(), 2u) << where;
    }
}

BotMatchOptions OptionsOf(int seats, Scenes::GameRoom::RoomMode mode, BotKind bots) {
    BotMatchOptions options;
    options.seats = seats;
    options.mode = mode;
    options.bots = bots;
    return options;
}

// Frames of `seconds` until the match ends or faults; the bound keeps a stuck match finite.
void PlayOut(Loop& loop, const BotMatch& m, double seconds) {
    // A faulted match leaves the loop as well, so callers must check Ended before they ask for a
    // winner.
    for (int i = 0; i < 100000 && !m.Ended() && !m.Faulted(); ++i)
        loop.loop.Advance(Platform::Async::Seconds(seconds));
}

struct Case {
    int seats;
    Scenes::GameRoom::RoomMode mode;
    BotKind bots;
};

std::string CaseName(int seats, Scenes::GameRoom::RoomMode mode, BotKind bots) {
    // Indexed by the value of the enum, so this list must keep the order of BotKind and grow with
    // it.
    static const char* const kinds[] = {"First", "Second", "Third", "Random"};
    // GoogleTest accepts only letters, digits and underscores in these names and wants them
    // unique, so the parts are joined without separators, as in 4SeatsPlusThird.
    return std::to_string(seats) + "Seats" +
           (mode == Scenes::GameRoom::RoomMode::Plus ? "Plus" : "Classic") +
           kinds[static_cast<int>(bots)];
}
std::string CaseName(const Case& c) { return CaseName(c.seats, c.mode, c.bots); }

class OfflineMatch : public ::testing::TestWithParam<Case> {};

TEST_P(OfflineMatch, EndsWithOneWinnerAndKeepsTheTableWhole) {
    const auto c = GetParam();
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Loop loop;
        // Seed and seat count both enter the global seed: seed 1 gives 7921 for two seats and 7922
        // for three. The deal draws from a generator of its own, so dealing does not use up
        // numbers of the global sequence.
        Platform::Async::Random::SeedGlobal(seed * 7919 + c.seats);
        Platform::Async::Random random(seed);
        auto options = OptionsOf(c.seats, c.mode, c.bots);
        // The observer goes into the options before the match exists, so it captures this pointer
        // by reference. It is null until the match has been built, and Start must not come before
        // that.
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
        PlayOut(loop, m, 10);
        // The remaining checks read the winner, so a match that is stuck or faulted has to stop
        // the test here.
        ASSERT_TRUE(m.Ended()) << "seed " << seed;
        EXPECT_FALSE(m.Faulted());
        // The task returned by Start completes only when the match has been played, not when it
        // has begun.
        EXPECT_TRUE(start.IsCompletedSuccessfully());
        auto inGame = m.Agent().GetInGamePlayersIndexes();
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

// 64-bit FNV-1a: a fingerprint of everything a match announced.
struct Fingerprint {
    uint64_t value = 0xcbf29ce484222325ull;
    void Add(std::string_view text) {
        for (unsigned char c : text) {
            // The loop variable is an unsigned char, so a byte above 127 is not sign-extended into
            // the upper bits. The multiplication wraps modulo 2 to the 64th, which the algorithm
            // relies on.
            value ^= c;
            value *= 0x100000001b3ull;
        }
        // The byte 0xff never occurs in valid UTF-8, so the separator cannot be mistaken for text.
        value ^= 0xff; // separator, so that "ab"+"c" differs from "a"+"bc"
        value *= 0x100000001b3ull;
    }
    std::string Hex() const {
        // Sixteen digits and the terminating zero. Leading zeros are kept, so that a value such as
        // 05f6e86af80b3955 compares equal to its entry in the table.
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, value);
        return text;
    }
};

struct SeededCase {
    int seats;
    Scenes::GameRoom::RoomMode mode;
    BotKind bots;
    const char* fingerprint; // of three matches, seeds 1 to 3
};

class SeededBotMatch : public ::testing::TestWithParam<SeededCase> {};

// Every announcement of a seeded match (its arguments and the table after it), the winner
// and the turns stay as they are: the bots' choices, the order in which they draw random
// numbers and the solver's road are pinned by these fingerprints.
TEST_P(SeededBotMatch, PlaysTheSameMatchForTheSameSeed) {
    const auto c = GetParam();
    Fingerprint print;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Loop loop;
        Platform::Async::Random::SeedGlobal(seed);
        // The exclusive or gives the deals another seed than the global generator, so cards and
        // decisions do not follow the same sequence.
        Platform::Async::Random deals(seed ^ 0x9E3779B97F4A7C15ull);
        auto options = OptionsOf(c.seats, c.mode, c.bots);
        BotMatch* match = nullptr;
        options.observer = [&](std::string_view operation, Serializer::Json args) {
            print.Add(operation);
            print.Add(args.dump());
            // The table is hashed as the agent holds it at this moment, so a change in the state
            // shows even when the arguments are the same.
            print.Add(Serializer::ToJson(match->Agent().GetGameData()).dump());
        };
        BotMatch m(options, BotMatch::RandomDeal(c.seats, deals));
        match = &m;
        auto start = m.Start();
        PlayOut(loop, m, 30);
        ASSERT_TRUE(m.Ended()) << "seed " << seed;
        // For example 0/12 when seat 0 wins after 12 turns.
        print.Add(std::to_string(m.Winner().Index) + "/" + std::to_string(m.Turns()));
    }
    EXPECT_EQ(print.Hex(), c.fingerprint);
}

using Scenes::GameRoom::RoomMode;

// One value covers three matches, so a mismatch does not tell which seed went another way. The
// hash is taken over JSON text: renaming a field or writing a number differently changes these
// values even if the bots play the same.
const SeededCase SeededCases[] = {
    {2, RoomMode::Classic, BotKind::First, "78c47f93fe6ac4b5"},
    {4, RoomMode::Classic, BotKind::First, "204f929c2f3900ed"},
    {6, RoomMode::Plus, BotKind::First, "4334b07095937e98"},
    {2, RoomMode::Plus, BotKind::Second, "c2fbd756fa2f6000"},
    {4, RoomMode::Classic, BotKind::Second, "56d47ff48c785bb0"},
    {6, RoomMode::Classic, BotKind::Second, "72aeee2eafecf729"},
    {5, RoomMode::Plus, BotKind::Second, "05f6e86af80b3955"},
    {2, RoomMode::Classic, BotKind::Third, "7616f34fafe8adee"},
    {2, RoomMode::Plus, BotKind::Third, "6485f8499d3380bc"},
    {3, RoomMode::Plus, BotKind::Third, "e50f9eceb1240302"},
    {4, RoomMode::Classic, BotKind::Third, "302673d3c62e1ddb"},
    {4, RoomMode::Plus, BotKind::Third, "922cc305dc5bd4f4"},
    {6, RoomMode::Classic, BotKind::Third, "38cd0622395c442f"},
    {6, RoomMode::Plus, BotKind::Third, "b33a900ad0c199a1"},
    {3, RoomMode::Classic, BotKind::Random, "fcd406cbe387c65d"},
    {5, RoomMode::Plus, BotKind::Random, "0b0969b4897164a3"},
};

INSTANTIATE_TEST_SUITE_P(SeatsModesAndBots, SeededBotMatch, ::testing::ValuesIn(SeededCases),
                         [](const auto& info) {
                             return CaseName(info.param.seats, info.param.mode, info.param.bots);
                         });

} // namespace
