// The local player's cards keep their order when they rise to be chosen from: the card on the
// hand's right is on the right of the choice, in either language (the hand reads right to left
// in Persian).

#include <gtest/gtest.h>

#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

struct CardChoiceOrder : LocalControls, ::testing::WithParamInterface<LanguageType> {};

TEST_P(CardChoiceOrder, TheRaisedCardsStandInTheHandsOrder) {
    Load({.seats = 3, .localIndex = 0, .seed = 5, .language = GetParam()});
    UntilOwnTurn();
    auto reason = std::make_shared<
        GameLogic::DataModel::ExpiringCardReason::AssassinateExpiringCardReason>();
    reason->assassinPlayerIndex = 1;
    auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
    auto loss = Seat().PickOneCardForExpiring(reason, ct);
    ASSERT_TRUE(RunUntil([&] { return Panel().TaskOf(Seat().Receipt()); }, 5));
    const auto toggles = Panel().TaskOf(Seat().Receipt())->CardTogglesList();
    ASSERT_EQ(toggles.size(), 2u);
    auto x = [](const CardToggle* toggle) { return toggle->GetNode().Transform().Position().x; };
    const bool firstOnTheRight = x(toggles[0]) > x(toggles[1]);
    harness->StepSeconds(1.5); // risen
    ASSERT_TRUE(Panel().IsMaximized());
    EXPECT_EQ(x(toggles[0]) > x(toggles[1]), firstOnTheRight);
    ct->Cancel();
    harness->StepFrames(2);
}

INSTANTIATE_TEST_SUITE_P(Languages, CardChoiceOrder,
                         ::testing::Values(LanguageType::En, LanguageType::Fa));

} // namespace
