// Seat colours by section without repeats, and the seat countdowns filled every frame.

#include "tests/table/seats/SeatFixture.hpp"

#include "platform/async/MainLoop.hpp"
#include "platform/tween/Sequence.hpp"

namespace {

using namespace SeatTesting;

// Stands in for a coloured part of the seat and draws nothing. Both ways of colouring it append to
// the same list, so a test counts the changes it received by the list's size, and the animated
// counter tells the two ways apart.
class Swatch final : public IColorChangable {
public:
    std::vector<Color> set;
    int animated = 0;
    void SetColor(const Color& color) override { set.push_back(color); }
    // The colour is recorded when the animation is requested, not when it plays, so tests can
    // check it without stepping frames. The returned sequence holds just a wait of the full
    // duration.
    TweenPtr AnimateColor(const Color& color, float duration) override {
        ++animated;
        set.push_back(color);
        auto sequence = Platform::Tween::Sequence::Create();
        sequence->AppendInterval(duration);
        return sequence;
    }
};

const Color kDim{0.5f, 0.5f, 0.5f, 1};
const Color kWhite = Color::White();

struct Colors : ::testing::Test {
    Platform::Testing::ScreenHarness harness; // the tweens' loop
    PlayerViewColorChangeService service;
    std::shared_ptr<Swatch> profile = std::make_shared<Swatch>();
    std::shared_ptr<Swatch> card = std::make_shared<Swatch>();
    // Seat 1 gets one swatch per section, so a request for both sections adds one entry to each
    // list.
    void SetUp() override {
        service.AddToColorChangables(1, Section::Profile, profile);
        service.AddToColorChangables(1, Section::Cards, card);
    }
};

// The expected counts are running totals over the whole table, so the steps depend on their order.
TEST_F(Colors, ARequestReachesTheSectionsInsideItAndNeverRepeatsAColour) {
    struct Step {
        Section section;
        Color color;
        size_t profileChanges, cardChanges;
    };
    // A request is skipped when everything it covers already has the colour. If one part differs,
    // the whole request goes through: step 3 takes the profile from 1 to 2 although it was already
    // dim, because the cards were still white.
    const std::vector<Step> steps = {
        {Section::All, kWhite, 0, 0},   // the registry starts white
        {Section::Profile, kDim, 1, 0}, // the profile only
        {Section::Profile, kDim, 1, 0}, // a repeat costs nothing
        {Section::All, kDim, 2, 1},     // the cards still were white
        {Section::All, kDim, 2, 1},     // now everything is dim
        {Section::Cards, kWhite, 2, 2}, // the cards only
        {Section::All, kWhite, 3, 3},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        service.ChangeColor(1, steps[i].section, steps[i].color);
        EXPECT_EQ(profile->set.size(), steps[i].profileChanges);
        EXPECT_EQ(card->set.size(), steps[i].cardChanges);
    }
    // The last step left everything white, so white adds no items, while dim adds one for the
    // profile and one for the card.
    EXPECT_EQ(service.AnimateColor(1, Section::All, kWhite, 0.25f)->ItemCount(), 0u)
        << "an animated repeat is an empty sequence";
    EXPECT_EQ(service.AnimateColor(1, Section::All, kDim, 0.25f)->ItemCount(), 2u);
}

TEST_F(Colors, CardsRegisteredLaterTakeTheirSectionsLastColour) {
    service.ChangeColor(1, Section::All, kDim);
    auto late = std::make_shared<Swatch>();
    service.AddToColorChangables(1, Section::Cards, late);
    service.AddToColorChangables(1, Section::Cards, late); // once only
    // Registering alone does not colour the newcomer. This call does, and one animation with one
    // recorded colour also proves that the second registration was ignored.
    service.AnimateToLastAppliedColor(1, Section::Cards, 0.25f);
    EXPECT_EQ(late->animated, 1);
    ASSERT_EQ(late->set.size(), 1u);
    EXPECT_EQ(late->set[0], kDim);
    service.RemoveAllColorChangables(1, Section::Cards);
    EXPECT_EQ(service.Find(1)->Count(Section::Cards), 0u);
    EXPECT_EQ(service.Find(1)->Count(Section::Profile), 1u) << "the profile stays registered";
    EXPECT_EQ(service.AnimateToLastAppliedColor(7, Section::All, 0.25f)->ItemCount(), 0u)
        << "a seat with no registry";
}

// At 60 frames a second a countdown of 10 s lasts 600 frames, so each frame takes 1/600 off the
// bar.
TEST_F(Seat, ACountdownFillsEveryFrameAndStaysEmptyOnceTheTimeIsUp) {
    auto timers = std::make_shared<TimerController>();
    timers->Init({AsPlayerView(*view)});
    auto decision = std::make_shared<GameLogic::CancellationTokenSource>();
    auto countdown = timers->StartTimer(false, 3, 10, decision);
    harness.StepFrames(1);
    EXPECT_FALSE(view->SliderTimerShown()) << "shown two frames after it starts";
    harness.StepFrames(1);
    ASSERT_TRUE(view->SliderTimerShown());
    const float first = view->SliderTimerValue();
    EXPECT_NEAR(first, 1 - 1.0f / 600, 1e-4);
    // The value after 299 more frames is 1 - 1/600 - 299/600 = 0.5, checked at each frame so that
    // a jump or a stall cannot hide between the ends.
    for (int frame = 1; frame <= 299; ++frame) {
        harness.StepFrames(1);
        ASSERT_NEAR(view->SliderTimerValue(), first - frame / 600.0f, 1e-3) << "frame " << frame;
    }
    EXPECT_NEAR(view->SliderTimerValue(), 0.5f, 1e-3) << "5 s after it appeared";
    // About 5 s were left, so 6 s runs past the end, and the bar must stop at 0 instead of going
    // negative.
    harness.StepSeconds(6);
    EXPECT_FLOAT_EQ(view->SliderTimerValue(), 0);
    EXPECT_TRUE(view->SliderTimerShown()) << "it never ends a decision";
    // Cancelling the decision's source also cancels the countdown's own source, which is what
    // takes the bar down.
    decision->Cancel();
    EXPECT_TRUE(countdown->IsCancellationRequested());
    harness.StepFrames(1);
    EXPECT_FALSE(view->SliderTimerShown()) << "hidden within a frame of the decision's end";

    // A new bar starts full; a ring and a bar use their own displays.
    auto ring = timers->StartTimer(true, 3, 4, nullptr);
    // Three frames into 4 s, or 240 frames, the bar has lost only about 1 percent, so a value left
    // from the earlier empty bar would fail.
    auto bar = timers->StartTimer(false, 3, 4, nullptr);
    harness.StepFrames(3);
    EXPECT_TRUE(view->TurnTimerShown());
    EXPECT_GT(view->SliderTimerValue(), 0.98f);
    ring->Cancel();
    harness.StepFrames(1);
    EXPECT_FALSE(view->TurnTimerShown());
    EXPECT_TRUE(view->SliderTimerShown());
    bar->Cancel();
}

TEST_F(Seat, ACountdownCancelledEarlyShowsNothingAndNoTimeShowsAnEmptyRing) {
    auto timers = std::make_shared<TimerController>();
    timers->Init({AsPlayerView(*view)});
    auto early = timers->StartTimer(true, 3, 10, nullptr);
    harness.StepFrames(1);
    // The cancellation falls in the frame before the display appears, so the countdown must end
    // without ever showing it.
    early->Cancel();
    harness.StepFrames(3);
    EXPECT_FALSE(view->TurnTimerShown());
    EXPECT_EQ(timers->Running(), 0u);

    auto none = timers->StartTimer(true, 3, 0, nullptr);
    harness.StepFrames(3);
    EXPECT_TRUE(view->TurnTimerShown());
    EXPECT_FLOAT_EQ(view->TurnTimerFill(), 0) << "no time at all: an empty ring, no division";
    none->Cancel();
    // Only seat 3 was given to Init, so a countdown for seat 9 is refused.
    EXPECT_THROW(timers->StartTimer(true, 9, 5, nullptr), GameLogic::InvalidOperation);
}

} // namespace
