// The online road of the start-up with the real network services against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/account/UserInfoHandler.hpp"
#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Log.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/foundation/startup/AppReadings.hpp"
#include "tests/platform/testing/LoopbackFrames.hpp"

using namespace Foundation;
using namespace std::chrono_literals;
using Foundation::InitData::ClientInitDataContainer;
using Foundation::SceneControl::SceneType;
using Foundation::Settings::ClientOfflineDataContainer;
namespace FS = Testing::FakeServer;

namespace {

struct OnlineStartup : ::testing::Test {
    Testing::Support::TempFolder temp;
    const std::string folder = temp.Path().string();
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> events = std::make_shared<FS::Event::EventServer>();
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Startup::Application> app;

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        store = std::make_shared<Platform::Storage::PreferenceStore>(std::filesystem::path(folder) /
                                                                     "p.json");
        ClientOfflineDataContainer::UseStore(store);
        ClientOfflineDataContainer::ResetRunState();
        store->SetString("CurrentLanguage", "En");
        rest->Install(server);
        events->Install(server);
        events->SetReply(3, FS::Event::ApiReply::Data("[]"));
        events->SetReply(5, FS::Event::ApiReply::Data("{\"Respond\":false}"));
        events->SetReply(7, FS::Event::ApiReply::Data("{\"Version\":1,\"Packages\":[]}"));
        events->SetReply(12, FS::Event::ApiReply::Data("[]"));
        server.Start();
    }
    void TearDown() override {
        app.reset();
        harness.reset();
        server.Stop();
        // The run's session record is kept in memory by the process-wide handler: the next
        // test starts with none, as its fresh folders say.
        Network::Game::Api::Login::UserInfoHandler::Instance().Clear();
        ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
        Localization::TermStore::SetCurrent(nullptr);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Frames on the manual clock, with real loopback I/O between them.
    bool Drive(const std::function<bool()>& done) {
        return Testing::Loopback::Drive(*harness, done);
    }
    Dialogs::DialogsController* Stack() const { return StartupTest::DialogStack(*harness); }
    std::string Title() const {
        auto* d = Stack();
        if (!d || !d->CurrentDialog()) return "";
        auto m = StartupTest::CurrentDialogModel<Dialogs::MessageDialogModel>(*harness);
        return m ? m->Title() + ": " + m->Description() : "?";
    }
    int Screen() const { return StartupTest::ActiveScreen(*harness); }
    void StartApp() {
        app.reset();
        harness.reset(); // one loop per thread: the last run's goes first
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        Startup::ApplicationOptions o;
        o.serverType = Network::ServerType::Local;
        o.args = {"--server-url=" + server.BaseUrl(), "--gamecenter-url=" + server.BaseUrl() + "/"};
        o.audio = std::make_shared<Platform::Audio::AudioManager>(
            std::make_shared<Platform::Audio::NullAudioDevice>());
        o.uniqueDeviceIdentifier = "loopback-device";
        o.appVersion = "1.0.0";
        app = std::make_unique<Startup::Application>(harness->Scenes(), o);
        app->Start();
    }
    // The current dialog's button with this caption (or its first neutral one), tapped.
    bool TapButton(const std::string& caption) {
        harness->StepFrames(2); // a dialog just opened lays itself out (and mirrors) first
        auto* d = Stack() ? Stack()->CurrentDialog() : nullptr;
        if (!d) return false;
        for (auto* b : d->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(true))
            if (caption.empty() ? !b->IsPositive() : b->Caption() == caption)
                return harness->Tap(b->GetNode());
        return false;
    }
    // Taps and waits until that dialog has gone (the next one may follow at once).
    bool TapAndWait(const std::string& caption) {
        const auto* tapped = Stack() ? Stack()->CurrentDialog() : nullptr;
        if (!TapButton(caption)) return false;
        return Drive([&] { return !Stack() || Stack()->CurrentDialog() != tapped; });
    }
    // Through the testers' user dialog and the loopback server's popup notice, until the menu
    // or an error dialog.
    bool DriveToTheMenuOrAnError() {
        for (int dialogs = 0; dialogs < 4; ++dialogs) {
            if (!Drive([&] {
                    return Screen() == static_cast<int>(SceneType::MainMenu) || !Title().empty();
                }))
                return false;
            if (Screen() == static_cast<int>(SceneType::MainMenu) || Title().rfind("Error", 0) == 0)
                return true;
            if (!TapAndWait(Title().rfind("User Creation", 0) == 0 ? "Previous" : "")) return false;
        }
        return false;
    }
};

TEST_F(OnlineStartup, LocalServerRoadReachesTheMenu) {
    StartApp();
    ASSERT_TRUE(Drive([&] { return Title().rfind("User Creation", 0) == 0; })) << Title();
    auto* d = Stack()->CurrentDialog();
    for (auto* b : d->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(true))
        if (b->Caption() == "Previous") harness->Tap(b->GetNode());
    const auto settled = [&] {
        return Screen() == static_cast<int>(SceneType::MainMenu) || !Title().empty();
    };
    ASSERT_TRUE(Drive(settled)) << Title();
    // The loopback server's init data hold a popup notice: its continue button goes on.
    if (Screen() != static_cast<int>(SceneType::MainMenu)) {
        ASSERT_EQ(Title().rfind("Error", 0), std::string::npos) << Title();
        const auto buttons =
            Stack()->CurrentDialog()->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(
                true);
        Dialogs::DialogButton* go = nullptr;
        for (auto* b : buttons)
            if (!b->IsPositive()) go = b;
        ASSERT_NE(go, nullptr) << "a notice without a continue button";
        harness->Tap(go->GetNode());
        ASSERT_TRUE(Drive([&] {
            return Screen() == static_cast<int>(SceneType::MainMenu) ||
                   Title().rfind("Error", 0) == 0;
        })) << Title();
    }
    EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    EXPECT_TRUE(harness->Project().Resolve<ClientInitDataContainer>()->User());
}

TEST_F(OnlineStartup, AnEventSocketStoppedDuringTheStartUpEndsInTheErrorDialogWithRetry) {
    struct Case {
        const char* name;
        std::function<void()> refuse;
        const char* told;
    };
    const Case cases[] = {
        {"duplicate", [&] { events->CloseNextConnections({"DUPLICATE"}); },
         "Error: Your account was opened on another device."},
        // Every connection refused: after the one renewal the socket stops.
        {"unauthorized",
         [&] {
             events->SetTokenCheck(
                 [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
         },
         "Error: Authorization Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.refuse();
        StartApp();
        ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
        // Not the menu without an event socket, and not after the socket API's time limits.
        EXPECT_EQ(Screen(), static_cast<int>(SceneType::Loading));
        EXPECT_EQ(Title(), c.told);
        // The server lets the next session in: "Retry" runs the start-up again to the menu.
        events->SetTokenCheck(nullptr);
        ASSERT_TRUE(TapAndWait("Retry"));
        ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
        EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    }
}

TEST_F(OnlineStartup, AServerThatCannotBeReachedIsToldInWordsAndTheLogKeepsWhy) {
    server.Stop(); // its port now refuses every connection
    Platform::Log::ScopedCapture capture;
    StartApp();
    ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
    EXPECT_EQ(Title(), "Error: The server cannot be reached. Check your connection.");
    EXPECT_TRUE(capture.Sink().Contains("Connection refused")) << "the log says what failed";
}

TEST_F(OnlineStartup, AStoredSessionTheRestartedServerForgotIsDroppedForAFreshLogin) {
    StartApp();
    ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
    ASSERT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    const int accountLogins = rest->AccountLogins();
    rest->ForgetUsers(); // the server restarted: its accounts and sessions are gone
    Platform::Log::ScopedCapture capture;
    StartApp(); // the same folders: the stored session, still valid by its own date
    ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
    EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    EXPECT_EQ(rest->AccountLogins(), accountLogins + 1) << "the device logged in afresh";
    EXPECT_TRUE(capture.Sink().Contains("refused the stored account"));
    // The fresh session is the one stored for the next start.
    const auto stored = Network::Game::Api::Login::UserInfoHandler::Instance().CurrentUserInfo();
    ASSERT_TRUE(stored->token);
    EXPECT_TRUE(rest->UserOfToken(*stored->token));
}

TEST_F(OnlineStartup, AServerThatAnswersWithAnErrorIsToldInWordsNotItsStatusLine) {
    struct Case {
        const char* name;
        bool storedSession;
        const char* path;
        FS::HttpResponse answer;
    };
    const Case cases[] = {
        // The stored session is refused, and so is the fresh login that replaces it.
        {"session and login refused", true, "auth/login",
         FS::HttpResponse::Json(R"({"detail":"no"})", 400)},
        {"init data failed", false, "General/InitData", FS::HttpResponse::Text("down", 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network::Game::Api::Login::UserInfoHandler::Instance().Clear();
        if (c.storedSession) {
            StartApp();
            ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
            ASSERT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
            rest->ForgetUsers();
        }
        rest->Script(c.path, c.answer);
        Platform::Log::ScopedCapture capture;
        StartApp();
        ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
        EXPECT_EQ(Title(), "Error: The server could not complete the request. Try again later.");
        EXPECT_TRUE(capture.Sink().Contains(std::to_string(c.answer.status) + " ("))
            << "the log keeps the status";
        // The server mends: "Retry" reaches the menu.
        rest->ClearScripts();
        ASSERT_TRUE(TapAndWait("Retry"));
        ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
        EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    }
}

TEST_F(OnlineStartup, ADuplicateSessionIsToldOnTheMenuToo) {
    StartApp();
    ASSERT_TRUE(DriveToTheMenuOrAnError()) << Title();
    ASSERT_EQ(Screen(), static_cast<int>(SceneType::MainMenu)) << Title();
    events->CloseAll(4000, "DUPLICATE");
    ASSERT_TRUE(Drive([&] { return !Title().empty(); }));
    EXPECT_EQ(Title(), "Error: Your account was opened on another device.");
    ASSERT_TRUE(TapAndWait("OK"));
    EXPECT_EQ(Screen(), static_cast<int>(SceneType::MainMenu));
}

} // namespace
