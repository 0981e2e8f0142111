// The menu of an online run against the loopback game server: built from the server's init data
// and room list, the side menu's free coins claimed over REST (a refusal changes nothing), and a
// friendly-match invitation pushed over the event socket.
#include "tests/menu/screen/MenuScreen.hpp"

#include <algorithm>

#include "foundation/notice/UiNoticeCenter.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"

namespace {

using namespace std::chrono_literals;
using Foundation::Notice::UiObjectType;
namespace FS = Testing::FakeServer;

const char* const Rooms = R"([
 {"id": 1, "active": true, "name": "Classic", "entry": 50, "prize": 90, "per_match_sec": 30,
  "room_time_sec": 20, "min_user": 2, "max_user": 5, "other_settings": "{\"TrophyWeight\":9.0}",
  "display_order": 2, "Lock": false, "room_mode": 0},
 {"id": 2, "active": true, "name": "Plus", "entry": 100, "prize": 180, "per_match_sec": 30,
  "max_user": 6, "display_order": 1, "Lock": true, "room_mode": 1}])";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct OnlineMenu : MenuScreen {
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> socket = std::make_shared<FS::Event::EventServer>();

    void Configure(Foundation::Startup::ApplicationOptions& o) override {
        rest->Install(server);
        socket->Install(server);
        socket->SetReply(3, FS::Event::ApiReply::Data(Rooms));
        socket->SetReply(5, FS::Event::ApiReply::Data("{\"Respond\":false}"));
        socket->SetReply(7, FS::Event::ApiReply::Data("{\"Version\":1,\"Packages\":[]}"));
        socket->SetReply(12, FS::Event::ApiReply::Data("[]"));
        server.Start();
        o.serverType = Network::ServerType::Local;
        o.args = {"--server-url=" + server.BaseUrl(), "--gamecenter-url=" + server.BaseUrl() + "/"};
        o.uniqueDeviceIdentifier = "menu-device";
        o.appVersion = "1.0.0";
    }
    void TearDown() override {
        MenuScreen::TearDown();
        server.Stop();
    }
    // Frames on the manual clock, with real loopback I/O between them.
    bool Drive(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            harness->StepFrames(1);
            harness->Loop().RunUntil(done, 2ms);
        }
        return done();
    }
    // The start-up of a tester's build: a new user, then the popup notice's continue.
    void StartToTheMenu() {
        app->Start();
        ASSERT_TRUE(Drive([&] { return DialogTitle().rfind("User Creation", 0) == 0; }));
        TapDialogButton("New"); // a fresh device account, whatever an earlier run kept
        const auto menuOrNotice = [&] {
            return ActiveType() == static_cast<int>(SceneType::MainMenu) || !DialogTitle().empty();
        };
        ASSERT_TRUE(Drive(menuOrNotice)) << DialogTitle();
        if (ActiveType() != static_cast<int>(SceneType::MainMenu)) {
            Foundation::Dialogs::DialogButton* go = nullptr;
            for (auto* b : Dialogs()
                               .CurrentDialog()
                               ->GetNode()
                               .GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true))
                if (!b->IsPositive()) go = b;
            ASSERT_NE(go, nullptr);
            harness->Tap(go->GetNode());
        }
        ASSERT_TRUE(Drive([&] {
            return ActiveType() == static_cast<int>(SceneType::MainMenu) &&
                   Controller().HasStarted();
        })) << DialogTitle()
            << " screen " << ActiveType();
    }
    bool Badge(UiObjectType type) {
        return harness->Project().Resolve<Foundation::Notice::UiNoticeCenter>()->IsGroupActive(
            type);
    }
};

TEST_F(OnlineMenu, TheMenuIsBuiltFromTheServersDataAndRoomList) {
    StartToTheMenu();
    auto& panel = *Active()->FindComponent<Scenes::MainMenu::Catalog::GameCatalogsPanel>();
    ASSERT_EQ(panel.Cards().size(), 2u);
    EXPECT_EQ(panel.Cards()[0]->RoomId(), 2) << "display order";
    EXPECT_TRUE(panel.Cards()[0]->IsLocked());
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

TEST_F(OnlineMenu, ARefusedFreeCoinClaimChangesNothingAndAGrantedOneAddsItsCoins) {
    rest->SetInitData(
        Replace(FS::Rest::Fixtures::InitData, "\"UserFreeCoins\": [7]", "\"UserFreeCoins\": []"));
    rest->Script(
        "user/ConsumeFreeCoin/7",
        FS::HttpResponse::Json(
            R"({"IsSuccess":false,"Message":"Already taken","CoinBefor":500,"CoinAfter":0})"),
        1);
    StartToTheMenu();
    ASSERT_EQ(Data().User()->coins, 500);
    auto refused = Controller().ClaimFreeCoins();
    ASSERT_TRUE(Drive([&] { return refused.IsCompleted(); }));
    EXPECT_EQ(DialogTitle(), "Error");
    EXPECT_EQ(std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
                  Dialogs().CurrentDialog()->GetDialogBaseModel())
                  ->Description(),
              "Already taken");
    EXPECT_EQ(Data().User()->coins, 500) << "never the refusal's zero";
    EXPECT_TRUE(Data().User()->UserFreeCoins.empty()) << "the offer is still open";
    Dialogs().CloseAllDialogs();

    auto granted = Controller().ClaimFreeCoins();
    ASSERT_TRUE(Drive([&] { return granted.IsCompleted(); }));
    EXPECT_EQ(DialogTitle(), "Free Gift");
    const auto& taken = Data().User()->UserFreeCoins;
    EXPECT_NE(std::find(taken.begin(), taken.end(), 7), taken.end());
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 520);

    // Taken once: a second claim asks the server nothing and opens nothing.
    auto again = Controller().ClaimFreeCoins();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(Dialogs().OpenCount(), 0u);
}

TEST_F(OnlineMenu, AnInvitationLightsItsBadgeAndNamesItsSender) {
    StartToTheMenu();
    auto toast = harness->Project().Resolve<Foundation::UiKit::TextToast>();
    socket->PushEvent(
        1, R"({"TrackerId":"t-1","MatchToken":"AB12","ExpiersAtUTC":"2026-01-01T00:10:00Z",
        "Sender":{"UserId":"u-9","Name":"Ava <b>","AvatarId":2,"Trophy":30}})");
    ASSERT_TRUE(Drive([&] { return Badge(UiObjectType::PwfInvitation); }));
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_NE(toast->ShownText().find("Ava"), std::string::npos) << toast->ShownText();
    EXPECT_EQ(toast->ShownText().find("<b>"), std::string::npos) << "a name is never markup";
}

} // namespace
