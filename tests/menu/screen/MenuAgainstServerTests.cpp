// The menu of an online run against the loopback game server: built from the server's init data
// and room list, the side menu's free coins claimed over REST (a refusal changes nothing), and a
// friendly-match invitation pushed over the event socket, an odd pack in the init data.
#include "tests/menu/screen/OnlineMenu.hpp"

#include "menu/leaderboard/LeaderboardDialogs.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "menudialogs/profile/MiniProfile.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "platform/services/RewardedAds.hpp"

namespace {

using namespace MenuTests;
using namespace std::chrono_literals;
using Foundation::Notice::UiObjectType;
namespace FS = Testing::FakeServer;

TEST_F(OnlineMenu, TheMenuIsBuiltFromTheServersDataAndRoomList) {
    StartToTheMenu();
    auto& panel = *Active()->FindComponent<Scenes::MainMenu::Catalog::GameCatalogsPanel>();
    // The count is asserted, not just expected, because the next lines index both cards and a
    // shorter list would be read out of range.
    ASSERT_EQ(panel.Cards().size(), 2u);
    EXPECT_EQ(panel.Cards()[0]->RoomId(), 2) << "display order";
    EXPECT_TRUE(panel.Cards()[0]->IsLocked());
    // Room 1 stands after room 2, so the cards follow the order the server gives for display and
    // not the room ids.
    EXPECT_EQ(panel.Cards()[1]->RoomId(), 1);
    // The league's base win (10) by the room's own weight (9).
    EXPECT_EQ(panel.Cards()[1]->TrophyReward()->_rewardAmountText->GetText(), "90");
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/Profile/Username"), "Player");
    EXPECT_EQ(harness->TextOf("TopBar/CoinButton"), "500");
    EXPECT_EQ(Controller().MainPage()->FloatButtons().size(), 3u)
        << "the referral, the available daily reward and the active daily advert";
    EXPECT_TRUE(Badge(UiObjectType::News));
    EXPECT_TRUE(Badge(UiObjectType::Messages));
    EXPECT_FALSE(Badge(UiObjectType::PwfInvitation));
}

// The float buttons stand near the screen's sides; their captions (the advert's is the longest,
// in Persian) keep clear of the edges in both languages.
TEST_F(OnlineMenu, TheFloatButtonsCaptionsKeepClearOfTheScreensEdges) {
    StartToTheMenu();
    // The first pass checks the language the menu starts in, the second the same captions after
    // the switch to Persian. The page and captions are looked up anew in each pass, so no pointer
    // from before the switch is used.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) InPersian();
        const auto* page = Active()->Find("Pages/PageRoot/MainPage");
        ASSERT_NE(page, nullptr);
        const float screenWidth = page->Transform().WorldRect().width;
        int captions = 0;
        for (const char* side : {"LeftFloatButtons", "UpRightFloatButtons", "RightFloatButtons"}) {
            const auto* caption = page->Find(std::string(side) + "/FloatButton/Caption");
            ASSERT_NE(caption, nullptr) << side;
            const auto* text = caption->GetComponent<Platform::UI::Text>();
            const auto box = caption->Transform().WorldRect();
            // World width over the caption's own width gives the factor between its units and the
            // screen's. A caption 200 wide in its own units and 100 wide in the world has a scale
            // of 0.5, so its text width and the margin of 8 are both halved before they are
            // compared.
            const float scale = box.width / caption->Transform().Size().x;
            // The width of the laid-out text is measured, not that of the box: text can be
            // narrower than its box or run over it, and only the text itself has to keep clear.
            const float ink = text->Layout().contentWidth * scale;
            // Centred in its box.
            const float from = box.Center().x - ink / 2, to = box.Center().x + ink / 2;
            EXPECT_GE(from, 8 * scale) << side << " \"" << text->GetText() << "\"";
            EXPECT_LE(to, screenWidth - 8 * scale) << side << " \"" << text->GetText() << "\"";
            ++captions;
        }
        EXPECT_EQ(captions, 3);
    }
}

TEST_F(OnlineMenu, ARefusedFreeCoinClaimChangesNothingAndAGrantedOneAddsItsCoins) {
    // The fixture lists offer 7 as already taken. The list is emptied so that the claims below
    // reach the server instead of stopping at the check for taken coins.
    rest->SetInitData(
        Replace(FS::Rest::Fixtures::InitData, "\"UserFreeCoins\": [7]", "\"UserFreeCoins\": []"));
    rest->Script("user/ConsumeFreeCoin/7", FS::HttpResponse::Text("down", 500), 1);
    StartToTheMenu();
    ASSERT_EQ(Data().User()->coins, 500);
    auto failed = Controller().ClaimFreeCoins();
    ASSERT_TRUE(Drive([&] { return failed.IsCompleted(); }));
    EXPECT_EQ(DialogTitle(), "Error") << "a failed call is told";
    EXPECT_TRUE(Data().User()->UserFreeCoins.empty());
    // The next claim is also expected to show "Error", so a dialog left over from this one could
    // satisfy that check by itself.
    Dialogs().CloseAllDialogs();

    // Unlike the HTTP 500 above, this is a well-formed answer that says no. Its CoinAfter of 0
    // differs from the 500 coins held, so a client that copied the balance without looking at
    // IsSuccess would be caught.
    rest->Script(
        "user/ConsumeFreeCoin/7",
        FS::HttpResponse::Json(
            R"({"IsSuccess":false,"Message":"Already taken","CoinBefor":500,"CoinAfter":0})"),
        1);
    auto refused = Controller().ClaimFreeCoins();
    ASSERT_TRUE(Drive([&] { return refused.IsCompleted(); }));
    EXPECT_EQ(DialogTitle(), "Error");
    EXPECT_EQ(DialogText(), "Already taken");
    EXPECT_EQ(Data().User()->coins, 500) << "never the refusal's zero";
    EXPECT_TRUE(Data().User()->UserFreeCoins.empty()) << "the offer is still open";
    Dialogs().CloseAllDialogs();

    // Nothing new is scripted for this claim. It relies on the two scripted answers being used up
    // by the claims before it, so that the server's ordinary answer grants the coins.
    auto granted = Controller().ClaimFreeCoins();
    ASSERT_TRUE(Drive([&] { return granted.IsCompleted(); }));
    EXPECT_EQ(DialogTitle(), "Free Gift");
    const auto& taken = Data().User()->UserFreeCoins;
    EXPECT_NE(std::find(taken.begin(), taken.end(), 7), taken.end());
    TapDialogButton("OK");
    // The balance is read after the gift dialog is confirmed: the 500 from the start plus a grant
    // of 20. The two failed claims have added and removed nothing.
    EXPECT_EQ(Data().User()->coins, 520);

    // Taken once: a second claim asks the server nothing and says the coins were taken.
    auto again = Controller().ClaimFreeCoins();
    // No frames are driven before this check, so the claim has to be complete on return, which
    // leaves no room for a round trip to the server.
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(DialogTitle(), "Free coins");
    EXPECT_EQ(DialogText(), "You have taken these free coins already.");
}

TEST_F(OnlineMenu, AnInvitationLightsItsBadgeAndNamesItsSender) {
    StartToTheMenu();
    auto toast = harness->Project().Resolve<Foundation::UiKit::TextToast>();
    // The sender's name carries a tag on purpose, to see what the toast does with text that
    // another player chose.
    socket->PushEvent(
        1, R"({"TrackerId":"t-1","MatchToken":"AB12","ExpiersAtUTC":"2026-01-01T00:10:00Z",
        "Sender":{"UserId":"u-9","Name":"Ava <b>","AvatarId":2,"Trophy":30}})");
    // The event arrives over a socket, so the badge is waited for. The toast is then checked
    // without a further wait, so it must be up by the time the badge is lit.
    ASSERT_TRUE(Drive([&] { return Badge(UiObjectType::PwfInvitation); }));
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_NE(toast->ShownText().find("Ava"), std::string::npos) << toast->ShownText();
    EXPECT_EQ(toast->ShownText().find("<b>"), std::string::npos) << "a name is never markup";
}

TEST_F(OnlineMenu, AnOddPackInTheInitDataIsSkippedAndTheMenuOpensWithTheGoodOnes) {
    const std::string good1 = R"({"Id":1,"Sku":"coins_100","Amount":100,"Price":1000,)"
                              R"("Active":true,"Name":"Pack 1"})";
    const std::string good3 = R"({"Id":3,"Sku":"coins_300","Amount":300,"Price":3000,)"
                              R"("Active":true,"Name":"Pack 3"})";
    // A price of no 32-bit number.
    const std::string odd = R"({"Id":2,"Sku":"coins_200","Amount":200,"Price":99999999999})";
    // The odd pack goes between the two good ones, so pack 3 shows that reading carries on past
    // the bad entry and does not just keep what came before it.
    rest->SetInitData(Replace(FS::Rest::Fixtures::InitData, R"("StoreItemData": [])",
                              R"("StoreItemData": [)" + good1 + "," + odd + "," + good3 + "]"));
    // The shop's own answer lists the good packs: a skipped pack logged is the init data's.
    socket->SetReply(12, FS::Event::ApiReply::Data("[" + good1 + "," + good3 + "]"));
    // The capture has to begin before the start, since the init data is read, and the skipped pack
    // logged, on the way to the menu.
    Platform::Log::ScopedCapture capture;
    StartToTheMenu();
    // The logged number is the entry's place in the list, counted from 0: the pack with Id 2 is
    // item 1.
    EXPECT_TRUE(capture.Sink().Contains("shop: item 1 is skipped"));
    Controller().GoToPage(Scenes::MainMenu::PageType::Shop);
    auto& shop = *Active()->FindComponent<Scenes::MainMenu::Shop::ShopPageController>();
    ASSERT_TRUE(Drive([&] { return shop.CoinItemsLoaded(); }));
    std::vector<int32_t> ids;
    for (auto* item : shop.CoinShopItems())
        ids.push_back(item->Data()->Id);
    // Comparing whole vectors checks the number of packs and their order as well as their ids.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3}));
}

// Online the profile bar opens the profile with the server's user, the trophy the league board
// with the server's rows, and a row's bubble that player's mini profile.
TEST_F(OnlineMenu, TheProfileTheLeagueBoardAndAMiniProfileOpenWithTheServersData) {
    // Ava is listed first and has the same UserId, u-1, as the profile answer below, so tapping
    // row 0 and the mini profile that follows concern one player.
    socket->SetReply(9, FS::Event::ApiReply::Data(
                            R"({"TopUsers":[{"Name":"Ava","UserId":"u-1","Avatar":2,"Wins":9,)"
                            R"("Trophy":900,"Rank":1},{"Name":"Bo","UserId":"u-2","Avatar":5,)"
                            R"("Wins":7,"Trophy":850,"Rank":2}],"CurrentUserRank":3})"));
    socket->SetReply(11, FS::Event::ApiReply::Data(
                             R"({"AvatarSpriteId":2,"Username":"Ava","UserId":"u-1",)"
                             R"("Trophies":900,"Wins":9,"League":2,"Likes":4})"));
    StartToTheMenu();
    auto* profile = OpenProfileFromTheBar();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetUserBar()->_usernameInputField->GetText(), "Player");
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    ASSERT_TRUE(harness->Tap("TopBar/LeaderboardButton"));
    // The lambda keeps the dialog found by the last poll. The cast gives null while no dialog or
    // another one is showing, so a board that never opens ends at the assertion below.
    auto* board = [&]() -> Scenes::MainMenu::Leaderboard::LeagueLeaderboardDialog* {
        Scenes::MainMenu::Leaderboard::LeagueLeaderboardDialog* shown = nullptr;
        Drive([&] {
            shown = dynamic_cast<Scenes::MainMenu::Leaderboard::LeagueLeaderboardDialog*>(
                Dialogs().CurrentDialog());
            // The dialog alone is not enough: its rows come from the server's answer, and row 0
            // can be asked for only once the cells exist.
            return shown && shown->Scroller()->NumberOfCells() >= 2;
        });
        return shown;
    }();
    ASSERT_NE(board, nullptr);
    harness->StepSeconds(0.5);
    auto* ava = board->Scroller()->ViewForDataIndex(0);
    ASSERT_NE(ava, nullptr);
    // Tapping the row brings up the board's bubble, and it is the tap on that bubble that opens
    // the mini profile.
    ASSERT_TRUE(harness->Tap(*ava));
    harness->StepSeconds(0.3);
    ASSERT_TRUE(harness->Tap(board->_bubbleButton->bubble->Transform().GetNode()));
    ASSERT_TRUE(Drive([&] {
        return dynamic_cast<Dialogs::Concretes::Profile::MiniProfileDialog*>(
                   Dialogs().CurrentDialog()) != nullptr;
    }));
    auto* mini =
        dynamic_cast<Dialogs::Concretes::Profile::MiniProfileDialog*>(Dialogs().CurrentDialog());
    EXPECT_EQ(mini->_usernameText->Widget().GetText(), "Ava");
}

// The daily advert's coins fly from the middle of the screen, whatever the window's shape (a
// wider or taller window grows the canvas beyond the design's 1080x1920).
struct WindowShape {
    // Used both in failure messages and as the suffix of the test's name, so it must be unique and
    // free of spaces, as googletest requires of parameter names.
    const char* what;
    int width, height;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowShape. Without it a failure would print the struct's raw bytes.
void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.what; }

// OnlineMenu is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
struct DailyAdvertCoins : OnlineMenu, ::testing::WithParamInterface<WindowShape> {
    // Held by the fixture as well as bound in the container, so the test can raise the network's
    // events itself.
    std::shared_ptr<Platform::Services::ScriptedAdNetwork> network =
        std::make_shared<Platform::Services::ScriptedAdNetwork>();
    // googletest makes the parameter available in the constructor, so the window size is set
    // before SetUp runs.
    DailyAdvertCoins() {
        harnessOptions.width = GetParam().width;
        harnessOptions.height = GetParam().height;
    }
    void Configure(Foundation::Startup::ApplicationOptions& o) override {
        OnlineMenu::Configure(o);
        socket->SetReply(14, FS::Event::ApiReply::Data(
                                 R"({"IsActive": true, "Remained": 1,
                                     "NextAvailable": "2026-01-01T01:00:00Z", "Reward": 25})"));
    }
};

TEST_P(DailyAdvertCoins, FlyFromTheMiddleOfTheScreen) {
    // Bound before the start, so that the menu finds this network when it looks for one and hooks
    // its callbacks to it.
    harness->Project().BindInstance<Platform::Services::IRewardedAdNetwork>(network);
    StartToTheMenu();
    ASSERT_TRUE(network->Events.rewardedClosed);
    // No advert is played: the test reports its closing directly, with the flag that leads to the
    // reward dialog.
    network->Events.rewardedClosed("daily-reward", true);
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Reward"; }));
    TapDialogButton("OK");

    auto* bar = Active()->FindComponent<Foundation::TopBar::MenuTopBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->coinCollector.Get(), nullptr);
    auto* coins = bar->coinCollector->mainParticleSystem.Get();
    ASSERT_NE(coins, nullptr);
    // The loop over the particles below would pass on an empty system, so at least one coin must
    // be in flight.
    ASSERT_GT(coins->ParticleCount(), 0u);
    // Taken from the actual canvas, not from the design size. A 1080x1920 canvas has its middle at
    // (540, 960), but a wider or taller one moves it, and a fixed point would then be off centre.
    const auto middle = harness->Scenes().CanvasSize() * 0.5f;
    const auto from = coins->GetNode().Transform().Position();
    EXPECT_NEAR(from.x, middle.x, 1);
    EXPECT_NEAR(from.y, middle.y, 1);
    // The coins are already moving, so they get a wider tolerance than the emitter, which must be
    // within 1 unit of the middle.
    for (const auto& particle : coins->Particles())
        EXPECT_LT((particle.position - middle).Length(), 100) << "two frames after the button";
}

// 540x960 has the design's own 9:16 shape, 1280x720 is wider than that and 720x1600 taller, so the
// canvas is tried unchanged and grown in each direction.
INSTANTIATE_TEST_SUITE_P(Windows, DailyAdvertCoins,
                         ::testing::Values(WindowShape{"phone", 540, 960},
                                           WindowShape{"landscape", 1280, 720},
                                           WindowShape{"taller", 720, 1600}),
                         [](const ::testing::TestParamInfo<WindowShape>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
