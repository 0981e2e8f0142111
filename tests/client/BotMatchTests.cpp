#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "client/BotMatch.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/commands/RecordJson.hpp"

using namespace ClientGame;
using namespace GameLogic::DataModel;
namespace Serializer = Network::Game::Room::Commands::Serializer;

namespace {

// 64-bit FNV-1a: a fingerprint of everything a match announced.
struct Fingerprint {
    uint64_t value = 0xcbf29ce484222325ull;
    void Add(std::string_view text) {
        for (unsigned char c : text) {
            value ^= c;
            value *= 0x100000001b3ull;
        }
        value ^= 0xff; // separator, so that "ab"+"c" differs from "a"+"bc"
        value *= 0x100000001b3ull;
    }
    std::string Hex() const {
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
        auto clock = std::make_shared<Platform::Async::ManualGameClock>();
        Platform::Async::MainLoop loop(clock);
        Platform::Async::Random::SeedGlobal(seed);
        Platform::Async::Random deals(seed ^ 0x9E3779B97F4A7C15ull);
        BotMatchOptions options;
        options.seats = c.seats;
        options.mode = c.mode;
        options.bots = c.bots;
        BotMatch* match = nullptr;
        options.observer = [&](std::string_view operation, Serializer::Json args) {
            print.Add(operation);
            print.Add(args.dump());
            print.Add(Serializer::ToJson(match->Agent().GetGameData()).dump());
        };
        BotMatch m(options, BotMatch::RandomDeal(c.seats, deals));
        match = &m;
        auto start = m.Start();
        for (int i = 0; i < 100000 && !m.Ended() && !m.Faulted(); ++i)
            loop.Advance(Platform::Async::Seconds(30));
        ASSERT_TRUE(m.Ended()) << "seed " << seed;
        print.Add(std::to_string(m.Winner().Index) + "/" + std::to_string(m.Turns()));
    }
    EXPECT_EQ(print.Hex(), c.fingerprint);
}

std::string SeededCaseName(const SeededCase& c) {
    static const char* const kinds[] = {"First", "Second", "Third", "Random"};
    return std::to_string(c.seats) + "Seats" +
           (c.mode == Scenes::GameRoom::RoomMode::Plus ? "Plus" : "Classic") +
           kinds[static_cast<int>(c.bots)];
}

using Scenes::GameRoom::RoomMode;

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
                         [](const auto& info) { return SeededCaseName(info.param); });

} // namespace
