// The main page in the menu the app builds: the float buttons it keeps in step with the models
// it is given, the profile bar's trophy road to the friends page, and a room the rooms list
// does not hold.
#include "tests/menu/screen/MenuScreen.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "menu/floatbuttons/FloatButtons.hpp"
#include "menu/mainpage/MainPageController.hpp"
#include "menu/pages/ActivePageController.hpp"

namespace {

using namespace Scenes::MainMenu;
using namespace Scenes::MainMenu::FloatButtons;
using Foundation::Analytics::AnalyticsEventType;

struct MainPage : MenuScreen {
    MainPageController& Page() { return *Controller().MainPage(); }
    // The menu opened in `language`, at rest.
    MainPageProfileBar& OpenIn(Tavrosk::MultiBuild::LanguageType language) {
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(language);
        OpenMenu();
        harness->StepFrames(2);
        return *Page()._mainPageProfileBar;
    }
    std::vector<std::shared_ptr<FloatButtonModelBase>> Shown() {
        std::vector<std::shared_ptr<FloatButtonModelBase>> models;
        for (const auto& button : Page().FloatButtons())
            models.push_back(button->GetFloatButtonModelBase());
        return models;
    }
};

// Models already shown are not made twice, models left out go (view and all), a model whose
// conditions are false makes nothing, and removing a type not shown changes nothing.
TEST_F(MainPage, FloatButtonsFollowTheModelsGiven) {
    OpenMenu();
    auto noop = [] {};
    auto referral = std::make_shared<ReferralFloatButtonModel>(noop, FloatButtonSide::Left,
                                                               FloatButtonType::Referral, true);
    auto daily = std::make_shared<DailyRewardFloatButtonModel>(noop, FloatButtonSide::UpRight,
                                                               FloatButtonType::DailyReward, true);
    auto hidden = std::make_shared<LeagueLeaderboardFloatButtonModel>(
        noop, FloatButtonSide::None, FloatButtonType::LeagueLeaderboard, false);
    using Models = std::vector<std::shared_ptr<FloatButtonModelBase>>;

    Page().UpdateFloatButtons({referral, daily, hidden});
    EXPECT_EQ(Shown(), (Models{referral, daily}));
    auto* referralView = dynamic_cast<FloatButtonBase*>(Page().FloatButtons().front().get());
    ASSERT_NE(referralView, nullptr);
    Platform::Scene::NodeRef referralNode(referralView->GetNode());

    Page().UpdateFloatButtons({daily, referral});
    EXPECT_EQ(Shown(), (Models{referral, daily})) << "nothing made twice";

    Page().UpdateFloatButtons({daily});
    harness->StepFrames(1);
    EXPECT_EQ(Shown(), (Models{daily}));
    EXPECT_FALSE(referralNode.Get()) << "the dropped model's view is gone";

    Page().RemoveFloatButton(FloatButtonType::Referral);
    EXPECT_EQ(Shown(), (Models{daily}));
    Page().RemoveFloatButton(FloatButtonType::DailyReward);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MainPage, TheProfileBarsTrophiesLeadToTheFriendsPage) {
    OpenMenu();
    EXPECT_TRUE(harness->Tap("Pages/PageRoot/MainPage/ProfileBar/TrophyButton"));
    harness->StepSeconds(0.6);
    EXPECT_EQ(
        harness->Scenes().ActiveScene()->FindComponent<ActivePageController>()->GetActivePageType(),
        PageType::Pwf);
}

// The level is the experience, which runs into the thousands: its badge widens over the bar to
// hold it at full size, clear of the badge's ends and inside the profile button, in either
// direction; a short level keeps the badge round.
TEST_F(MainPage, TheLevelBadgeHoldsItsNumber) {
    using Tavrosk::MultiBuild::LanguageType;
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        auto& bar = OpenIn(language);
        auto& text = bar._xpBar->_levelText->Widget();
        auto& badge = *text.GetNode().Parent();
        const auto profile = bar._profileButton->GetNode().Transform().WorldRect();
        for (int32_t exp : {7, 120, 4500, 123456}) {
            SCOPED_TRACE(std::to_string(exp) + (language == LanguageType::Fa ? " fa" : " en"));
            bar.SetLevel(exp, 0);
            harness->StepFrames(1);
            const auto size = badge.Transform().Size();
            EXPECT_EQ(text.UsedFontSize(), text.FontSize()) << "not shrunk";
            EXPECT_LE(text.Layout().contentWidth + 2 * 8, size.x + 0.5f);
            if (exp < 100) {
                EXPECT_EQ(size.x, size.y) << "round";
            }
            const auto drawn = badge.Transform().WorldRect();
            EXPECT_GE(drawn.xMin(), profile.xMin() - 0.5f);
            EXPECT_LE(drawn.xMax(), profile.xMax() + 0.5f);
        }
    }
    // Persian's "۱۲۰" fits the round badge; after a switch to English "120" widens it again.
    auto& bar = *Page()._mainPageProfileBar;
    bar.SetLevel(120, 0);
    harness->StepFrames(1);
    harness->Project()
        .Resolve<Foundation::Localization::ILocalizationContainer>()
        ->ChangeLanguage(LanguageType::En);
    harness->StepFrames(2);
    auto& text = bar._xpBar->_levelText->Widget();
    ASSERT_EQ(text.GetText(), "120");
    EXPECT_LE(text.Layout().contentWidth + 2 * 8,
              text.GetNode().Parent()->Transform().Size().x + 0.5f);
}

// A name at the profile's limit stays on its line above the level, in both languages: it
// shrinks and then gives up its last letters for an ellipsis, clear of the level badge and of
// the trophies, whose pill widens to hold a count in the hundreds of millions on its line.
TEST_F(MainPage, TheProfileBarsLongNameStaysOnItsLineAboveTheLevel) {
    using Tavrosk::MultiBuild::LanguageType;
    const std::string names[] = {
        "\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f\u062d\u0633\u06cc\u0646"
        "\u200c\u0632\u0627\u062f\u0647 \u06a9\u0631\u0645\u0627",
        "WWWWWWWWWWWWWWWWWWWWWWWWW", "Ali \u0639\u0644\u06cc 12345 \U0001F409\u2603 W"};
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        auto& bar = OpenIn(language);
        bar.SetLevel(8765432, 0);
        bar.SetTrophy(987654321);
        harness->StepFrames(1);
        auto& trophies = bar._trophyTextBasedButton->_text->Widget();
        EXPECT_EQ(trophies.Layout().lines.size(), 1u);
        EXPECT_LE(trophies.Layout().contentWidth, trophies.GetNode().Transform().Size().x + 0.5f);
        const auto pill = bar._trophyTextBasedButton->GetNode().Transform().WorldRect();
        auto& text = bar._usernameText->Widget();
        const auto badge = bar._xpBar->_levelText->GetNode().Parent()->Transform().WorldRect();
        for (const auto& name : names) {
            SCOPED_TRACE(name + (language == LanguageType::Fa ? " fa" : " en"));
            bar.SetUsername(name);
            harness->StepFrames(1);
            EXPECT_EQ(text.Layout().lines.size(), 1u);
            EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
            EXPECT_GE(text.UsedFontSize(), Foundation::UiKit::Look::Sizes::Smallest);
            EXPECT_FALSE(text.GetNode().Transform().WorldRect().Overlaps(badge));
            EXPECT_FALSE(text.GetNode().Transform().WorldRect().Overlaps(pill));
        }
        bar.SetUsername("Sara");
        EXPECT_EQ(text.ShownText(), "Sara");
    }
}

// A room the list no longer holds (the list was replaced under the carousel) opens nothing and
// is no earn-coin case.
TEST_F(MainPage, ARoomNotInTheListOpensNothing) {
    NetworkAdapter::Entities::RoomsDTO room;
    room.id = 7;
    room.name = "Room 7";
    room.active = true;
    room.entry = 10;
    room.per_match_sec = 40;
    room.max_user = 5;
    Network().SetServerType(Network::ServerType::Local);
    Data().SetRooms({room});
    NetworkAdapter::Entities::UserDto user;
    user.user_id = "ab12cd";
    user.coins = 500;
    Data().SetUser(user);
    OpenMenu();
    int clicked = 0;
    Page().GameRoomClicked().Add([&] { ++clicked; });

    Page().OnGameRoomClicked(99, Scenes::GameRoom::RoomMode::Classic);
    harness->StepFrames(2);
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(EventCount(AnalyticsEventType::NotEnoughCoins, "Room"), 0);

    Page().OnGameRoomClicked(7, Scenes::GameRoom::RoomMode::Classic);
    harness->StepFrames(2);
    EXPECT_EQ(clicked, 1) << "the room in the list still opens";
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::GameRoom));
}

} // namespace
