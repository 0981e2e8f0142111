// The main menu as the app builds it: rebuilt from the init data at every load, its pages
// sliding from the bottom bar, rooms entered offline and online, the earn-coin road, the prompt
// queue's order, app links, and how it looks in both languages.
#include "menu/friends/PwfJoinGame.hpp"
#include "tests/menu/screen/MenuScreen.hpp"

#include "foundation/uikit/UiKit.hpp"
#include "menu/leaderboard/LeaderboardDialogs.hpp"
#include "menu/pages/ActivePageController.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/ui/Toggle.hpp"

namespace {

using namespace Scenes::MainMenu;
using Foundation::Analytics::AnalyticsEventType;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace NetworkAdapter::Entities;
using namespace Scenes::GameRoom;

// The name is left empty so that the profile bar falls back to the id, shown in capitals: "ab12cd"
// becomes "AB12CD". Tests that need a name set it on the returned copy.
UserDto User(int coins) {
    UserDto user;
    user.user_id = "ab12cd";
    user.name = "";
    user.coins = coins;
    user.trophy = 40;
    user.exp = 120;
    user.avatar_enum = 3;
    return user;
}

// The order is separate from the id so that a test can hand rooms over unsorted. Room(7, 1, 100)
// costs 100, pays 200 and gives 40 seconds per match, which the online room's timeout is later
// compared with.
RoomsDTO Room(int id, int order, int entry, RoomMode mode = RoomMode::Classic) {
    RoomsDTO r;
    r.id = id;
    r.name = "Room " + std::to_string(id);
    r.active = true;
    r.display_order = order;
    r.entry = entry;
    r.prize = 2 * entry;
    r.per_match_sec = 40;
    r.max_user = 5;
    r.room_mode = static_cast<int32_t>(mode);
    return r;
}

// A prompt of a later part of the menu: a message dialog that completes when it closes.
struct NamedPrompt final : ConditionalFeatures::MenuConditionalFeature {
    // The prompts are bound before the screen has a dialogs controller, so they keep the address
    // of the test's pointer. The test must fill that pointer before the queue shows the first
    // prompt.
    NamedPrompt(std::string type, std::shared_ptr<Foundation::Dialogs::IDialogsController>* dialogs)
        : type(std::move(type)), dialogs(dialogs) {}
    std::string Type() const override { return type; }
    bool IsAwaitable() const override { return true; }
    bool MeetsRequirements() override { return true; }
    void ShowConditionalFeature() override {
        // The prompt's type serves as the dialog's title, which lets a test tell from the title
        // whose turn it is.
        auto* shown =
            (*dialogs)->ShowDialog(std::make_shared<Foundation::Dialogs::MessageDialogModel>(
                                       type, "", std::vector<Foundation::Dialogs::ButtonSetPtr>{},
                                       Foundation::Dialogs::DialogSetting::Identity()),
                                   false);
        // Completion hangs on the dialog's closing alone, so the queue stays at this prompt while
        // the dialog is open. The handler captures this, so the prompt must outlive its dialog.
        shown->Closed().Add([this] { Complete(); });
    }
    std::string type;
    std::shared_ptr<Foundation::Dialogs::IDialogsController>* dialogs;
};

// The helpers look their component up in the active screen on each call, because OpenMenu replaces
// the screen. A reference taken from them must not be used after the next OpenMenu or room load.
struct MainMenu : MenuScreen {
    Catalog::GameCatalogsPanel& Panel() {
        return *Active()->FindComponent<Catalog::GameCatalogsPanel>();
    }
    ActivePageController& Pages() { return *Active()->FindComponent<ActivePageController>(); }
    std::string CoinText() { return harness->TextOf("TopBar/CoinButton"); }
    // Called before OpenMenu, since the cards are built from these rooms when the menu loads.
    void ShowCatalogRooms(std::vector<RoomsDTO> rooms) {
        // The rooms as an online configuration shows them; no server is asked until a match.
        Network().SetServerType(Network::ServerType::Local);
        Data().SetRooms(std::move(rooms));
    }
    // The user, with the daily advert and the daily reward both on offer (their float buttons
    // shown).
    void SetUserWithTheDailyOffers(UserDto user) {
        user.DailyAd = NetworkAdapter::Entities::UserDailyAd{true, 2, {}, 25};
        Data().SetUser(user);
        // The two offers live in different places: the advert is part of the user, the reward is a
        // value of its own beside it. Both must be set before the menu is opened.
        NetworkAdapter::Entities::UserDailyReward reward;
        reward.IsAvailable = true;
        Data().DailyReward = reward;
    }
    void TapToggle(const char* name) {
        EXPECT_TRUE(harness->Tap(std::string("BottomBar/Toggles/") + name)) << name;
        harness->StepFrames(1);
    }
    void PressCentredCard() {
        auto& panel = Panel();
        // With a single card the scroll's centre index is not asked for and card 0 is taken; with
        // more, the tap goes to the card in the middle. The tap may load a room, so the panel is
        // not touched after it.
        const int centre = panel.Cards().size() > 1 ? panel.circularScroll.GetCenterIndex() : 0;
        auto* card = panel.Cards().at(centre);
        EXPECT_TRUE(harness->Tap(*card->GetButtonTransform()));
        harness->StepFrames(2);
    }
};

// Five seconds give the prompt queue ample time to act. A player with 0 coins would be short of a
// priced entry, so the empty dialog count shows that the free rooms raise no prompt.
TEST_F(MainMenu, TheOfflineMenuOffersItsTwoRoomsAndOpensNoPrompt) {
    Data().SetUser(User(0));
    OpenMenu();
    ASSERT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
    ASSERT_EQ(Panel().Cards().size(), 2u);
    EXPECT_EQ(Panel().Cards()[0]->GetRoomMode(), RoomMode::Classic);
    EXPECT_EQ(Panel().Cards()[1]->GetRoomMode(), RoomMode::Plus);
    EXPECT_TRUE(Controller().HasStarted());
    EXPECT_FALSE(ClientOfflineDataContainer::FirstTimeEnteredMenu);
    harness->StepSeconds(5);
    EXPECT_EQ(Dialogs().OpenCount(), 0u) << "offline rooms are free: no earn-coin prompt";
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Main);
}

// The rooms come in as 3, 1, 2 and the cards stand by display order, so card 0 is room 1.
TEST_F(MainMenu, TheMenuIsRebuiltFromTheInitDataAndCountsUpToTheCoinsWon) {
    ShowCatalogRooms({Room(3, 3, 60), Room(1, 1, 20), Room(2, 2, 40)});
    Data().SetUser(User(650));
    // This static keeps the balance the top bar last showed from one menu to the next. With 500
    // here and 650 on the user, the new menu has 150 coins to count up.
    ClientOfflineDataContainer::TopBarCoins = 500;
    OpenMenu();
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/Profile/Username"), "AB12CD");
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/TrophyButton"), "40");
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/Profile/XpBar/Level/Text"),
              "120");
    ASSERT_EQ(Panel().Cards().size(), 3u);
    EXPECT_EQ(Panel().Cards()[0]->RoomId(), 1);
    EXPECT_EQ(CoinText(), "500");
    // The stored balance moves to 650 at once while the text still reads 500. The text follows
    // later: unchanged after one second, at 650 after two.
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 650);
    harness->StepSeconds(1.0);
    EXPECT_EQ(CoinText(), "500") << "the counter waits before it counts";
    harness->StepSeconds(1.0);
    EXPECT_EQ(CoinText(), "650");
    EXPECT_EQ(harness->TextOf("TopBar/CoinButton/Text/DecreaseCoinText"), "")
        << "the counting leaves no second copy of the balance";

    // A name change reaches the bar.
    Data().UpdateUsername("Sara");
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/Profile/Username"), "Sara");

    // The first menu of a run shows the coins without counting.
    ClientOfflineDataContainer::TopBarCoins = 0;
    // A stored balance of 0 means that nothing has been shown yet, so the text starts at 650
    // instead of counting up from zero.
    OpenMenu();
    EXPECT_EQ(CoinText(), "650");
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 650);
}

// Page changes are followed through both the page nodes and the analytics events, since a switch
// made in code could move the page and still report it twice.
TEST_F(MainMenu, PagesSlideFromTheBottomBarAndAnInterruptedSlideLeavesNoStrayPage) {
    Data().SetUser(User(0));
    OpenMenu();
    TapToggle("TogglePageShop");
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Shop);
    EXPECT_EQ(EventCount(AnalyticsEventType::ShopPageOpened), 1);
    harness->StepSeconds(0.6);
    EXPECT_TRUE(harness->IsActive("Pages/PageRoot/ShopPage"));
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/ShopPage/FreeItemsPanel/Title"), "Free coins");
    EXPECT_FALSE(harness->IsActive("Pages/PageRoot/MainPage"));

    TapToggle("TogglePageMain");
    EXPECT_EQ(events.size(), 1u) << "the main page sends nothing";
    // A tenth of a second leaves the slide to main unfinished, so the next tap interrupts it with
    // main half way in.
    harness->StepSeconds(0.1);
    TapToggle("TogglePageFriends");
    EXPECT_EQ(EventCount(AnalyticsEventType::LeaderboardPageOpened, "General"), 1);
    harness->StepSeconds(0.6);
    EXPECT_TRUE(harness->IsActive("Pages/PageRoot/PwfPage"));
    EXPECT_FALSE(harness->IsActive("Pages/PageRoot/MainPage")) << "stopped half way, then hidden";
    EXPECT_FALSE(harness->IsActive("Pages/PageRoot/ShopPage"));

    // The coin button leads to the shop too, and the bar follows without a second event.
    EXPECT_TRUE(harness->Tap("TopBar/CoinButton"));
    harness->StepSeconds(0.6);
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Shop);
    const auto* shopToggle = harness->Find("BottomBar/Toggles/TogglePageShop");
    EXPECT_TRUE(shopToggle->GetComponent<Platform::UI::Toggle>()->IsOn());
    // One event came from the toggle and one from the coin button. Had the bar raised a click when
    // it was brought into line, there would be three.
    EXPECT_EQ(EventCount(AnalyticsEventType::ShopPageOpened), 2);
}

TEST_F(MainMenu, AnOfflineRoomOpensTheOfflineGameRoomAndTheMenuComesBackToIt) {
    Data().SetUser(User(0));
    // Unlocked before the menu is opened, so that the Plus card is already usable when the cards
    // are built.
    ClientOfflineDataContainer::UnlockRoom(1);
    OpenMenu();
    auto blocker = harness->Project().Resolve<Foundation::UiKit::BlockerPanel>();
    PressCentredCard();
    ASSERT_EQ(ActiveType(), static_cast<int>(SceneType::GameRoom));
    auto& room = Active()->Context();
    EXPECT_EQ(*room.Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(*room.Resolve<RoomMode>(), RoomMode::Classic);
    const auto config = room.Resolve<NormalRoomConfig>();
    // An offline match has no server room behind it, hence the id -1, and no time limit.
    EXPECT_EQ(config->RoomId, -1);
    EXPECT_EQ(config->TimeoutDuration, NormalRoomConfig::NoTimeout);
    // The room's context gives the same config object under its own type and under the base type,
    // so both ways of asking see the same values.
    EXPECT_EQ(room.Resolve<Scenes::GameRoom::GameRoomConfigBase>(), config);
    EXPECT_FALSE(blocker->IsShown()) << "no blocker for an offline room";

    // Back from the match: the Plus card was not used, the classic one is centred again.
    OpenMenu();
    EXPECT_EQ(Panel().circularScroll.GetCenterIndex(), 0);
    // One swipe to the left moves the centre from card 0 to card 1, the Plus room. The wait lets
    // the scroll settle before the centred card is pressed.
    Panel().circularScroll.SwipeLeft();
    harness->StepSeconds(0.6);
    PressCentredCard();
    TapDialogButton("Let's go"); // the Anarchist, once
    ASSERT_EQ(ActiveType(), static_cast<int>(SceneType::GameRoom));
    EXPECT_EQ(*Active()->Context().Resolve<RoomMode>(), RoomMode::Plus);
    OpenMenu();
    // The menu comes back centred on the room last entered: index 0 after the classic match, index
    // 1 after this one.
    EXPECT_EQ(Panel().circularScroll.GetCenterIndex(), 1);
}

// The entry is 100, and the two balances stand on either side of the limit: 99 is refused with the
// prompt, 100 is let in.
TEST_F(MainMenu, AnAffordableRoomOpensTheOnlineRoomAndOneTooDearTheEarnCoinPrompt) {
    ShowCatalogRooms({Room(7, 1, 100)});
    Data().SetUser(User(99));
    OpenMenu();
    harness->StepSeconds(1); // the prompt queue: 99 coins are below the first entry
    ASSERT_EQ(Dialogs().OpenCount(), 1u);
    // This prompt came from the automatic queue. It is closed so that the count of one further
    // down can only come from pressing the card.
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);
    PressCentredCard();
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu)) << "nothing is loaded";
    EXPECT_EQ(EventCount(AnalyticsEventType::NotEnoughCoins, "Room"), 1);
    EXPECT_EQ(Dialogs().OpenCount(), 1u) << "the earn-coin prompt";
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    // The user is copied, changed and set again as a whole, so the open menu takes the new balance
    // without being reloaded.
    auto updated = *Data().User();
    updated.coins = 100; // equal to the entry is enough
    Data().SetUser(updated);
    auto blocker = harness->Project().Resolve<Foundation::UiKit::BlockerPanel>();
    bool blockedAtTheClick = false;
    // The blocker is up only between the click and the room's waiting view, so a check after the
    // stepped frames would come too late. Its state is therefore noted inside the click event.
    Controller().MainPage()->GameRoomClicked().Add([&] { blockedAtTheClick = blocker->IsShown(); });
    EXPECT_TRUE(harness->Tap(*Panel().Cards().at(0)->GetButtonTransform()));
    harness->StepFrames(3);
    EXPECT_TRUE(blockedAtTheClick) << "input waits for the room's waiting view";
    ASSERT_EQ(ActiveType(), static_cast<int>(SceneType::GameRoom));
    EXPECT_FALSE(blocker->IsShown()) << "the waiting view took over";
    auto& room = Active()->Context();
    EXPECT_EQ(*room.Resolve<RoomType>(), RoomType::Online);
    EXPECT_EQ(room.Resolve<NormalRoomConfig>()->RoomId, 7);
    // The room's 40 seconds per match become the online config's timeout.
    EXPECT_EQ(room.Resolve<NormalRoomConfig>()->TimeoutDuration, std::chrono::seconds(40));
}

// The user's 10 coins are below the entry of 50, so the menu's own earn-coin prompt qualifies as
// well and has to wait behind the two bound here.
TEST_F(MainMenu, TheAutomaticPromptsFollowEachOtherNamePromptRateUsThenEarnCoins) {
    ShowCatalogRooms({Room(1, 1, 50)});
    Data().SetUser(User(10));
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs;
    auto name = std::make_shared<NamedPrompt>("UserInfoDialog", &dialogs);
    auto rate = std::make_shared<NamedPrompt>("RateUsDialog", &dialogs);
    // The callback adds the two prompts to the screen's context while it is being set up, so the
    // menu finds them when it fills its queue. Each is bound under an id equal to its type.
    auto& screen = harness->Load(SceneType::MainMenu, Platform::Scene::LoadSceneMode::Single,
                                 [&](Platform::DI::Context& c) {
                                     using ConditionalFeatures::MenuConditionalFeature;
                                     c.BindInstance<MenuConditionalFeature>(name, "UserInfoDialog");
                                     c.BindInstance<MenuConditionalFeature>(rate, "RateUsDialog");
                                 });
    // Filled between Load and the first stepped frame: the prompts read this pointer when they are
    // shown, and it is still null until here.
    dialogs = screen.Context().Resolve<Foundation::Dialogs::IDialogsController>();
    harness->StepFrames(3);
    EXPECT_EQ(DialogTitle(), "UserInfoDialog");
    EXPECT_EQ(Dialogs().OpenCount(), 1u);
    Dialogs().CloseLastDialog();
    harness->StepFrames(3);
    EXPECT_EQ(DialogTitle(), "RateUsDialog");
    Dialogs().CloseLastDialog();
    harness->StepFrames(3);
    ASSERT_EQ(Dialogs().OpenCount(), 1u);
    // The earn-coin prompt is the menu's own and not a NamedPrompt, so it is recognised by a node
    // inside its dialog instead of by its title.
    EXPECT_NE(Dialogs().CurrentDialog()->GetNode().FindDeep("ReferralItem"), nullptr)
        << "the earn-coin prompt comes last";
}

TEST_F(MainMenu, ARoomCodeLinkOpensTheFriendsPageOrRefreshesIt) {
    auto links = std::make_shared<Platform::Device::AppLinks>();
    // Bound before the menu is opened, so the menu being built finds this instance and the test
    // can deliver links through it.
    harness->Project().BindInstance(links);
    Data().SetUser(User(0));
    OpenMenu();
    // The friends page takes the stored code into its join tab and forgets it.
    const auto joinCode = [&] {
        return Active()->FindComponent<Scenes::Pwf::ZelkPwfJoinGameView>()->Code();
    };
    // From the main page a link does three things: it stores the code, slides to the friends page
    // and turns its toggle on. The stored code is empty again once the join tab has taken it.
    links->Deliver("zelk://joinroom?AB12");
    harness->StepSeconds(0.6);
    EXPECT_EQ(joinCode(), "AB12");
    EXPECT_EQ(ClientOfflineDataContainer::ReceivedPwfJoinCode(), "");
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Pwf);
    EXPECT_TRUE(harness->Find("BottomBar/Toggles/TogglePageFriends")
                    ->GetComponent<Platform::UI::Toggle>()
                    ->IsOn());
    // The friends page is already open, so there is no slide to wait for: two frames are enough
    // for the new code to replace the old one.
    links->Deliver("zelk://joinroom?CD34");
    harness->StepFrames(2);
    EXPECT_EQ(joinCode(), "CD34");
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Pwf);
    // A code of the wrong length is dropped before it is stored: the tab keeps CD34 and nothing is
    // left behind for a later visit.
    links->Deliver("zelk://joinroom?toolongcode");
    harness->StepFrames(2);
    EXPECT_EQ(joinCode(), "CD34");
    EXPECT_EQ(ClientOfflineDataContainer::ReceivedPwfJoinCode(), "");
}

TEST_F(MainMenu, TheDailyAdvertFirstExplainsItselfAndItsOkShowsNoAdvert) {
    auto user = User(0);
    user.DailyAd = NetworkAdapter::Entities::UserDailyAd{true, 2, {}, 25};
    Data().SetUser(user);
    OpenMenu();
    ASSERT_NE(harness->Find("Pages/PageRoot/MainPage/RightFloatButtons/FloatButton"), nullptr);
    EXPECT_TRUE(harness->Tap("Pages/PageRoot/MainPage/RightFloatButtons/FloatButton"));
    harness->StepFrames(2);
    EXPECT_EQ(DialogTitle(), "Guide");
    TapDialogButton("OK");
    EXPECT_EQ(Dialogs().OpenCount(), 0u);
    // The three seconds leave time for an advert, or a message about a missing one, to turn up
    // late.
    harness->StepSeconds(3);
    EXPECT_EQ(Dialogs().OpenCount(), 0u) << "no advert and no advert message";
}

// The float buttons stand at the screen's sides in a window of any shape, the right ones 130
// units in from its right edge, the left one 110 in from its left.
struct FloatButtonsInAWindow : MainMenu, ::testing::WithParamInterface<std::pair<int, int>> {
    // The constructor runs before SetUp, so the window's size is already in the options when SetUp
    // uses them.
    FloatButtonsInAWindow() {
        harnessOptions.width = GetParam().first;
        harnessOptions.height = GetParam().second;
    }
};

TEST_P(FloatButtonsInAWindow, StandAtTheScreensSides) {
    SetUserWithTheDailyOffers(User(0));
    OpenMenu();
    // Distances are measured in canvas units and not in window pixels, which is why the same 130
    // and 110 hold for each window size.
    const float width = harness->Scenes().CanvasSize().x;
    for (auto [place, fromRight] : {std::pair{"RightFloatButtons", true},
                                    std::pair{"UpRightFloatButtons", true},
                                    std::pair{"LeftFloatButtons", false}}) {
        auto* button = harness->Find(std::string("Pages/PageRoot/MainPage/") + place);
        ASSERT_NE(button, nullptr) << place;
        const float x = button->Transform().WorldRect().Center().x;
        // A right button is measured from the right edge, a left one from the left. On a canvas
        // 1080 wide the centres would lie at 950 and 110, give or take one unit.
        EXPECT_NEAR(fromRight ? width - x : x, fromRight ? 130 : 110, 1) << place;
    }
}

// An upright 9:16 window, a 16:9 one lying on its side and a 3:4 one, so the canvas is tried in
// clearly different shapes.
INSTANTIATE_TEST_SUITE_P(Windows, FloatButtonsInAWindow,
                         ::testing::Values(std::pair{540, 960}, std::pair{1280, 720},
                                           std::pair{600, 800}));

// The dialog takes the balance before and after the gift. The user's coins change only when OK is
// pressed, and the top bar needs about two seconds more to count up to them.
TEST_F(MainMenu, AFreeGiftAddsItsCoinsOnlyThroughItsOkButton) {
    Data().SetUser(User(500));
    ClientOfflineDataContainer::TopBarCoins = 500;
    OpenMenu();
    auto& controller = Controller();
    controller.ShowFreeGiftDialog(500, 520, &controller.GetNode());
    harness->Tap(*Dialogs().CurrentDialog()->GetNode().FindDeep("Close"));
    harness->StepFrames(2);
    EXPECT_EQ(Data().User()->coins, 500) << "closed with its close button";
    controller.ShowFreeGiftDialog(500, 520, &controller.GetNode());
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 520);
    harness->StepSeconds(2);
    EXPECT_EQ(CoinText(), "520");
    // The new total of 0 is below the 520 the user has, so OK leaves the balance alone.
    controller.ShowFreeGiftDialog(520, 0, &controller.GetNode());
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 520) << "a gift never takes coins away";

    // The amount in the digits of the language shown (the referral's prizes end here too).
    harness->Project()
        .Resolve<Foundation::Localization::ILocalizationContainer>()
        ->ChangeLanguage(Tavrosk::MultiBuild::LanguageType::Fa);
    controller.ShowFreeGiftDialog(520, 620, &controller.GetNode());
    // The gift is the difference, 620 - 520 = 100, and it must appear as the Persian digits one,
    // zero, zero. The second check makes sure the Latin form is not shown as well.
    EXPECT_NE(DialogText().find("\u06F1\u06F0\u06F0"), std::string::npos) << DialogText();
    EXPECT_EQ(DialogText().find("100"), std::string::npos) << DialogText();
}

TEST_F(MainMenu, EveryButtonIsAtLeast120UnitsHigh) {
    SetUserWithTheDailyOffers(User(300));
    OpenMenu();
    harness->StepSeconds(3);
    int checked = 0;
    for (auto* button : Active()->FindComponents<Platform::UI::Selectable>(false)) {
        const auto& node = button->GetNode();
        // Dialogs are left out, as this test is about the menu's own buttons.
        if (node.IsChildOf(*Active()->FindDeep("Dialogs"))) continue;
        const auto rect = node.Transform().WorldRect();
        // The carousel draws its side cards scaled down, so their world height falls short
        // although the card itself is full size. Only buttons at full scale are measured.
        if (node.Transform().LossyScale().x < 0.99f) continue; // the carousel's side cards
        EXPECT_GE(rect.height, 120 - 0.5f) << node.Path();
        ++checked;
    }
    // Without a minimum count the test would also pass if the search or the two filters left
    // nothing to measure.
    EXPECT_GE(checked, 10);
}

// The profile bar opens the own profile, the top bar's trophy and the page's leaderboard button
// the league leaderboard; offline the board shows its league and says its rows come online.
TEST_F(MainMenu, TheProfileAndTheLeaderboardButtonsOpenTheirDialogs) {
    auto user = User(300);
    user.name = "Sara";
    Data().SetUser(user);
    OpenMenu();
    auto* profile = OpenProfileFromTheBar();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->GetUserBar(), nullptr);
    EXPECT_EQ(profile->GetUserBar()->_usernameInputField->GetText(), "Sara");
    EXPECT_EQ(EventCount(AnalyticsEventType::ProfileButtonClick), 1);
    harness->SavePng(ShotPath("profile-from-menu-en.png"));
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    for (const char* button :
         {"TopBar/LeaderboardButton", "Pages/PageRoot/MainPage/PageLeaderboardButton"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(harness->Tap(button));
        harness->StepSeconds(0.5);
        // Two dialogs are open, the board and the note lying over it. The title and text are the
        // note's; closing the last dialog uncovers the board.
        ASSERT_EQ(Dialogs().OpenCount(), 2u);
        EXPECT_EQ(DialogTitle(), "Leaderboard");
        EXPECT_EQ(DialogText(), "Leaderboards are shown in online play.");
        Dialogs().CloseLastDialog();
        harness->StepFrames(2);
        auto* board =
            dynamic_cast<Leaderboard::LeagueLeaderboardDialog*>(Dialogs().CurrentDialog());
        ASSERT_NE(board, nullptr) << "the league board under the note";
        EXPECT_TRUE(board->GetNode().ActiveInHierarchy());
        Dialogs().CloseAllDialogs();
        harness->StepFrames(2);
    }
}

// Nothing to claim asks no server, and the player is told why.
TEST_F(MainMenu, TheSideMenusFreeCoinsSayWhyThereIsNothingToTake) {
    Data().SetUser(User(0));
    for (auto [server, said] :
         {std::pair{Network::ServerType::Offline, "Free coins are given in online play."},
          std::pair{Network::ServerType::Local, "There are no free coins to take now."}}) {
        // The server type is set before the menu is opened again, and it alone decides which of
        // the two explanations is given.
        Network().SetServerType(server);
        OpenMenu();
        auto claim = Controller().ClaimFreeCoins();
        // The task is finished as soon as it is returned, so no answer from a server was waited
        // for.
        EXPECT_TRUE(claim.IsCompleted());
        EXPECT_EQ(DialogTitle(), "Free coins");
        EXPECT_EQ(DialogText(), said);
    }
}

TEST_F(MainMenu, ScreenshotsInPersianAndEnglish) {
    auto user = User(1250);
    user.name = "Sara";
    SetUserWithTheDailyOffers(user);
    for (auto [language, file] : {std::pair{"En", "menu-en.png"}, std::pair{"Fa", "menu-fa.png"}}) {
        // The language changes before the menu is opened, so each picture shows a menu built in
        // that language and not one switched while on screen.
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(std::string(language) == "Fa" ? Tavrosk::MultiBuild::LanguageType::Fa
                                                           : Tavrosk::MultiBuild::LanguageType::En);
        ClientOfflineDataContainer::UnlockRoom(1);
        OpenMenu();
        harness->StepSeconds(3);
        EXPECT_TRUE(harness->SavePng(ShotPath(file)));
        const float avatarX =
            harness->WorldRect("Pages/PageRoot/MainPage/ProfileBar/Profile/Avatar").Center().x;
        // 540 is the middle of a canvas 1080 wide, so the avatar's centre must lie on the reading
        // side of the language.
        if (std::string(language) == "Fa")
            EXPECT_GT(avatarX, 540) << "the profile sits on the right in Persian";
        else
            EXPECT_LT(avatarX, 540);
    }
}

} // namespace

namespace {

// The side menu from the top bar's settings button; its inbox's page buttons switch the menu.
TEST_F(MainMenu, TheSettingsButtonOpensTheSideMenuWhoseInboxSwitchesPages) {
    Data().SetUser(User(0));
    NetworkAdapter::Entities::UsersInboxDto message;
    message.id = 3;
    message.message = "A new pack is in the shop";
    NetworkAdapter::Entities::NoticeButton shop;
    shop.title = "Shop";
    shop.behaviour = NetworkAdapter::Entities::ButtonBehaviour::GoToShop;
    // The typed button list is filled directly, so the inbox item has its button without any
    // message text being parsed.
    message.buttonsCasted = std::vector{shop};
    Data().InboxMessages = {message};
    OpenMenu();
    ASSERT_TRUE(harness->Tap("TopBar/SettingButton"));
    harness->StepSeconds(0.5);
    auto* menu = dynamic_cast<Dialogs::Concretes::Settings::SettingsBurgerDialog*>(
        Dialogs().CurrentDialog());
    ASSERT_NE(menu, nullptr);
    // The controller keeps hold of the open side menu. Once the page button has closed the dialogs
    // this must be null again, and the local menu pointer must no longer be used.
    EXPECT_EQ(Controller().SideMenu(), menu);
    EXPECT_TRUE(menu->_showTutorialButton->IsInteractable())
        << "the menu's tutorial is installed, so its list can be replayed";
    ASSERT_TRUE(harness->Tap(menu->_inboxButton->GetNode()));
    harness->StepFrames(3);
    auto* inbox = dynamic_cast<Dialogs::Concretes::Inbox::InboxDialog*>(Dialogs().CurrentDialog());
    ASSERT_NE(inbox, nullptr);
    auto items = inbox->_messagesPanel->_itemsContainer
                     ->GetComponentsInChildren<Dialogs::Concretes::Inbox::InboxItem>();
    ASSERT_EQ(items.size(), 1u);
    // The one press has to do two things: close the inbox together with the side menu under it,
    // and slide the menu to the shop. The second stepped afterwards covers both.
    ASSERT_TRUE(harness->Tap(items[0]->_buttons[0]->GetNode()));
    harness->StepSeconds(1);
    EXPECT_EQ(Pages().GetActivePageType(), PageType::Shop);
    EXPECT_EQ(Dialogs().OpenCount(), 0u);
    EXPECT_EQ(Controller().SideMenu(), nullptr);
}

} // namespace
