// The local player's cards at a real table, by a finger: a short tap on an offered card selects
// and deselects it and says so, a longer touch is no tap, a 0.5 s hold opens the character's
// page (one CardHold event per hold, whatever the number of seats) and a release or the close
// button closes it; a hide with no page open only hides the close button.

#include <gtest/gtest.h>

#include "controls/actionbars/CardInfoPanel.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using GameLogic::DataModel::CardType;

struct CardInfoAtTheTable : LocalControls {
    std::vector<std::shared_ptr<const Foundation::Analytics::AnalyticsBaseEventModel>> events;

    void SetUp() override {
        LocalControls::SetUp();
        bus->DeclareSignal<Foundation::Analytics::AnalyticsSignal>();
        bus->Subscribe<Foundation::Analytics::AnalyticsSignal>(
            [this](const Foundation::Analytics::AnalyticsSignal& s) { events.push_back(s.Model); });
    }
    // A match dealt at once: the hand lies on the bar.
    void Start(int32_t seats) {
        Load({.seats = seats, .localIndex = 0, .seed = 5});
        ASSERT_TRUE(RunUntil(
            [&] {
                return Presenter().PlayerViews().count(0) && Seat().GetActionBar() &&
                       Bar().Hand().size() == 2;
            },
            5));
        harness->StepSeconds(0.5);
    }
    // The local player's first turn: the match waits for the person.
    void StartOwnTurn() {
        Load({.seats = 3, .localIndex = 0, .seed = 5});
        UntilOwnTurn();
    }
    CardInfoPanel& Info() { return *table->FindComponent<CardInfoPanel>(); }
    bool CloseShown() { return Info()._closeButton->GetNode().ActiveSelf(); }
    float PageAlpha() {
        auto* page = Info().OpenCardInfo();
        return page ? page->GetNode().GetComponent<Platform::UI::CanvasGroup>()->Alpha() : -1;
    }
    std::vector<std::string> CardHolds() {
        std::vector<std::string> holds;
        for (const auto& e : events)
            if (e->EventType == Foundation::Analytics::AnalyticsEventType::CardHold)
                holds.push_back(e->EventNamePostfix);
        return holds;
    }
    // A finger on the card for `seconds`, then lifted.
    void Touch(Platform::Scene::Node& card, double seconds) {
        harness->Press(card);
        harness->StepSeconds(seconds);
        harness->Release(card);
        harness->StepFrames(1);
    }
};

TEST_F(CardInfoAtTheTable, AHoldOpensThePageOnceAndAReleaseOrTheCloseButtonClosesIt) {
    Start(6);
    EXPECT_FALSE(CloseShown());
    // Nothing open: a hide only hides the close button.
    Info()._closeButton->GetNode().SetActive(true);
    Info().HideCardInfo();
    EXPECT_FALSE(CloseShown());
    EXPECT_EQ(Info().OpenCardInfo(), nullptr);

    auto& card = *Bar().Hand().front();
    const auto type = card.GetCard().Type;
    harness->Press(card.GetNode());
    harness->StepSeconds(0.4);
    EXPECT_FALSE(Info().IsOpen()) << "not before half a second";
    harness->StepSeconds(0.2);
    ASSERT_TRUE(Info().IsOpen());
    EXPECT_EQ(Info().OpenCardInfo()->GetCardType(), type);
    EXPECT_TRUE(CloseShown());
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(PageAlpha(), 1) << "faded in";
    // The page shows the card at 336 units, wider than the standard 256-pixel picture.
    auto* picture = Info().OpenCardInfo()->GetNode().FindDeep("Picture");
    ASSERT_TRUE(picture);
    const auto sprite = picture->GetComponent<Platform::UI::Image>()->GetSprite();
    ASSERT_TRUE(sprite && sprite->GetBitmap());
    EXPECT_GE(sprite->GetBitmap()->Width(), 336) << "painted at its width, not stretched";
    harness->StepSeconds(1);
    EXPECT_EQ(CardHolds(), std::vector<std::string>{GameLogic::DataModel::ToString(type)})
        << "one event for the hold, with six seats at the table";
    harness->Release(card.GetNode());
    harness->StepSeconds(0.1);
    EXPECT_FALSE(CloseShown());
    EXPECT_TRUE(Info().IsOpen()) << "fading out";
    harness->StepSeconds(0.2);
    EXPECT_FALSE(Info().IsOpen());
    EXPECT_EQ(CardHolds().size(), 1u);

    // Shown for another character (as the menu's tutorial pages do), then closed by its button.
    Info().ShowCardInfo(CardType::Captain);
    harness->StepSeconds(0.3);
    ASSERT_TRUE(harness->Tap(Info()._closeButton->GetNode()));
    EXPECT_FALSE(CloseShown());
    harness->StepSeconds(0.3);
    EXPECT_FALSE(Info().IsOpen());
    EXPECT_EQ(Info().OpenCardInfo()->GetCardType(), CardType::Captain) << "kept, closed";
}

// During an exchange the offered cards are clickable: what a touch does by its length.
TEST_F(CardInfoAtTheTable, ATapSelectsAndDeselectsALongerTouchIsNoTapAndAHoldShowsThePage) {
    StartOwnTurn();
    auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
    auto exchange = Seat().ExchangeCardsWithAdditionalCards(
        {deal.DeckCards.at(0), deal.DeckCards.at(1)}, ct);
    ASSERT_TRUE(RunUntil([&] { return Presenter().CardPanel()->TaskOf(Seat().Receipt()); }, 5));
    harness->StepSeconds(1.5);
    auto toggles = Presenter().CardPanel()->TaskOf(Seat().Receipt())->CardTogglesList();
    ASSERT_EQ(toggles.size(), 4u);
    auto& card = *toggles.front();
    ASSERT_TRUE(card.Clickable());
    std::vector<bool> reports;
    card.OnCardClicked.Add([&](CardToggle&, bool selected) { reports.push_back(selected); });
    struct Case {
        const char* what;
        double seconds;
        bool selected;
        size_t reports;
        bool page;
    };
    const Case cases[] = {{"a tap selects", 0.1, true, 1, false},
                          {"a second tap deselects", 0.1, false, 2, false},
                          {"a touch past the tap limit is no tap", 0.45, false, 2, false},
                          {"a hold opens the page and selects nothing", 0.7, false, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Touch(card.GetNode(), c.seconds);
        EXPECT_EQ(card.Selected(), c.selected);
        EXPECT_EQ(reports.size(), c.reports);
        EXPECT_EQ(!CardHolds().empty(), c.page);
        harness->StepSeconds(0.5);
    }
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(exchange.IsCompleted());
    ct->Cancel();
    harness->StepFrames(2);
}

// The hand on the bar outside a choice is not clickable: a tap changes nothing.
TEST_F(CardInfoAtTheTable, ATapOnACardNotOfferedChangesNothing) {
    StartOwnTurn();
    auto& card = *Bar().Hand().front();
    ASSERT_FALSE(card.Clickable());
    int reports = 0;
    card.OnCardClicked.Add([&](CardToggle&, bool) { ++reports; });
    Touch(card.GetNode(), 0.1);
    EXPECT_FALSE(card.Selected());
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(Info().IsOpen());
}

} // namespace
