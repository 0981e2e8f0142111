// The same seed plays the same match: announcements, decisions, log lines and the final
// table are pinned, so that work on the engine's speed cannot change what it does. Switching
// the log off changes nothing but the lines.

#include <gtest/gtest.h>

#include "Harness.hpp"
#include "RandomSolver.hpp"
#include "platform/async/Log.hpp"

using namespace RulesTest;
using Scenes::GameRoom::RoomMode;

namespace {

// Running 64-bit hash in which order counts: each byte is xored in and the state is then
// multiplied, so the same entries in another order give another value.
struct Fnv {
    uint64_t h = 1469598103934665603ULL;
    void Add(const std::string& s) {
        for (unsigned char c : s)
            h = (h ^ c) * 1099511628211ULL;
        // Closes each entry with a byte that UTF-8 text never contains, so "ab", "c" and "a", "bc"
        // hash differently.
        h = (h ^ 0xff) * 1099511628211ULL;
    }
    void Add(int64_t v) { Add(std::to_string(v)); }
};

struct Played {
    uint64_t play = 0;  // announcements, decisions and the final table
    uint64_t lines = 0; // information lines
    size_t lineCount = 0;
};

Played PlaySeeds(uint32_t first, uint32_t last) {
    Fnv play, lines;
    size_t lineCount = 0;
    for (uint32_t seed = first; seed <= last; ++seed) {
        std::mt19937 rng(seed);
        // Everything about a match follows from its seed. Seed 7 gives 2 + 7 % 5 = 4 seats in Plus
        // mode, delays on since 7 % 3 is 1, and seat 7 % 4 = 3 to start.
        const int seats = 2 + static_cast<int>(seed % 5);
        const auto mode = seed % 2 ? RoomMode::Plus : RoomMode::Classic;
        Match m(RandomDeal(seats, rng), mode);
        auto solver = std::make_shared<RandomSolver>(*m.agent, seed, /*delays*/ seed % 3 != 0);
        m.UseSolver(solver);
        m.Start(static_cast<int>(seed % static_cast<uint32_t>(seats)));
        m.Run(3600);
        EXPECT_TRUE(m.ended) << "seed " << seed;
        for (const auto& l : m.bus->lines)
            play.Add(l);
        play.Add(solver->decisions);
        const auto table = m.agent->GetGameData();
        for (const auto& p : table.Players) {
            play.Add(p.Coins);
            for (const auto& c : p.Cards)
                play.Add(c.Number);
            // The place of a card goes into the hash too: card 7 adds 7 from a hand, -7 when
            // burned and 107 from the deck.
            for (const auto& c : p.BurnedCard)
                play.Add(-c.Number);
        }
        for (const auto& c : table.DeckCards)
            play.Add(100 + c.Number);
        for (const auto& l : m.logger->infos)
            lines.Add(l);
        // Errors change the line hash but not lineCount, which counts information lines alone.
        for (const auto& l : m.logger->errors)
            lines.Add("E" + l);
        lineCount += m.logger->infos.size();
    }
    return {play.h, lines.h, lineCount};
}

// Sets the log for one scope and puts the earlier state back, even when a test returns early. The
// old state is read in the initialiser, before the body overwrites it.
struct LogSwitch {
    explicit LogSwitch(bool on) : was(Platform::Log::IsEnabled()) { Platform::Log::SetEnabled(on); }
    ~LogSwitch() { Platform::Log::SetEnabled(was); }
    bool was;
};

} // namespace

TEST(Sequence, SeededMatchesPlayAsPinned) {
    LogSwitch on(true);
    const auto played = PlaySeeds(1, 60);
    EXPECT_EQ(played.play, 17528129540570000427ULL);
    EXPECT_EQ(played.lines, 6214698453966256449ULL);
    EXPECT_EQ(played.lineCount, 8703u);
}

TEST(Sequence, LogSwitchedOffChangesOnlyTheLines) {
    Played withLog, without;
    {
        LogSwitch on(true);
        withLog = PlaySeeds(61, 90);
    }
    {
        LogSwitch off(false);
        without = PlaySeeds(61, 90);
    }
    EXPECT_EQ(without.play, withLog.play);
    EXPECT_EQ(without.lineCount, 0u);
    EXPECT_GT(withLog.lineCount, 0u);
}
