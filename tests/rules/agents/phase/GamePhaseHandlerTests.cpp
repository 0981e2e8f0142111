// The turn state machine: snapshots' times, outcomes out of their phase, passing the turn.

#include <gtest/gtest.h>

#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using Platform::Async::Seconds;
using Scenes::GameRoom::RoomMode;

// Exercises the turn state machine from outside: through the snapshots it reports, through
// outcomes handed to its handler at the wrong moment, and through the order in which turns pass.
// The bus's after hook is the way in during an announcement, while the phase has not yet moved on.
TEST(TurnStateMachine, SnapshotsReportAnnouncementAndDecisionTime) {
    Match m(FourSeats(), RoomMode::Classic, AnnouncementTimesConfig{1, 3, 1, 1, 1, 1, 1});
    // Before Start the snapshot already counts as an announcement phase, with no time left on it.
    auto fresh = m.agent->GetGamePhasesData();
    EXPECT_TRUE(fresh.AnnouncementPhase);
    EXPECT_EQ(fresh.AnnouncementRemainingTime, 0);

    std::vector<GamePhasesData> atMain;
    m.bus->after = [&](const std::string& line) {
        if (line.rfind("Main", 0) == 0) atMain.push_back(m.agent->GetGamePhasesData());
    };
    m.Start();
    m.loop.Advance(Seconds(1));
    ASSERT_EQ(atMain.size(), 1u);
    EXPECT_TRUE(atMain[0].AnnouncementPhase);
    EXPECT_FLOAT_EQ(atMain[0].AnnouncementRemainingTime, 3);
    EXPECT_FLOAT_EQ(atMain[0].DecisionRemainingTime, 10)
        << "the decision time keeps counting through announcements";
    m.loop.Advance(Seconds(1));
    // One of the main action's three announcement seconds has passed, so two remain.
    EXPECT_FLOAT_EQ(m.agent->GetGamePhasesData().AnnouncementRemainingTime, 2);
    m.loop.Advance(Seconds(2)); // the turn result is being announced now
    m.bus->after = nullptr;
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::CalculateResult);
}

TEST(TurnStateMachine, WrongPhaseOutcomesAndStaleSecondOutcomes) {
    // With 14 coins one Zelk leaves 7. A second loss of 7 could still be paid and would leave 0,
    // so applying the stale outcome would show in the coins.
    Match m(FourSeats(14));
    int mains = 0;
    m.bus->after = [&](const std::string& line) {
        if (line.rfind("Main", 0) != 0) return;
        ++mains;
        // A stale second outcome arriving while the first is announced is not applied again.
        auto again = m.agent->Handler().SetMainActionResult(std::make_shared<MainActionResult>(
            std::make_shared<Zelk>(0, 1),
            std::vector<ActionEffects::ActionEffectPtr>{
                std::make_shared<ActionEffects::LoseCoinEffect>(0, 7)}));
        EXPECT_TRUE(again.IsCompleted());
    };
    m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Zelk>(s, 1); };
    m.Start();
    m.RunTurns(1);
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(m.Seat(0).Coins(), 7);
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::EndTurn);
    // The two handlers differ outside their phase: challenge stats throw, whereas a turn result is
    // ignored and its task is simply complete.
    EXPECT_THROW(m.agent->Handler().SetMainActionChallengingStats({}), InvalidOperation);
    EXPECT_TRUE(m.agent->Handler().SetTurnResult(nullptr).IsCompleted())
        << "ignored outside its phase";
}

TEST(TurnStateMachine, TurnsSkipFiredSeatsAndWrap) {
    auto deal = FourSeats();
    // The cards are copied to the burned pile before the hand is cleared, so the seat still
    // accounts for its two cards.
    deal.Players[1].BurnedCard = deal.Players[1].Cards; // seat 1 is out from the start
    deal.Players[1].Cards.clear();
    Match m(deal);
    m.Start(0);
    // Three turn changes from seat 0 skip seat 1, reach 2 and 3, then wrap to 0.
    m.RunTurns(3);
    std::vector<std::string> turns;
    for (const auto& l : m.bus->lines)
        if (l.rfind("Turn", 0) == 0) turns.push_back(l);
    EXPECT_EQ(turns, (std::vector<std::string>{"Turn 2", "Turn 3", "Turn 0"}));
}
