#pragma once
// The menu of an online run against the loopback game server: the app started for real, the
// server's REST interface and event socket answering, and the menu reached through the start-up.

#include "tests/menu/screen/MenuScreen.hpp"

#include <algorithm>

#include "foundation/notice/UiNoticeCenter.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "tests/platform/testing/LoopbackFrames.hpp"

namespace MenuTests {

using namespace std::chrono_literals;
using Foundation::Notice::UiObjectType;
namespace FS = Testing::FakeServer;

inline const char* const Rooms = R"([
 {"id": 1, "active": true, "name": "Classic", "entry": 50, "prize": 90, "per_match_sec": 30,
  "room_time_sec": 20, "min_user": 2, "max_user": 5, "other_settings": "{\"TrophyWeight\":9.0}",
  "display_order": 2, "Lock": false, "room_mode": 0},
 {"id": 2, "active": true, "name": "Plus", "entry": 100, "prize": 180, "per_match_sec": 30,
  "max_user": 6, "display_order": 1, "Lock": true, "room_mode": 1}])";

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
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
        return Testing::Loopback::Drive(*harness, done);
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
    // The language switched and the menu made again in it (the start-up's dialogs are
    // answered in English).
    void InPersian() {
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(Tavrosk::MultiBuild::LanguageType::Fa);
        Dialogs().CloseAllDialogs();
        harness->Load(SceneType::MainMenu);
        ASSERT_TRUE(Drive([&] { return Controller().HasStarted(); }));
    }
    bool Badge(UiObjectType type) {
        return harness->Project().Resolve<Foundation::Notice::UiNoticeCenter>()->IsGroupActive(
            type);
    }
};

} // namespace MenuTests
