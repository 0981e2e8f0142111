/*
 * Runs the app's screens against a game server in the same process and gives tests short steps for
 * moving through them. Set-up installs the REST, event, room and friends services on one server,
 * starts it and hands its address to the app's options. Tests then bring the app to the menu with
 * StartToTheMenu before they open a page or tab. Time is stepped by hand while socket traffic is
 * real, so waits go through Drive or Run, which let both advance. A second device can log in to
 * the same server with its own user file.
 */
#pragma once
// The friends page's fixture: the app's screens on the headless harness against the loopback
// game server with its friends service and hosted matches, and the page's tabs at hand.

#include "tests/menu/screen/MenuScreen.hpp"

#include <algorithm>

#include "api/facade/PwfGameApi.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "menu/friends/PwfView.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/device/UrlOpener.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "rooms/online/OnlineGameRoom.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/friends/FriendsServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "tests/api/ApiTestFixture.hpp"
#include "tests/platform/testing/LoopbackFrames.hpp"

namespace FriendsTesting {

using namespace std::chrono_literals;
using namespace Scenes::Pwf;
using Scenes::MainMenu::PageType;
namespace FS = Testing::FakeServer;

// Replaces only the first occurrence and returns the text unchanged if there is none: replacing
// "b" by "c" in "a-b-b" gives "a-c-b".
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Empty when the variable is not set, which Shot takes as a request to save nothing.
inline std::string ShotDir() {
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    return dir ? dir : "";
}

// A second player's device against the same server: its own user file, plain HTTP, and the
// game API pointed at the server's REST and room sockets (log in with `api.Init`).
struct SecondDevice {
    // Members are built in the order they are declared, not in the order of this list: `folder`
    // must exist before `info` takes paths from it, and `info` and `broker` before `api` receives
    // them. Keep the declarations below in that order.
    explicit SecondDevice(const std::string& baseUrl)
        : roomUri(baseUrl + "/core/ws/room/{0}"),
          info({folder.Path() / "data", folder.Path() / "config" / "userinfo.key"}),
          broker(PlainHttp()),
          api(broker, "Linux", 7, 3,
              Network::Game::GameApiPlatform{"1.0.0", "com.zelk.game", "TestOS", "TestBox"},
              info) {
        // Both addresses have to be set before `api.Init`, as the login already talks to the
        // server.
        broker.SetApiBasicUri(baseUrl);
        api.SetGameCenterUrlAndRoomUri(baseUrl + "/", roomUri);
    }

    static Platform::Net::Http::HttpClientOptions PlainHttp() {
        Platform::Net::Http::HttpClientOptions plain;
        // The test server is reached over http and not https, so the client has to be told to
        // accept it.
        plain.allowPlainHttp = true;
        return plain;
    }

    const std::string roomUri;
    Testing::Support::TempFolder folder;
    Network::Game::Api::Login::UserInfoHandler info;
    NetworkAdapter::Brokers::NetworkHttpBrocker broker;
    Network::Game::GameApi api;
    ZelkTests::FixedLanguage language;
};

// The services are shared pointers because the server, the friends service and the match host use
// the same objects the tests later adjust and question.
struct FriendsPage : MenuScreen {
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> socket = std::make_shared<FS::Event::EventServer>();
    std::shared_ptr<FS::Friends::FriendsServer> friends =
        std::make_shared<FS::Friends::FriendsServer>();
    std::shared_ptr<FS::Room::RoomServer> rooms = std::make_shared<FS::Room::RoomServer>();
    // Null until Configure makes it, since it needs the room server and the options from Hosting.
    std::shared_ptr<FS::Match::MatchHost> host;
    std::shared_ptr<Platform::Device::AppLinks> links =
        std::make_shared<Platform::Device::AppLinks>();
    std::shared_ptr<Platform::Device::RecordingLauncher> launcher =
        std::make_shared<Platform::Device::RecordingLauncher>();

    // Virtual so that a derived fixture can host matches at another pace. It is called from
    // Configure and not from a constructor, so an override does take effect.
    virtual FS::Match::HostOptions Hosting() {
        FS::Match::HostOptions hosting;
        hosting.speed = 60;
        hosting.delayTime = 1;
        hosting.timeoutGrace = 0;
        return hosting;
    }
    // The friends service comes after the REST, event and match services because it is given all
    // of them. The server starts only when services, replies and players are in place, so the
    // app's first request already finds them.
    void Configure(Foundation::Startup::ApplicationOptions& o) override {
        rest->Install(server);
        socket->Install(server);
        rooms->SetTimeouts(60000, 3000000);
        rooms->Install(server);
        host = std::make_shared<FS::Match::MatchHost>(rooms, Hosting());
        host->Start();
        friends->Install(server, rest, socket, host);
        // Fixed answers for event methods that are asked for along the way, each an empty or
        // neutral result.
        socket->SetReply(3, FS::Event::ApiReply::Data("[]"));
        socket->SetReply(5, FS::Event::ApiReply::Data("{\"Respond\":false}"));
        socket->SetReply(7, FS::Event::ApiReply::Data("{\"Version\":1,\"Packages\":[]}"));
        socket->SetReply(12, FS::Event::ApiReply::Data("[]"));
        friends->SetPlayer({"u-1", "Ava", 2, 900, true});
        friends->SetPlayer({"u-2", "Bo", 5, 850, false});
        friends->SetPlayer({"u-3", "Cyrus", 1, 400, false});
        friends->SetPlayer({"u-4", "Dee", 4, 950, false});
        // "u-4" is a known player but left out of this list, so there is someone who is not yet a
        // friend. The list is deliberately not in id order.
        friends->SetStarterFriends({"u-2", "u-1", "u-3"});
        // The server's clock is the test's: invitations expire on the manual clock.
        friends->SetNow(harness->Clock().UtcNow());
        server.Start();
        o.serverType = Network::ServerType::Local;
        // The address is read after Start, when the server is listening, and both the server and
        // the game center options point to it.
        o.args = {"--server-url=" + server.BaseUrl(), "--gamecenter-url=" + server.BaseUrl() + "/"};
        o.uniqueDeviceIdentifier = "friends-device";
        o.urlOpener = std::make_shared<Platform::Device::UrlOpener>(launcher);
        o.appVersion = "1.0.0";
    }
    void SetUp() override {
        MenuScreen::SetUp();
        // Bound after the base set-up and before the tests start the app through StartToTheMenu.
        harness->Project().BindInstance(links);
    }
    // The app goes first, while the services it talks to still run; then the match host, and the
    // server last.
    void TearDown() override {
        MenuScreen::TearDown();
        host->Stop();
        server.Stop();
    }
    // Returns whether `done` came true within the given frames, so callers should assert on the
    // result. The default of 3000 frames is 50 seconds at 60 frames a second.
    bool Drive(const std::function<bool()>& done, int frames = 3000) {
        return Testing::Loopback::Drive(*harness, done, frames);
    }
    // The second device signs in and asks to join the friendly match of `code`.
    void JoinFromSecondDevice(SecondDevice& device, const std::string& code,
                              NetworkAdapter::Entities::FrindlyMatchInfo& joined) {
        // The match comes back through `joined` because gtest's fatal assertions can be used only
        // in functions that return void.
        auto login = device.api.Init(false, "second-device", std::nullopt, device.language);
        ASSERT_TRUE(Drive([&] { return login.IsCompleted(); }));
        ASSERT_TRUE(login.GetResult());
        Network::Game::Api::PwfApis::PwfGameApi pwf(device.api);
        auto join = pwf.RequestJoinFriendlyMatchAsync(code);
        ASSERT_TRUE(Drive([&] { return join.IsCompleted(); }));
        // Checked before GetResult, so a refused join is reported as a failed assertion and not as
        // an exception.
        ASSERT_FALSE(join.IsFaulted());
        joined = join.GetResult();
    }
    // Frames on the manual clock with the loopback I/O between them.
    void Run(double seconds) {
        // The fraction is cut off: 0.5 seconds gives 30 frames, while anything under a sixtieth of
        // a second gives none.
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            harness->StepFrames(1);
            // The condition is never true, so the loop runs for its full millisecond on every
            // frame.
            harness->Loop().RunUntil([] { return false; }, 1ms);
        }
    }
    // Walks through the first start: waits for the user creation dialog, picks "New", closes a
    // notice if one appears, and returns once the menu's controller has started. Most helpers
    // below expect the menu to be there.
    void StartToTheMenu() {
        app->Start();
        // rfind with position 0 tests for a prefix, so text after "User Creation" in the title
        // does not matter.
        ASSERT_TRUE(Drive([&] { return DialogTitle().rfind("User Creation", 0) == 0; }));
        TapDialogButton("New");
        const auto menuOrNotice = [&] {
            return ActiveType() == static_cast<int>(SceneType::MainMenu) || !DialogTitle().empty();
        };
        ASSERT_TRUE(Drive(menuOrNotice)) << DialogTitle();
        if (ActiveType() != static_cast<int>(SceneType::MainMenu)) {
            // A dialog stands in the way of the menu, so its first button that is not the positive
            // one is tapped, which declines what it offers.
            for (auto* b : Dialogs()
                               .CurrentDialog()
                               ->GetNode()
                               .GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true))
                if (!b->IsPositive()) {
                    harness->Tap(b->GetNode());
                    break;
                }
        }
        ASSERT_TRUE(Drive([&] {
            return ActiveType() == static_cast<int>(SceneType::MainMenu) &&
                   Controller().HasStarted();
        })) << DialogTitle();
    }
    Foundation::UiKit::BlockerPanel& Blocker() {
        return *harness->Project().Resolve<Foundation::UiKit::BlockerPanel>();
    }
    // Empty when the user has no id, so callers never have to unpack an optional.
    std::string Me() { return Data().User()->user_id.value_or(""); }

    Scenes::MainMenu::Friends::PwfView& Page() {
        return *Active()->FindComponent<Scenes::MainMenu::Friends::PwfView>();
    }
    ZelkPwfFriendView& FriendsTab() { return *Active()->FindComponent<ZelkPwfFriendView>(); }
    ZelkPwfCreateGameView& CreateTab() { return *Active()->FindComponent<ZelkPwfCreateGameView>(); }
    ZelkPwfJoinGameView& JoinTab() { return *Active()->FindComponent<ZelkPwfJoinGameView>(); }
    void OpenFriendsPage() {
        Controller().GoToPage(PageType::Pwf);
        harness->StepSeconds(0.6);
    }
    void OpenTab(PwfTabType type) {
        // The casts give the three branches one common type, which the conditional operator needs.
        // Any type other than JoinGame and CreateGame leads to the friends tab.
        auto& tab = type == PwfTabType::JoinGame     ? static_cast<PwfTabView&>(JoinTab())
                    : type == PwfTabType::CreateGame ? static_cast<PwfTabView&>(CreateTab())
                                                     : static_cast<PwfTabView&>(FriendsTab());
        ASSERT_TRUE(harness->Tap(tab._tabToggle->GetNode()));
        harness->StepFrames(2);
        ASSERT_EQ(Page().CurrentTabType(), type);
        // The join tab asks for the invitations behind the blocker.
        ASSERT_TRUE(Drive([&] { return !Blocker().IsShown(); }));
    }
    // The app's player creates a friendly match under `token` and enters its room.
    void CreateMatchIntoTheRoom(const std::string& token) {
        OpenFriendsPage();
        OpenTab(PwfTabType::CreateGame);
        // The token must be queued before the tap, because the server hands it out when the create
        // request arrives.
        friends->SetNextTokens({token});
        ASSERT_TRUE(harness->Tap(CreateTab()._createButton->GetNode()));
        ASSERT_TRUE(Drive([&] { return ActiveType() == static_cast<int>(SceneType::GameRoom); }));
    }
    // The user ids of rows in their shown (sibling) order.
    static std::vector<std::string> Shown(std::vector<IPwfFriendRow*> rows) {
        // The rows were passed by value, so sorting them leaves the caller's list as it was.
        std::sort(rows.begin(), rows.end(), [](IPwfFriendRow* a, IPwfFriendRow* b) {
            return a->GetTransform().SiblingIndex() < b->GetTransform().SiblingIndex();
        });
        std::vector<std::string> ids;
        for (auto* r : rows)
            ids.push_back(r->UserId());
        return ids;
    }
    // Gives null when no row has this id, which lets a test check that a player is absent.
    IPwfFriendRow* Row(const std::vector<IPwfFriendRow*>& rows, const std::string& id) {
        for (auto* r : rows)
            if (r->UserId() == id) return r;
        return nullptr;
    }
    // Counts the logged requests whose path begins with `prefix`; an empty prefix counts them all.
    int Requests(const std::string& prefix) {
        int n = 0;
        for (const auto& r : server.RequestLog())
            if (r.path.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    int StatusPolls() {
        int n = 0;
        for (const auto& r : socket->Requests())
            if (r.method == FS::Friends::FriendsServer::GetOnlineStatusMethod && r.serviceType == 0)
                ++n;
        return n;
    }
    // Null when the active scene's room config is of another kind than the friendly match one.
    std::shared_ptr<Scenes::GameRoom::PwfRoomConfig> RoomConfig() {
        return std::dynamic_pointer_cast<Scenes::GameRoom::PwfRoomConfig>(
            Active()->Context().Resolve<Scenes::GameRoom::GameRoomConfigBase>());
    }
    // Null both when no dialog is open and when the open one is not the search dialog.
    SearchFriendDialog* Search() {
        auto* dialog = Dialogs().CurrentDialog();
        return dialog ? dynamic_cast<SearchFriendDialog*>(dialog) : nullptr;
    }
    // The search dialog must already be open. The blocker is waited out because it covers the page
    // while the request runs, and the two frames after it let the results settle.
    void SearchFor(const std::string& text) {
        Search()->_inputField->SetText(text);
        harness->Tap(Search()->_searchButton->GetNode());
        ASSERT_TRUE(Drive([&] { return !Blocker().IsShown(); }));
        harness->StepFrames(2);
    }
    void Shot(const std::string& name) {
        if (!ShotDir().empty()) {
            // An EXPECT and not an ASSERT, so a picture that cannot be saved marks the test as
            // failed but lets it go on.
            EXPECT_TRUE(harness->SavePng(ShotDir() + "/" + name));
        }
    }
};

} // namespace FriendsTesting
