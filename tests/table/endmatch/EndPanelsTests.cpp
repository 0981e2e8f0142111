// The end panels on a headless screen: the trophy bonus timeline by the number of trophy
// actions, the counter it ends at, the losing panel filled once, the winning panel's name, the
// coin and trophy amounts on one line in both languages.

#include <gtest/gtest.h>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "table/endmatch/EndPanels.hpp"

namespace {

using namespace Scenes::Environment;
using namespace NetworkAdapter::Entities;

// Runs the winning and losing end panels on a test screen and reads back their texts, reward
// counters and bonus animation. SetUp binds the shared user data, localization and avatar sprites,
// registers a screen that builds both panels, and loads it. Fresh loads that screen again and so
// replaces the panels behind winning and losing. A test sets the language or user it needs, calls
// Show with a result from WithBonuses, steps the harness through time and then inspects the
// panels.
struct EndPanels : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    // The panels get this same object through the binding, so a user set here after the screen has
    // loaded is still seen by the next Show.
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> init;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization =
        Foundation::Localization::LocalizationFilesContainer::LoadDefault();
    // Non-owning pointers into the loaded screen. The screen's build function sets them again at
    // each load, so copies of them must not be kept across Fresh.
    WinningView* winning = nullptr;
    LosingView* losing = nullptr;

    void SetUp() override {
        init = std::make_shared<Foundation::InitData::ClientInitDataContainer>();
        // The bindings are made before Fresh loads the screen, because the panels are built during
        // that load with these objects.
        harness.Project().BindInstance(init);
        harness.Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        harness.Project().BindInstance<Foundation::UiKit::IIdSpriteGetter>(
            Foundation::UiKit::MakeAvatarSprites());
        harness.Scenes().Register(
            0, Platform::Scene::ScreenDefinition{
                   "Panels", [](Platform::DI::Context& c) { InstallEndPanels(c); },
                   [this](Platform::Scene::Screen& s) {
                       winning = Platform::Scene::Instantiate(MakeWinningViewTemplate(), s.Root(),
                                                              "Winning")
                                     .GetComponent<WinningView>();
                       losing = Platform::Scene::Instantiate(MakeLosingViewTemplate(), s.Root(),
                                                             "Losing")
                                    .GetComponent<LosingView>();
                   }});
        Fresh();
    }
    // Gives a test unused panels. This matters for the losing panel, which takes only its first
    // Show, and for a bonus timeline that must start at zero. One frame is stepped before anything
    // is shown.
    void Fresh() {
        harness.Load(0);
        harness.StepFrames(1);
    }
    // The bonuses are worth 2, 3, 4 and so on, added to a default of 40. Three of them give 40 + 2
    // + 3 + 4 = 49, the final counter in the timeline test. With a count of 0 the trophy data is
    // still set, but its list is empty.
    static EndMatchUserResult WithBonuses(int count) {
        EndMatchUserResult result;
        result.UserId = "u1";
        EndGameTrophyData data;
        data.DefaultTrophy = 40;
        for (int i = 0; i < count; ++i)
            data.TrophyActions.push_back(
                {TrophyActionTier::Gold, 2 + i, "Key" + std::to_string(i), "Title"});
        result.TrophyData = data;
        return result;
    }
    // The coins' and the trophies' amounts of a panel's reward row.
    static std::pair<const Platform::UI::Text*, const Platform::UI::Text*>
    Amounts(EndPanelBase& panel) {
        // The row holds coins first and trophies second, and the trophy amount is in the animated
        // view's second text. Any other number of views gives two nulls, which callers must check
        // before using the texts.
        const auto& views = panel.RewardViews();
        if (views.size() != 2u) return {nullptr, nullptr};
        return {views[0].Get()->_rewardAmountText.Get(),
                dynamic_cast<Foundation::Rewards::AnimatedRewardView&>(*views[1])
                    ._rewardAmountText2.Get()};
    }
    // The animated trophy counter is the second reward view. A missing view or one of another type
    // throws, so the test fails instead of reading a wrong object.
    Foundation::Rewards::AnimatedRewardView& Counter(EndPanelBase& panel) {
        return dynamic_cast<Foundation::Rewards::AnimatedRewardView&>(*panel.RewardViews().at(1));
    }
};

TEST_F(EndPanels, TheBonusTimelineByTheNumberOfTrophyActions) {
    // The hit times are when the flights start, counted from Show and 0.4 s apart. A trophy
    // reaches the counter 0.4 s later than its entry here.
    struct Case {
        int actions;
        std::vector<double> hitTimes;
        int counterAtEnd, particles;
        bool slot2, slot3;
    };
    const std::vector<Case> cases = {
        {1, {2.3}, 42, 2, false, false},
        {2, {2.3, 2.7}, 45, 4, true, false},
        {3, {2.3, 2.7, 3.1}, 49, 9, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.actions) + " actions");
        Fresh();
        winning->Show(10, 0, 9, WithBonuses(c.actions));
        auto* animator = winning->trophyRewardAnimator.Get();
        ASSERT_TRUE(animator->GetNode().ActiveSelf());
        // The counter starts from the default trophies of the result, not from the 9 passed to
        // Show.
        EXPECT_EQ(Counter(*winning).CurrentAmount, 40);
        double t = 0;
        for (size_t i = 0; i < c.hitTimes.size(); ++i) {
            // Each trophy lands 0.4 s after its flight starts (0.1 s pause, 0.3 s path).
            harness.StepSeconds(c.hitTimes[i] + 0.35 - t - 0.1);
            EXPECT_EQ(animator->Hits(), static_cast<int>(i));
            harness.StepSeconds(0.2);
            EXPECT_EQ(animator->Hits(), static_cast<int>(i) + 1);
            t = c.hitTimes[i] + 0.45;
        }
        // Leaves time after the last landing for the counter and the closing animations to finish
        // before the end state is read.
        harness.StepSeconds(3);
        EXPECT_EQ(Counter(*winning).CurrentAmount, c.counterAtEnd);
        EXPECT_EQ(animator->ParticlesEmitted(), c.particles);
        // Slots beyond the number of actions stay hidden: the second needs two actions, the third
        // needs three.
        EXPECT_EQ(animator->bonus2->GetNode().ActiveSelf(), c.slot2);
        EXPECT_EQ(animator->bonus3->GetNode().ActiveSelf(), c.slot3);
        EXPECT_FALSE(animator->shadowObject->ActiveSelf()) << "the shadow is gone at the end";
        // The key with no text shows itself.
        EXPECT_EQ(animator->items[0]->titleText->GetText(), "TrophyReward/Title");
    }
}

TEST_F(EndPanels, NoTrophyActionsHideTheBonusesAndShowTheEarnedTrophies) {
    auto result = WithBonuses(0);
    losing->Show("Mina", 3, -5, 0, -8, result);
    EXPECT_TRUE(losing->IsShown());
    EXPECT_FALSE(losing->trophyRewardAnimator->GetNode().ActiveSelf());
    EXPECT_EQ(losing->_winnerText->GetText(), "Mina");
    // Filled once: the end of the game after leaving changes nothing.
    losing->Show("Other", 4, 50, 0, 50, WithBonuses(3));
    EXPECT_EQ(losing->_winnerText->GetText(), "Mina");
    // Two rewards, not four: the second Show neither replaced the row nor added to it.
    EXPECT_EQ(losing->RewardViews().size(), 2u);
}

TEST_F(EndPanels, TheWinnerWithoutANameIsShownByTheUpperCasedUserId) {
    NetworkAdapter::Entities::UserDto user;
    user.user_id = "ab12cd";
    user.name = "";
    // Set after the panels were built, so the name must be read when Show is called. With an empty
    // name the id "ab12cd" takes its place in capitals.
    init->SetUser(user);
    winning->Show(1, 0, 1, WithBonuses(0));
    EXPECT_EQ(winning->username->GetText(), "AB12CD");
    int clicked = 0;
    winning->Clicked.Add([&] { ++clicked; });
    // The tap goes through the screen to the button, so this also covers that nothing on the panel
    // blocks it.
    ASSERT_TRUE(harness.Tap(winning->_button->GetNode()));
    EXPECT_EQ(clicked, 1);
}

// The names on the panels at the server's longest, and rewards in the millions: each name on
// its one line in its box (a name too long for it ends in an ellipsis), each amount whole
// inside the card and apart from the other, in both languages.
TEST_F(EndPanels, LongNamesAndAmountsInTheMillionsStayInTheirPlaces) {
    const std::string persian = "\u0639\u0628\u062f\u0627\u0644\u062d\u0633\u06cc\u0646 "
                                "\u0634\u0647\u0631\u06cc\u0627\u0631\u067e\u0648\u0631 "
                                "\u06a9\u0631\u0645\u0627\u0646";
    // Thirty-two of a very wide letter, meant to be too long for the name's box even at its
    // smallest size.
    const std::string wide(32, 'W');
    // A name passes if it is on one line with no word broken, is no wider than its box, with half
    // a unit allowed for rounding, and keeps a font size of at least 40. Shrinking a long name
    // further to make it fit would therefore fail.
    auto inBox = [](const Platform::UI::Text& text) {
        SCOPED_TRACE(text.GetText());
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        EXPECT_FALSE(text.Layout().brokeWord);
        EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
        EXPECT_GE(text.UsedFontSize(), 40);
    };
    for (auto language : {Tavrosk::MultiBuild::LanguageType::En,
                          Tavrosk::MultiBuild::LanguageType::Fa}) {
        for (const auto& name : {persian, wide}) {
            SCOPED_TRACE(name + (language == Tavrosk::MultiBuild::LanguageType::Fa ? " fa" : ""));
            // Changed before Fresh, so the panels are built in the language under test.
            localization->ChangeLanguage(language);
            Fresh();
            UserDto user;
            user.user_id = "u1";
            user.name = name;
            init->SetUser(user);
            winning->Show(1234567, 0, 7654321, WithBonuses(0));
            losing->Show(name, 3, -1234567, 0, -7654321, WithBonuses(0));
            harness.StepFrames(1);
            inBox(*winning->username.Get());
            inBox(*losing->_winnerText.Get());
            // Expects a difference in exactly one case: the wide name is cut, while the Persian
            // one must be shown whole.
            EXPECT_EQ(winning->username->ShownText() != name, name == wide);
            for (EndPanelBase* panel : {static_cast<EndPanelBase*>(winning),
                                        static_cast<EndPanelBase*>(losing)}) {
                const auto [coins, trophies] = Amounts(*panel);
                ASSERT_TRUE(coins && trophies);
                // Gives the part of the text's box that the text covers across, since two boxes
                // may overlap while their texts do not. Content width is in local units, so it is
                // scaled to the screen. With a box at x 100, 200 wide on screen and 400 locally, a
                // content width of 100 becomes 50: it starts at 100 if left-aligned, 250 if
                // right-aligned and 175 if centred. The height stays that of the box.
                auto inked = [](const Platform::UI::Text& text) {
                    const auto box = text.GetNode().Transform().WorldRect();
                    const float scale = box.width / text.GetNode().Transform().Size().x;
                    const float width = text.Layout().contentWidth * scale;
                    const float start =
                        text.Horizontal() == Platform::UI::HorizontalAlignment::Left ? box.x
                        : text.Horizontal() == Platform::UI::HorizontalAlignment::Right
                            ? box.xMax() - width
                            : box.Center().x - width / 2;
                    return Platform::Render::Rect{start, box.y, width, box.height};
                };
                const auto a = inked(*coins), b = inked(*trophies);
                EXPECT_FALSE(a.Overlaps(b)) << coins->GetText() << " / " << trophies->GetText();
                const auto card = panel->GetNode().Find("Card")->Transform().WorldRect();
                // Both corners inside the card mean that the whole rectangle is inside, so a long
                // amount may not stick out on either side.
                for (const auto& r : {a, b})
                    EXPECT_TRUE(card.Contains(r.Min()) && card.Contains(r.Max()));
            }
        }
    }
}

// Where a person reads the amount: its first line's baseline on the screen.
float Baseline(const Platform::UI::Text& text) {
    // The line's baseline is measured from the top of the text, so the box's position on the
    // screen is added. A text without lines has no baseline and gives -1.
    const auto& layout = text.Layout();
    if (layout.lines.empty()) return -1;
    return text.GetNode().Transform().WorldRect().y + layout.lines.front().baseline;
}

TEST_F(EndPanels, TheCoinsAndTrophiesEarnedStandOnOneLineInBothLanguages) {
    for (auto language : {Tavrosk::MultiBuild::LanguageType::En,
                          Tavrosk::MultiBuild::LanguageType::Fa}) {
        SCOPED_TRACE(language == Tavrosk::MultiBuild::LanguageType::Fa ? "Persian" : "English");
        localization->ChangeLanguage(language);
        Fresh();
        losing->Show("Mina", 3, -50, 10, -5, WithBonuses(0));
        harness.StepFrames(1);
        ASSERT_EQ(losing->RewardViews().size(), 2u);
        const auto [coins, trophies] = Amounts(*losing);
        ASSERT_TRUE(coins && trophies);
        // Baselines are compared, not the tops of the boxes, so amounts in boxes of different
        // height or font size can still count as one line. Up to 2 units of difference are
        // accepted.
        EXPECT_NEAR(Baseline(*coins), Baseline(*trophies), 2.0f)
            << coins->GetText() << " beside " << trophies->GetText();
    }
}

} // namespace
