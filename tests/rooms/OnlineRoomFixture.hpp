/*
 * Runs a real client application and a set of loopback game services in one process, so that a
 * test can log in, open an online room and play against them. SetUp installs the services on one
 * server, starts it, and only then builds the application with that server's address.
 * StartToTheMenu answers the start-up dialogs, OpenOnlineRoom loads the room screen, and Drive or
 * PlayUntil advance frames and network I/O until a condition holds. Lookups such as Room, Table
 * and Dialogs go through the loaded screens on each call, so their results change as screens come
 * and go.
 */
#pragma once
// The app's screens on the headless harness against the loopback game server with matchmaking
// and match hosting: the start-up logs in and reaches the menu, then a test opens the game room
// as the main page does and drives frames on the manual clock with real loopback I/O between.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "platform/async/Random.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "rooms/online/OnlineGameRoom.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/match/Matchmaker.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "tests/platform/testing/LoopbackFrames.hpp"

// Hosting, Matchmaking and Language are virtual, and SetUp calls each of them once. A derived
// fixture changes the match by overriding them, not by altering something after SetUp.
struct OnlineRoomFixture : SettingsFolder {
    using SceneType = Foundation::SceneControl::SceneType;
    using Screen = Platform::Scene::Screen;
    using OnlineGameRoom = Scenes::GameRoom::OnlineGameRoom;

    // Declared before app, so that app, which is built on the harness's scenes, is also destroyed
    // first if TearDown did not get to reset it.
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Foundation::Startup::Application> app;

    Testing::FakeServer::FakeServer server;
    std::shared_ptr<Testing::FakeServer::Rest::RestServer> rest =
        std::make_shared<Testing::FakeServer::Rest::RestServer>();
    std::shared_ptr<Testing::FakeServer::Event::EventServer> events =
        std::make_shared<Testing::FakeServer::Event::EventServer>();
    std::shared_ptr<Testing::FakeServer::Room::RoomServer> rooms =
        std::make_shared<Testing::FakeServer::Room::RoomServer>();
    // These two stay empty until SetUp: they take the results of the virtual Hosting() and
    // Matchmaking(), and a member initializer of this base would not reach an override in a
    // derived fixture.
    std::shared_ptr<Testing::FakeServer::Match::MatchHost> host;
    std::shared_ptr<Testing::FakeServer::Match::Matchmaker> matchmaker;
    std::shared_ptr<Testing::FakeServer::Chat::ChatRelay> chat =
        std::make_shared<Testing::FakeServer::Chat::ChatRelay>();

    // Begins with the host's own defaults and changes four fields, so whatever is not named here
    // keeps its HostOptions value. An override can call this one and adjust the result.
    virtual Testing::FakeServer::Match::HostOptions Hosting() {
        Testing::FakeServer::Match::HostOptions o;
        o.speed = 60;
        o.delayTime = 1;
        o.announcementTimes = {};
        o.timeoutGrace = 0;
        return o;
    }
    // This fixture has a single client, so one person is asked for and the wait before filling is
    // zero; a match must not depend on a second client joining.
    virtual Testing::FakeServer::Match::MatchmakerOptions Matchmaking() {
        Testing::FakeServer::Match::MatchmakerOptions o;
        o.people = 1;
        o.fillAfter = std::chrono::milliseconds(0);
        return o;
    }

    void SetUp() override {
        // Comes first because temp and store, used just below, belong to the base fixture.
        SettingsFolder::SetUp();
        ::setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
        // The panel's run state is static and outlives a fixture, so it is cleared here to keep
        // one test from affecting the next.
        Scenes::MainMenu::Catalog::GameCatalogsPanel::ResetRunState();
        // Stored before the application is built, so that the start-up already finds the language.
        store->SetString("CurrentLanguage", Language());
        // A fixed seed makes the draws from the global generator repeat from run to run.
        Platform::Async::Random::SeedGlobal(11);
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        rest->Install(server);
        events->Install(server);
        // Canned replies, keyed by number: 3 returns the single room of Rooms(), 7 an empty
        // package list and 12 an empty array.
        events->SetReply(3, Testing::FakeServer::Event::ApiReply::Data(Rooms()));
        events->SetReply(
            7, Testing::FakeServer::Event::ApiReply::Data("{\"Version\":1,\"Packages\":[]}"));
        events->SetReply(12, Testing::FakeServer::Event::ApiReply::Data("[]"));
        rooms->SetTimeouts(60000, 3000000);
        rooms->Install(server);
        // The order follows the dependencies: the host takes the room server, gets its chat before
        // it starts, and is then handed to the matchmaker.
        host = std::make_shared<Testing::FakeServer::Match::MatchHost>(rooms, Hosting());
        host->SetChat(chat);
        host->Start();
        matchmaker = std::make_shared<Testing::FakeServer::Match::Matchmaker>(host, Matchmaking());
        matchmaker->Install(server, rest, events);
        // Entry 50 and prize 90 for room 1 repeat the values in the Rooms() text. The client is
        // shown one and the matchmaker works with the other, so change both together.
        Testing::FakeServer::Match::MatchRules rules;
        rules.entry = 50;
        rules.prize = 90;
        matchmaker->SetRoomRules(1, rules);
        // Starts after the services are installed and before BaseUrl() is read for the
        // application's arguments.
        server.Start();
        Foundation::Startup::ApplicationOptions o;
        o.serverType = Network::ServerType::Local;
        // Both addresses lead to the same loopback server; the second one carries a trailing
        // slash.
        o.args = {"--server-url=" + server.BaseUrl(), "--gamecenter-url=" + server.BaseUrl() + "/"};
        o.uniqueDeviceIdentifier = "room-device";
        o.appVersion = "1.0.0";
        // The null device lets the audio code run on a machine without sound hardware.
        o.audio = std::make_shared<Platform::Audio::AudioManager>(
            std::make_shared<Platform::Audio::NullAudioDevice>());
        o.registerScreens = Scenes::Installers::RegisterScreens;
        o.resumeBindings = Scenes::Installers::ResumeBindings;
        // Only constructs the application; StartToTheMenu calls Start, so a test can still adjust
        // the server between the two.
        app = std::make_unique<Foundation::Startup::Application>(harness->Scenes(), o);
    }
    void TearDown() override {
        // The server goes first: the client's sockets see it and their reads end, so no
        // network wait is left suspended when the loop goes.
        host->Stop();
        server.Stop();
        // TryResolve is used because a test may end before the socket services are there; in that
        // case there is nothing to stop. The local name hides the events member inside this block.
        if (auto events =
                harness->Project().TryResolve<Network::EventSocket::EventSocketServices>())
            events->StopSocket();
        using namespace std::chrono_literals;
        // The predicate is never true, so each round spends its whole 2 ms on I/O: 30 rounds give
        // closing sockets and waiting coroutines about 60 ms and 30 frames to finish.
        for (int i = 0; i < 30; ++i) {
            harness->StepFrames(1);
            harness->Loop().RunUntil([] { return false; }, 2ms);
        }
        // The application was built on the harness's scenes, so it has to go before the harness
        // does.
        app.reset();
        harness.reset();
        // The current term store is global to the process; clearing it keeps the next test from
        // seeing a store of this one.
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        ::unsetenv("XDG_CONFIG_HOME");
        SettingsFolder::TearDown();
    }
    virtual std::string Language() const { return "En"; }
    // One active, unlocked room for two to four players. Its id 1 is the default roomId of
    // OpenOnlineRoom.
    static const char* Rooms() {
        return R"([{"id": 1, "active": true, "name": "Classic", "entry": 50, "prize": 90,
          "per_match_sec": 30, "min_user": 2, "max_user": 4, "other_settings": "", "display_order": 1,
          "Lock": false, "room_mode": 0}])";
    }

    Screen* Active() const { return harness->Scenes().ActiveScene(); }
    bool IsActive(SceneType type) const {
        return Active() && Active()->Type() == static_cast<int>(type);
    }
    Foundation::InitData::ClientInitDataContainer& Data() {
        return *harness->Project().Resolve<Foundation::InitData::ClientInitDataContainer>();
    }
    // The table's dialogs while it is there, else the active screen's.
    Foundation::Dialogs::DialogsController* Dialogs() {
        // A table without an open dialog falls through to the active screen, so a dialog of the
        // room is still found while the table is loaded.
        if (auto* table = Table())
            if (auto* d = table->FindComponent<Foundation::Dialogs::DialogsController>();
                d && d->CurrentDialog())
                return d;
        return Active() ? Active()->FindComponent<Foundation::Dialogs::DialogsController>()
                        : nullptr;
    }
    // Gives "" when no dialog is open, "Title|Description" for a message dialog, and "?" for a
    // dialog of another kind, so a test can tell no dialog from an unexpected one.
    std::string DialogText() {
        auto* dialogs = Dialogs();
        auto* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
        if (!dialog) return "";
        auto m = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
            dialog->GetDialogBaseModel());
        return m ? m->Title() + "|" + m->Description() : "?";
    }
    // The caption must match exactly, so it depends on Language(). True means that a button was
    // found and tapped, not that the dialog closed; the two frames after the tap let it take
    // effect.
    bool TapDialogButton(const std::string& caption) {
        auto* dialogs = Dialogs();
        if (!dialogs || !dialogs->CurrentDialog()) return false;
        for (auto* b : dialogs->CurrentDialog()
                           ->GetNode()
                           .GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true))
            if (b->Caption() == caption) {
                harness->Tap(b->GetNode());
                harness->StepFrames(2);
                return true;
            }
        return false;
    }
    // Frames on the manual clock with loopback I/O between them.
    bool Drive(const std::function<bool()>& done, int frames = 4000) {
        return Testing::Loopback::Drive(*harness, done, frames);
    }
    // The start-up of a new device to the main menu.
    void StartToTheMenu() {
        app->Start();
        // rfind with position 0 is a prefix test, so the description after the title does not
        // matter. A failed ASSERT_TRUE returns from this function only; a test that must not go on
        // has to check HasFatalFailure().
        ASSERT_TRUE(Drive([&] { return DialogText().rfind("User Creation", 0) == 0; }))
            << DialogText();
        TapDialogButton("New");
        // The condition has a side effect: each time it is polled with a dialog open, it taps a
        // button, so several notices in a row are dismissed one after another until the menu is
        // active.
        ASSERT_TRUE(Drive([&] {
            if (IsActive(SceneType::MainMenu)) return true;
            // A notice of the init data: its way on.
            if (auto* d = Dialogs(); d && d->CurrentDialog())
                for (auto* b :
                     d->CurrentDialog()
                         ->GetNode()
                         .GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true))
                    if (!b->IsPositive()) {
                        harness->Tap(b->GetNode());
                        // One tap per poll: the tap may change the dialog, so its remaining
                        // buttons are not visited.
                        break;
                    }
            return false;
        })) << DialogText();
        harness->StepFrames(10);
    }
    // Single mode replaces the screens loaded before, the menu among them. The returned reference
    // is good only while the room screen stays loaded.
    Screen& OpenOnlineRoom(int32_t roomId = 1,
                           Platform::Async::Duration timeout = std::chrono::seconds(30)) {
        auto config = std::make_shared<Scenes::GameRoom::NormalRoomConfig>(
            Scenes::GameRoom::RoomType::Online, timeout, roomId,
            Scenes::GameRoom::RoomMode::Classic);
        return harness->Load(SceneType::GameRoom, Platform::Scene::LoadSceneMode::Single,
                             Scenes::GameRoom::GameRoomBindings(config));
    }
    // Searches the active screen only, so it gives null once another screen, such as the menu, has
    // become active.
    OnlineGameRoom* Room() {
        return Active() ? Active()->FindComponent<OnlineGameRoom>() : nullptr;
    }
    // Null until the room has added its table, and again after the table is unloaded.
    Screen* Table() {
        return harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }
    // Plays the local seat with the plainest taps until `done`.
    bool PlayUntil(const std::function<bool()>& done, int frames = 60 * 60 * 20) {
        using namespace std::chrono_literals;
        // The default limit is 60 * 60 * 20 = 72,000 frames, twenty minutes of play at sixty
        // frames a second. The limit counts frames, not real time.
        for (int frame = 0; frame < frames && !done(); ++frame) {
            harness->StepFrames(1);
            harness->Loop().RunUntil(done, 1ms);
            // Answers on frames 0, 10, 20 and so on, which leaves nine frames of I/O between taps
            // for the server's reply to arrive.
            if (frame % 10 != 0) continue;
            auto* table = Table();
            if (!table) continue;
            if (auto* seat =
                    table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>())
                ControlsTesting::TapPlainAnswer(
                    *harness, *seat,
                    table->FindComponent<Scenes::Environment::CardPanelPresenter>());
        }
        // Asked once more, so that a condition met by the very last frame still counts as success.
        return done();
    }
    // A localized text as the app shows it.
    std::string L(const std::string& key, const std::string& fallback) {
        return harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->GetLocalizedText(key, fallback);
    }
    // The match-failed dialog's title and message as DialogText gives them.
    std::string MatchFailed() {
        return L("Error", "Error") + "|" + L("MatchFailed", "Match Failed");
    }
    // An empty string stands both for no user and for a user without an id.
    std::string UserId() { return Data().User() ? Data().User()->user_id.value_or("") : ""; }
    // The last id in the matchmaker's list, or an empty string while there is no match.
    std::string MatchOf() {
        auto ids = matchmaker->Matches();
        return ids.empty() ? std::string() : ids.back();
    }
};
