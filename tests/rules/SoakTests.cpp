// Many seeded matches of 2 to 6 seats with random legal decisions, checking the table's
// invariants after every announcement.

#include <gtest/gtest.h>

#include "tests/rules/Harness.hpp"
#include "tests/rules/RandomSolver.hpp"
#include "tests/rules/TableInvariants.hpp"

using namespace RulesTest;
using Scenes::GameRoom::RoomMode;

namespace {

// Plays 300 seeded matches to their end, checking the table after the announcements and the winner
// once a match is over. The seed picks the seat count, mode, starter, deal and the solver's
// choices, and the failure messages carry it, so a broken match can be replayed by itself. The
// bus's after hook runs CheckTable while the match is still being driven; CheckWinner then
// compares the final table with the last announced line.
void CheckWinner(const Match& m) {
    const auto table = m.agent->GetGameData();
    int alive = 0;
    for (const auto& p : table.Players)
        alive += !p.Fired;
    EXPECT_EQ(alive, 1);
    ASSERT_FALSE(m.bus->lines.empty());
    const auto& last = m.bus->lines.back();
    // The line must be known to begin with "End " before its first four characters are skipped and
    // the rest is parsed as the winner's seat.
    ASSERT_EQ(last.rfind("End ", 0), 0u) << last;
    const int winner = std::stoi(last.substr(4));
    EXPECT_FALSE(table.Players[static_cast<size_t>(winner)].Fired);
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::EndTurn);
}

} // namespace

TEST(Soak, SeededMatchesKeepTheInvariants) {
    int matches = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        // Seed 1 gives 3 seats, seed 4 gives 6 and seed 5 wraps round to 2, so each size gets 60
        // seeds. The mode follows the seed's parity, so both modes meet each size.
        const int seats = 2 + static_cast<int>(seed % 5);
        const auto mode = seed % 2 ? RoomMode::Plus : RoomMode::Classic;
        Match m(RandomDeal(seats, rng), mode);
        m.logger->keep = false;
        auto solver = std::make_shared<RandomSolver>(*m.agent, seed, /*delays*/ seed % 3 != 0);
        m.UseSolver(solver);
        // An ASSERT inside CheckTable returns only from CheckTable, not from this test. The flag
        // carries the failure out of the hook, silences later announcements and lets the ASSERT
        // after Run stop the test.
        bool broken = false;
        m.bus->after = [&](const std::string& line) {
            if (broken) return;
            CheckTable(m.agent->GetGameData(), "seed " + std::to_string(seed) + " after " + line);
            broken = ::testing::Test::HasFatalFailure();
        };
        m.Start(static_cast<int>(seed % static_cast<uint32_t>(seats)));
        m.Run(3600);
        ASSERT_FALSE(broken);
        ASSERT_TRUE(m.failures.empty())
            << "seed " << seed << ": " << Platform::Async::DescribeException(m.failures.front());
        ASSERT_TRUE(m.ended) << "seed " << seed << "\n"
                             << m.Lines() << "\nphase "
                             << static_cast<int>(m.agent->GetGamePhaseHandler().Phase());
        EXPECT_TRUE(m.logger->errors.empty())
            << "seed " << seed << ": " << m.logger->errors.front();
        CheckWinner(m);
        ++matches;
    }
    EXPECT_EQ(matches, 300);
}
