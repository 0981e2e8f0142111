// The remote seat: coins, its hand and lost cards, the card change paced to its seconds, the
// marks and the countdown displays, elimination and the flush of a resynchronisation.

#include "tests/table/seats/SeatFixture.hpp"

#include "table/cards/TableText.hpp"

namespace {

using namespace SeatTesting;

// The sum 3 - 5 is held at 0 and that 0 is what gets stored: adding 2 afterwards shows 2, not 0 or
// a negative number.
TEST_F(Seat, CoinsNeverGoBelowZeroAndAnimatedSumsShowWhenPlayed) {
    view->SetGems(3);
    view->SumGems(-5, true);
    EXPECT_EQ(view->ShownGems(), 0);
    EXPECT_EQ(view->_gemsText->GetText(), "0");
    auto sequence = view->SumGems(2, false);
    EXPECT_EQ(view->_gemsText->GetText(), "0") << "the text changes when the sequence plays";
    harness.StepSeconds(0.5);
    EXPECT_EQ(view->_gemsText->GetText(), "2");
    // The text is back at its normal scale once the animation has ended.
    EXPECT_FLOAT_EQ(view->_gemsText->GetNode().Transform().LocalScale().x, 1);
}

// A seat's name is one line at a readable size: a long one, or the server's longest word,
// ends in an ellipsis instead of shrinking too small to read or breaking across lines.
TEST_F(Seat, ALongNameIsOneReadableLineEndingInAnEllipsis) {
    // The cut flag says whether the drawn text must differ from the full name.
    struct Case {
        std::string name;
        bool cut;
    } const cases[] = {
        {"Sara", false},
        {"Maximilian Wolfeschlegels", true},
        {"\u0639\u0628\u062f\u0627\u0644\u062d\u0633\u06cc\u0646 \u0634\u0647\u0631\u06cc"
         "\u0627\u0631\u067e\u0648\u0631 \u06a9\u0631\u0645\u0627\u0646",
         true},
        {std::string(32, 'W'), true},
    };
    auto& text = *view->_nameText.Get();
    const auto box = text.GetNode().Transform().Size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetProfileData(c.name, nullptr);
        // The view keeps the full name even when the drawn text is cut, so the two are checked
        // separately.
        EXPECT_EQ(view->ShownName(), c.name);
        // Half a unit is allowed for rounding in the text measurement.
        EXPECT_LE(text.Layout().contentWidth, box.x + 0.5f);
        EXPECT_FALSE(text.Layout().brokeWord);
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        EXPECT_GE(text.UsedFontSize(), Scenes::Environment::TableText::kSmallestName);
        EXPECT_EQ(text.ShownText() != c.name, c.cut) << text.ShownText();
    }
}

// Follows one card from the hand to the lost cards, then lays the same state out again from
// scratch, as after a resynchronisation.
TEST_F(Seat, TheHandAndTheLostCardsSitInTheSlotsAndALossIsNeverShownTwice) {
    const Card duke(1, CardType::Duke), captain(10, CardType::Captain);
    auto made = view->SetCards({duke, captain}, true);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetNode().Parent()->Name(), "Slot0");
    EXPECT_EQ(made[1]->GetNode().Parent()->Name(), "Slot1");
    EXPECT_FALSE(made[0]->IsFaceShown()) << "another player's hand is face down";
    // Each live card is registered with the colour service under seat 3, so it takes part in the
    // seat's colour changes.
    EXPECT_EQ(view->ColorService().Find(3)->Count(Section::Cards), 2u);

    view->ExpireCard(duke, 1);
    // The loss is animated, so the lists and the grey look are checked after it has had time to
    // finish.
    harness.StepSeconds(0.6);
    ASSERT_EQ(view->LiveCards().size(), 1u);
    ASSERT_EQ(view->BurnedCards().size(), 1u);
    auto& lost = *view->BurnedCards()[0];
    EXPECT_TRUE(lost.IsFaceShown());
    EXPECT_FLOAT_EQ(lost._cardFrontImage->Effects().grey, 1);
    EXPECT_FLOAT_EQ(lost._cardFrontImage->Effects().transparency, 0.7f);
    // The lost card has left the colour registry, so later colour requests for the cards section
    // no longer reach it.
    EXPECT_EQ(view->ColorService().Find(3)->Count(Section::Cards), 1u);
    EXPECT_THROW(view->ExpireCard(duke, 1), GameLogic::InvalidOperation)
        << "a card the seat no longer holds";

    // A re-laid seat that shows the loss already: the live card is burned but not listed twice.
    view->Flush();
    view->SetCards({captain}, true);
    view->SetBurnCards({duke}, true);
    sounds.clear();
    view->SetBurnCards({}, true);
    EXPECT_TRUE(sounds.empty()) << "no lost cards, no sound";
    // One live card and one lost card already fill both slots, so a further lost card has no
    // place.
    EXPECT_THROW(view->SetBurnCards({Card(5, CardType::Ambassador)}, true), std::logic_error)
        << "two slots: live cards first, lost cards after them";
}

// The card view is reused: the same object leaves, takes the new card and comes home, so pointers
// to it stay valid through the change.
TEST_F(Seat, ACardChangeLastsExactlyItsSecondsAndNoTimeEndsItAtOnce) {
    const Card duke(1, CardType::Duke), contessa(13, CardType::Contessa);
    auto made = view->SetCards({duke, Card(10, CardType::Captain)}, true);
    // The resting place is noted before the change starts, as both later position checks compare
    // with it.
    const auto home = made[0]->GetNode().Transform().Position();
    view->ChangeCard(duke, contessa, 2);
    harness.StepSeconds(1);
    EXPECT_NE(made[0]->GetNode().Transform().Position().y, home.y) << "on its way";
    // Completes the 2 s and adds two frames of slack, so the last step of the animation has surely
    // been applied.
    harness.StepSeconds(1 + 2.0 / 60);
    EXPECT_EQ(made[0]->GetCard(), contessa);
    EXPECT_NEAR(made[0]->GetNode().Transform().Position().y, home.y, 0.01);
    EXPECT_EQ(made[0]->GetNode().Name(), "ContessaCardView");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), AudioLibrarySounds::ExchangeInSoundObject),
              sounds.end());

    // With zero seconds no frame is stepped before the check: the card must be replaced within the
    // call itself.
    view->ChangeCard(contessa, duke, 0);
    EXPECT_EQ(made[0]->GetCard(), duke) << "the end state at once";
    // The seat now holds the duke again, so asking to replace the contessa names a card it does
    // not have.
    EXPECT_THROW(view->ChangeCard(contessa, duke, 1), GameLogic::InvalidOperation);
}

// Each row sets the target mark and the turn mark first, since the ring's effect on the seat's
// scale depends on both.
TEST_F(Seat, TheRingEnlargesOnlyAnUntargetedSeatAndShrinksOnlyTheTurnHolder) {
    struct Case {
        bool targeted, turnHolder, on;
        float scaleAfter;
    };
    for (const Case c : {Case{false, false, true, 1.08f}, Case{true, false, true, 1},
                         Case{false, true, true, 1.08f}}) {
        // The first row ends with the seat still at 1.08 while the second expects 1, so the rows
        // must not inherit state from each other.
        view->Flush();
        view->SetTargetIndicatorActive(c.targeted);
        view->SetActiveTurnIndicator(c.turnHolder);
        view->SetTurnTimerActive(c.on);
        harness.StepSeconds(0.3);
        EXPECT_TRUE(view->TurnTimerShown());
        EXPECT_FLOAT_EQ(view->GetNode().Transform().LocalScale().x, c.scaleAfter);
        view->SetTurnTimerActive(false);
        harness.StepSeconds(0.3);
        EXPECT_FALSE(view->TurnTimerShown());
        // Hiding the ring brings the turn holder from 1.08 back to 1. The other rows keep their
        // scale: 1.08 for the untargeted seat and 1 for the targeted one.
        EXPECT_FLOAT_EQ(view->GetNode().Transform().LocalScale().x,
                        c.turnHolder ? 1 : c.scaleAfter);
    }
}

// Elimination is the one state that Flush must not clear. The hand and the turn displays go, but
// the loser mark and the full grey stay.
TEST_F(Seat, EliminationGreysTheSeatOnceAndAFlushKeepsItOut) {
    view->SetCards({Card(1, CardType::Duke)}, true);
    view->SetPlayerAsALoser();
    harness.StepSeconds(0.6);
    EXPECT_TRUE(view->LoserShown());
    EXPECT_FLOAT_EQ(view->GreyOut(), 1);
    EXPECT_EQ(
        std::count(sounds.begin(), sounds.end(), AudioLibrarySounds::PlayerEliminationSoundObject),
        1);
    view->Flush();
    EXPECT_TRUE(view->LoserShown());
    EXPECT_FLOAT_EQ(view->GreyOut(), 1);
    // The seat is already out, so this second call must leave the count of elimination sounds at
    // 1.
    view->SetPlayerAsALoser();
    EXPECT_EQ(
        std::count(sounds.begin(), sounds.end(), AudioLibrarySounds::PlayerEliminationSoundObject),
        1)
        << "laying an eliminated seat out again repeats no sound";
    EXPECT_TRUE(view->LiveCards().empty());
    EXPECT_FALSE(view->TurnIndicatorShown());
    EXPECT_FALSE(view->SliderTimerShown());
}

TEST_F(Seat, TheProfileButtonNamesTheSeat) {
    std::vector<int32_t> clicked;
    view->ProfileButtonClicked().Add([&](int32_t seat) { clicked.push_back(seat); });
    EXPECT_TRUE(harness.Tap("Seat/ProfileButton"));
    // The click carries the seat's own index, 3 in this fixture, so one handler can serve several
    // seats.
    EXPECT_EQ(clicked, std::vector<int32_t>{3});
    // Both names lead to the same node, so effects placed through either one share a parent.
    EXPECT_EQ(&view->GetBombContainerTransform(), &view->GetParticleContainerTransform());
}

TEST_F(Seat, APresetMessageDimsTheSeatUntilThreeAndAHalfSecondsAfterTheLastOne) {
    view->ShowPresetMessage({}, "Hi");
    harness.StepSeconds(1);
    view->ShowPresetMessage({}, "Hi again");
    // This is 3.9 s after the first message but 2.9 s after the second. If the first message's
    // delay still counted, the dimming would have ended at 3.5 s.
    harness.StepSeconds(2.9);
    EXPECT_NEAR(view->dimImage->Alpha(), 0.75f, 0.01f);
    // Now 3.6 s have passed since the last message, just over the limit.
    harness.StepSeconds(0.7);
    EXPECT_NEAR(view->dimImage->Alpha(), 0, 0.01f);
}

// Slots are the seats' centres, so half the seat's size is taken off or added to find its edges.
// Each count from 1 to 5 has its own layout to check.
TEST(SeatLayout, OtherSeatsStandApartInsideThePortraitScreen) {
    for (size_t count = 1; count <= 5; ++count) {
        const auto slots = SeatLayout::Slots(count);
        ASSERT_EQ(slots.size(), count);
        const Vector2 size = SeatLook::Remote().size;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_GE(slots[i].x - size.x / 2, 0);
            EXPECT_LE(slots[i].x + size.x / 2, 1080);
            EXPECT_LE(slots[i].y + size.y / 2, 1920);
            EXPECT_GE(slots[i].y - size.y / 2, 760) << "clear of the raised lower panel";
            for (size_t j = i + 1; j < count; ++j) {
                // Two seats overlap only if they are too close on both axes, so enough distance on
                // one is sufficient. Touching edges are allowed.
                const bool apart = std::abs(slots[i].x - slots[j].x) >= size.x ||
                                   std::abs(slots[i].y - slots[j].y) >= size.y;
                EXPECT_TRUE(apart) << count << " seats: " << i << " and " << j << " overlap";
            }
        }
    }
}

} // namespace
