// Reaction windows: the first challenge decides, late answers are ignored, a cancelled phase
// ends the window.

#include <gtest/gtest.h>

#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using Platform::Async::Seconds;

// Drives reaction windows with answers that arrive at chosen moments, by giving the solver's
// challenges a delay and moving the manual loop past it. One test lets a quick challenge beat
// slower ones, the other cancels the phase token before any answer is due. Both then read the
// challenge stats to see what was recorded.
TEST(ReactionWindows, FirstChallengeDecidesAndLateAnswersAreIgnored) {
    Match m(FourSeats());
    m.solver->mainAction = [&m](int32_t s, auto&) {
        return m.solver->decisions <= 1 ? MainActionPtr(std::make_shared<Tax>(s, false))
                                        : MainActionPtr(std::make_shared<Income>(s));
    };
    // Seat 3 answers at once and the others a second later, so at 0.5 seconds the window is
    // already decided while the rest are still to come.
    m.solver->challengeDelay = [](int32_t s) { return s == 3 ? 0.0 : 1.0; };
    m.solver->challenge = [](int32_t s, auto&) { return std::make_shared<Challenge>(s, true); };
    std::vector<ChallengeStat> stats;
    m.bus->after = [&](const std::string& line) {
        if (line == "MainChallenged 3")
            stats = m.agent->GetGamePhasesData().MainActionChallengingStats;
    };
    m.Start();
    m.loop.Advance(Seconds(0.5));
    EXPECT_EQ(m.bus->lines[2], "MainChallenged 3");
    m.loop.Advance(Seconds(1));
    m.token->Cancel();
    m.loop.Poll();
    EXPECT_TRUE(m.logger->Has("Accepting reaction ended"));
    int firsts = 0;
    // Each willing seat sends a challenge, but just one may be marked as the first.
    for (const auto& s : stats)
        firsts += s.IsFirstChallenge;
    EXPECT_EQ(firsts, 1);
}

TEST(ReactionWindows, CancellingThePhaseTokenEndsTheWindow) {
    Match m(FourSeats());
    m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Tax>(s, false); };
    m.solver->challengeDelay = [](int32_t) { return 5.0; };
    m.Start();
    m.loop.Advance(Seconds(1));
    const auto before = m.agent->GetGamePhasesData().MainActionChallengingStats;
    m.token->Cancel();
    // Ten seconds go well past the answers due after 5, so a window that was still open would have
    // marked some seats as decided.
    m.loop.Advance(Seconds(10));
    EXPECT_TRUE(m.logger->Has("Logic canceled by CancellationToken."));
    EXPECT_TRUE(m.failures.empty()) << "a cancelled step is not a failure";
    const auto after = m.agent->GetGamePhasesData().MainActionChallengingStats;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_FALSE(after[i].PlayerDecided);
}
