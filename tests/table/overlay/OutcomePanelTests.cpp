// The turn outcome panel: one row per player the turn touched, rebuilt for every turn, the
// turn holder's outcome on a row of its own when the turn left them untouched.

#include <gtest/gtest.h>

#include "table/overlay/OutcomeView.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

// Drives one panel through three turns, a steal, a caught bluff and an income, so each
// ShowTurnResult has to replace what the previous one left behind.
TEST_F(ScriptedTurns, TheOutcomePanelHasARowPerTouchedPlayerAndIsRebuiltEachTurn) {
    LoadScripted();
    auto& panel = table->Context().Resolve<OutcomeView::Factory>()->Create(table->Root());
    // Seats count from 0 while shown names count from 1, so seat 1 is "Player 2". The name is set
    // just once; the later turns do not update it.
    panel.SetTurnHolderName("Player 2");
    auto steal = std::make_shared<MainActions::Steal>(1, 2, false);
    panel.ShowTurnResult(
        TurnResult(steal, nullptr, nullptr, nullptr, nullptr, nullptr,
                   Effects{std::make_shared<ActionEffects::StealCoinEffect>(1, 2, 2)}));
    // Rows are looked up by seat: one steal effect touches seats 1 and 2, hence two rows.
    ASSERT_EQ(panel.Rows().size(), 2u);
    const std::string thief = TextUnder(panel.Rows().at(1)->GetNode());
    const std::string victim = TextUnder(panel.Rows().at(2)->GetNode());
    EXPECT_NE(thief.find("+2 coins"), std::string::npos) << thief;
    EXPECT_NE(thief.find("Player 2"), std::string::npos);
    EXPECT_NE(victim.find("2"), std::string::npos) << victim;
    EXPECT_EQ(victim.find("+"), std::string::npos) << "a loss reads without a sign";
    EXPECT_NE(TextUnder(panel.GetNode()).find("Player 2's turn"), std::string::npos);
    harness->StepFrames(2);
    Shot("outcome-panel-en.png");

    // Next turn: a caught Tax bluff costs its holder a card; the old rows go.
    auto& pool = *table->Context().Resolve<CardView::Factory>();
    auto tax = std::make_shared<MainActions::Tax>(3, true);
    auto caught = std::make_shared<ChallengeResult>(
        3, 0, CardType::Duke, true,
        Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
            3, Card(5, CardType::Contessa), ExpiringCardReasonType::Challenge)});
    panel.ShowTurnResult(TurnResult(tax, std::make_shared<Challenge>(0, true), caught, nullptr,
                                    nullptr, nullptr, Effects{}));
    // The lost card travels in the challenge result, not in the final effects, so Rows() stays
    // empty. The holder's own row is outside Rows(), which is why the text is read from the whole
    // panel below.
    EXPECT_TRUE(panel.Rows().empty()) << "no final effects this turn";
    const std::string all = TextUnder(panel.GetNode());
    EXPECT_EQ(all.find("+2"), std::string::npos) << "the steal's rows are gone";
    EXPECT_NE(all.find("Player 4"), std::string::npos) << "the holder's outcome row: " << all;
    EXPECT_NE(all.find("Tax failed"), std::string::npos) << all;
    // Counted just before the next rebuild, so a card view kept by the new row would show up as a
    // difference.
    const auto active = pool.NumActive();
    panel.ShowTurnResult(TurnResult(std::make_shared<MainActions::Income>(0), nullptr, nullptr,
                                    nullptr, nullptr, nullptr,
                                    Effects{std::make_shared<ActionEffects::AddCoinEffect>(0, 1)}));
    EXPECT_EQ(pool.NumActive(), active) << "rows borrow no card views they keep";
    const std::string income = TextUnder(panel.GetNode());
    EXPECT_NE(income.find("+1 coin"), std::string::npos) << income;
    // "+1 coin" is also the start of "+1 coins", so the check above would pass on a wrong plural
    // by itself.
    EXPECT_EQ(income.find("+1 coins"), std::string::npos) << "one coin is no plural";
    // Seat 0's row already shows the income; giving it a second effect must throw. The temporary
    // effect lives until the call ends, long enough for the raw pointer.
    EXPECT_THROW(panel.Rows().at(0)->InitializeRow(
                     std::make_shared<ActionEffects::StealCoinEffect>(0, 1, 2).get()),
                 std::exception);
}

} // namespace
