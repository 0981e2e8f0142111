// The main page in the menu the app builds: the float buttons it keeps in step with the models
// it is given, the profile bar's trophy road to the friends page, and a room the rooms list
// does not hold.
#include "tests/menu/screen/MenuScreen.hpp"

#include "menu/floatbuttons/FloatButtons.hpp"
#include "menu/mainpage/MainPageController.hpp"
#include "menu/pages/ActivePageController.hpp"

namespace {

using namespace Scenes::MainMenu;
using namespace Scenes::MainMenu::FloatButtons;
using Foundation::Analytics::AnalyticsEventType;

struct MainPage : MenuScreen {
    MainPageController& Page() { return *Controller().MainPage(); }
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
