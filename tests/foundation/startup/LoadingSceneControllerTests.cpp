// The start-up roads on the loading screen. The server side is a scripted IStartupServer, so
// each step can fail or answer on cue, which the loopback server cannot do step by step; the
// road over the real network adapter is OnlineStartupTests.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "foundation/startup/LoadingSceneController.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Task.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "tests/foundation/startup/AppReadings.hpp"

using namespace Foundation;
using namespace Foundation::Startup;
using namespace NetworkAdapter::Entities;
using Foundation::InitData::ClientInitDataContainer;
using Foundation::SceneControl::SceneType;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Async::Task;

namespace {

// A type of its own for scripted failures. The inherited constructor takes the message that the
// error dialog is later expected to show.
class StepFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays the server for the start-up sequence. Most methods first note their name in `calls`, so a
// test can compare the exact order of steps, and then answer from the fields below.
struct ScriptedServer final : IStartupServer {
    // Grows across retries until a test clears it or puts in a new server.
    std::vector<std::string> calls;
    // Compared with the name each step passes in; while empty, no step fails.
    std::string failAt; // the step that fails: region, login, time, initdata, socket, matches, shop
    bool socketNeverConnects = false;
    // Becomes true after a successful connect. A test may also set it directly to play a
    // connection that came up by itself.
    bool connected = false;
    // The answer to CheckRoomRecovery: whether the match of the stored record still runs.
    bool running = false;
    std::optional<RecoveryRecord> record;
    std::vector<NoticeDto> notices;
    bool lastForceLogin = false;
    std::string lastLanguage;

    // Notes the name before it throws, so a failed step still appears in the list.
    void Step(const std::string& name) {
        calls.push_back(name);
        if (failAt == name) throw StepFailure("server refused " + name);
    }
    Task<bool> CheckAndSaveRegion() override {
        Step("region");
        co_return true;
    }
    // Noted without Step, so this call cannot be made to fail.
    void SetServerAddresses(const Network::NetworkConfig&) override {
        calls.push_back("addresses");
    }
    Task<bool> Login(bool forceLogin, const std::string& deviceId) override {
        lastForceLogin = forceLogin;
        // The check does not stop the login; a shorter id marks the test as failed and the
        // sequence goes on.
        EXPECT_GE(deviceId.size(), 44u);
        Step("login");
        co_return true;
    }
    Task<void> UpdateServerTime() override {
        Step("time");
        co_return;
    }
    Task<std::optional<GameInitDataVM>> GetGameInitData(const std::string&,
                                                        const std::string& language) override {
        lastLanguage = language;
        calls.push_back("initdata");
        // This failure is an empty answer and not an exception, so the caller has no message to
        // show and uses its general one.
        if (failAt == "initdata") co_return std::nullopt;
        GameInitDataVM data;
        data.Notices = notices;
        data.User = UserDto{};
        co_return data;
    }
    bool IsEventSocketConnected() const override { return connected; }
    Task<void> ConnectEventSocket(Platform::Async::CancellationToken token) override {
        Step("socket");
        if (socketNeverConnects) {
            // An hour is far beyond what the tests step through, so in practice the wait ends only
            // by its token. `connected` stays false in this branch.
            co_await Platform::Async::Delay(std::chrono::hours(1), token);
            co_return;
        }
        connected = true;
    }
    Task<std::optional<std::vector<RoomsDTO>>> GetMatches(int) override {
        Step("matches");
        RoomsDTO room;
        room.other_settings = " ";
        co_return std::vector<RoomsDTO>{room};
    }
    Task<void> UpdatePresetChat(int) override {
        Step("chat");
        co_return;
    }
    Task<std::optional<std::vector<NetworkAdapter::Entities::StoreItemDto>>>
    GetShopItems(int) override {
        Step("shop");
        // Two default items; the tests look for this count to see that the shop's answer arrived
        // in the init data.
        co_return std::vector<NetworkAdapter::Entities::StoreItemDto>(2);
    }
    Task<bool> CheckRoomRecovery(int) override {
        Step("recovery");
        co_return running;
    }
    // Not noted in `calls`, so reading the record leaves no trace in the order of steps.
    std::optional<RecoveryRecord> ReadRecoveryRecord() override { return record; }
    // The two kinds of deletion get different names, since they differ in whether the liked
    // players go too. The record is cleared so that a later read finds none.
    void DeleteRecoveryRecord(bool withLikes) override {
        calls.push_back(withLikes ? "delete record+likes" : "delete record");
        record.reset();
    }
    Platform::DI::Installer ResumeBindings(const RecoveryRecord& r) override {
        calls.push_back("resume R" + std::to_string(r.roomId));
        return {};
    }
    Task<bool> SetCampaignStatus(const Analytics::TrackerData&) override {
        calls.push_back("campaign");
        // True means the report was accepted, after which the client stores that it was sent.
        co_return true;
    }
};

// A private folder per test: a store written back as it goes must not reach the next test.
struct Startup : SettingsFolder {
    // Declared before the application because that is built on the harness's scenes and must be
    // destroyed first.
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Application> app;
    // Shared with the application, so a test can change the script while the app runs, for
    // instance between an error and its Retry.
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    // One recorder serves as game analytics, app analytics and attribution, so all three write to
    // the same call list.
    std::shared_ptr<Platform::Services::RecordingAnalytics> analytics =
        std::make_shared<Platform::Services::RecordingAnalytics>();
    std::shared_ptr<Platform::Device::RecordingLauncher> launcher =
        std::make_shared<Platform::Device::RecordingLauncher>();

    // The application goes before the harness it runs on, and the base fixture closes the
    // preference store last, when nothing uses it any more.
    void TearDown() override {
        app.reset();
        harness.reset();
        Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
    // The stored language ("En" keeps the dialogs' captions readable here); empty: none stored.
    void Start(Network::ServerType type, const std::string& language = "En") {
        // With an empty language nothing is written, so whatever the test itself stored beforehand
        // remains.
        if (!language.empty()) store->SetString("CurrentLanguage", language);
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        ApplicationOptions o;
        o.serverType = type;
        o.server = type == Network::ServerType::Offline ? nullptr : server;
        o.gameAnalytics = analytics;
        o.appAnalytics = analytics;
        o.attribution = analytics;
        o.urlOpener = std::make_shared<Platform::Device::UrlOpener>(launcher);
        o.audio = std::make_shared<Platform::Audio::AudioManager>(
            std::make_shared<Platform::Audio::NullAudioDevice>());
        o.uniqueDeviceIdentifier = "machine-1";
        o.appVersion = "1.4.2";
        app = std::make_unique<Application>(harness->Scenes(), o);
        // An empty game room, so that a resumed match can reach that screen without the real
        // room's contents.
        harness->Scenes().Register(SceneType::GameRoom,
                                   Platform::Scene::ScreenDefinition{"GameRoom", {}, {}});
        app->Start();
        // Three seconds are enough for the scripted steps to finish or to stop at a dialog, and
        // too few for the socket's time limit.
        harness->StepSeconds(3);
    }
    int Screen() const { return StartupTest::ActiveScreen(*harness); }
    Dialogs::DialogsController* DialogStack() const { return StartupTest::DialogStack(*harness); }
    // Gives "" when no dialog is open and "?" when the one on top has a model of another kind, so
    // the two are not confused.
    std::string DialogTitle() const {
        auto* d = DialogStack();
        if (!d || !d->CurrentDialog()) return "";
        auto model = StartupTest::CurrentDialogModel<Dialogs::DialogModel>(*harness);
        return model ? model->Title() : "?";
    }
    // Also "" for a dialog that is not a message dialog, so check the title as well.
    std::string DialogText() const {
        auto model = StartupTest::CurrentDialogModel<Dialogs::MessageDialogModel>(*harness);
        return model ? model->Description() : "";
    }
    // Finds the button by its exact caption, taps it through the harness and lets three seconds
    // pass for the outcome. The fatal checks in here leave only this method; the calling test
    // continues after a failed press.
    void Press(const std::string& caption) {
        auto* d = DialogStack();
        ASSERT_TRUE(d && d->CurrentDialog()) << "no dialog to press " << caption;
        for (auto* b :
             d->CurrentDialog()->GetNode().GetComponentsInChildren<Dialogs::DialogButton>(true))
            if (b->Caption() == caption) {
                EXPECT_TRUE(harness->Tap(b->GetNode()));
                harness->StepSeconds(3);
                return;
            }
        FAIL() << "no button " << caption << " on " << DialogTitle();
    }
    float Slider() const {
        auto* s = harness->Scenes().ActiveScene();
        auto* slider = s ? s->FindComponent<Platform::UI::Slider>() : nullptr;
        return slider ? slider->Value() : -1;
    }
    // Joins the noted steps with commas, for example "region,addresses", so one comparison covers
    // both their number and their order.
    std::string Calls() const {
        std::string all;
        for (const auto& c : server->calls)
            all += (all.empty() ? "" : ",") + c;
        return all;
    }
};

constexpr int kLoading = static_cast<int>(SceneType::Loading);
constexpr int kMenu = static_cast<int>(SceneType::MainMenu);

// Offline the app receives no server at all, and three seconds without a single press must be
// enough to reach the menu.
TEST_F(Startup, OfflineGoesStraightToTheMenuWithoutARequestOrDialog) {
    Start(Network::ServerType::Offline);
    EXPECT_EQ(Screen(), kMenu);
    EXPECT_TRUE(server->calls.empty());
}

TEST_F(Startup, FirstStartOutsideProductionAsksForTheUserAndGoesToTheMenu) {
    Start(Network::ServerType::Local, "");
    EXPECT_EQ(Screen(), kLoading);
    EXPECT_EQ(DialogTitle(), "User Creation");
    // The question comes after the region and the addresses but before the login, since its answer
    // decides how to log in.
    EXPECT_EQ(Calls(), "region,addresses");
    Press("Old");
    EXPECT_TRUE(server->lastForceLogin);
    EXPECT_EQ(server->lastLanguage, "persian") << "no stored language: Persian";
    EXPECT_EQ(Screen(), kMenu);
    // The complete order of a start without failures. The record deletion at its end follows from
    // `running` being false: there is no match to go back to.
    EXPECT_EQ(Calls(), "region,addresses,login,time,initdata,socket,matches,chat,shop,recovery,"
                       "delete record+likes");
    auto data = harness->Project().Resolve<ClientInitDataContainer>();
    EXPECT_EQ(data->StoreItemData.size(), 2u);
    EXPECT_EQ(data->TutorialAOrBType, 1);
    // The shorter expiry that applies outside production; the production test below expects 60.
    EXPECT_FLOAT_EQ(data->RoomRecoveryExpiryTimeInMinutes, 5);
    EXPECT_TRUE(analytics->Calls.end() ==
                std::find(analytics->Calls.begin(), analytics->Calls.end(), "design GameInit"))
        << "analytics stays off outside production";
}

TEST_F(Startup, NewUserEmptiesThePreferencesAndForcesTheLogin) {
    store->SetString("CurrentLanguage", "En");
    store->SetInt("GuideButtonClickedOnce", 1);
    Start(Network::ServerType::Dev);
    // Still empty because the init data, which carries the language, is not requested while the
    // dialog waits for an answer.
    EXPECT_EQ(server->lastLanguage, "");
    Press("New");
    EXPECT_TRUE(server->lastForceLogin);
    // The key was stored before the start, so its absence shows that "New" emptied the
    // preferences.
    EXPECT_FALSE(store->HasKey("GuideButtonClickedOnce"));
    EXPECT_EQ(Screen(), kMenu);
}

TEST_F(Startup, ProductionShowsNoTesterDialogAndSendsGameInit) {
    store->SetString("CurrentLanguage", "En");
    Start(Network::ServerType::Production);
    EXPECT_EQ(Screen(), kMenu);
    // No question was asked here, so the login is not forced.
    EXPECT_FALSE(server->lastForceLogin);
    EXPECT_EQ(server->lastLanguage, "english");
    EXPECT_NE(std::find(analytics->Calls.begin(), analytics->Calls.end(), "design GameInit"),
              analytics->Calls.end());
    EXPECT_FLOAT_EQ(
        harness->Project().Resolve<ClientInitDataContainer>()->RoomRecoveryExpiryTimeInMinutes, 60);

    // The install attribution is reported once the service knows it; accepted, it is not sent
    // again.
    ASSERT_TRUE(analytics->AttributionListener);
    // Called by hand, as the attribution service would do it. The two frames that follow give the
    // app time to send the report.
    analytics->AttributionListener({"organic", "none", "none"});
    harness->StepFrames(2);
    EXPECT_EQ(server->calls.back(), "campaign");
    EXPECT_TRUE(ClientOfflineDataContainer::CampaignStatusSent());
}

// Lets one step fail per round, then clears the failure and presses Retry on the same running app.
TEST_F(Startup, EveryFailedStepEndsInErrorAndRetryRunsTheWholeSequence) {
    struct Case {
        const char* failAt;
        const char* message;
    };
    // A thrown text is shown word for word. Only "initdata" has the general message, because it
    // fails with an empty answer.
    const Case cases[] = {
        {"region", "server refused region"}, {"login", "server refused login"},
        {"time", "server refused time"},     {"initdata", "Something went wrong!"},
        {"socket", "server refused socket"}, {"matches", "server refused matches"},
        {"shop", "server refused shop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        // A new server per round, since a connection or call list left from the round before would
        // change the expected steps.
        server = std::make_shared<ScriptedServer>();
        server->failAt = c.failAt;
        Start(Network::ServerType::Production);
        EXPECT_EQ(Screen(), kLoading);
        EXPECT_EQ(DialogTitle(), "Error");
        EXPECT_EQ(DialogText(), c.message);
        // Also the index of the first call after Retry. A failing login leaves region, addresses
        // and login, so the count is 3 and calls[3] must be "region".
        const auto firstPass = server->calls.size();
        server->failAt.clear();
        Press("Retry");
        EXPECT_EQ(Screen(), kMenu);
        // Stops before the index below could run past the end of the list.
        ASSERT_GT(server->calls.size(), firstPass);
        EXPECT_EQ(server->calls[firstPass], "region") << "Retry starts again at the first step";
        // Start replaces the harness before the application, so the old app has to be gone before
        // the next round begins.
        app.reset();
        harness.reset();
    }
}

TEST_F(Startup, AnEventSocketThatNeverConnectsTimesOutAndARetryWhileConnectedGoesOn) {
    server->socketNeverConnects = true;
    Start(Network::ServerType::Production);
    // Three seconds in, the wait is still on and no error is shown; at 19 seconds in all, the
    // limit must have passed.
    EXPECT_EQ(DialogTitle(), "");
    harness->StepSeconds(16);
    EXPECT_EQ(DialogTitle(), "Error");
    server->socketNeverConnects = false;
    server->connected = true; // it came up meanwhile: no new connection event will come
    // Emptied so that the count below covers only the pass after Retry.
    server->calls.clear();
    Press("Retry");
    EXPECT_EQ(Screen(), kMenu);
    // With the connection already up, the sequence must go on without asking for a new one;
    // otherwise it would wait for an event that never comes.
    EXPECT_EQ(std::count(server->calls.begin(), server->calls.end(), "socket"), 0);
}

TEST_F(Startup, RetryAfterAFailedLoginAsksForTheUserAgain) {
    server->failAt = "login";
    Start(Network::ServerType::Local);
    // "Previous" logs in without force, unlike "Old" and "New" in the tests above.
    Press("Previous");
    EXPECT_FALSE(server->lastForceLogin);
    EXPECT_EQ(DialogTitle(), "Error");
    server->failAt.clear();
    Press("Retry");
    // Outside production Retry leads back to the user question, so another choice can be made
    // before the second login.
    EXPECT_EQ(DialogTitle(), "User Creation");
    Press("Previous");
    EXPECT_EQ(Screen(), kMenu);
}

TEST_F(Startup, PopupNoticeLinksStayOpenAndContinueButtonsFinishTheStartup) {
    NoticeDto notice;
    notice.notice_type = 0;
    notice.title_persian = "Update";
    notice.message_persian = "A new version";
    // Each button holds a link, a caption and a behaviour, and the three cover an https link, a
    // link of another scheme and one that opens nothing.
    notice.buttonsCasted = std::vector<NoticeButton>{
        {std::string("https://example.org/get"), std::string("Get"), ButtonBehaviour::OpenUrl},
        {std::string("file:///etc/passwd"), std::string("Bad"), ButtonBehaviour::MinorUpdate},
        {std::string(""), std::string("Prize"), ButtonBehaviour::ConsumePrize}};
    server->notices = {notice};
    Start(Network::ServerType::Production);
    EXPECT_EQ(DialogTitle(), "Update");
    Press("Get");
    EXPECT_EQ(DialogTitle(), "Update") << "a link keeps the dialog open";
    // One launch so far; the press on "Bad" must leave this number as it is.
    ASSERT_EQ(launcher->Launches().size(), 1u);
    Press("Bad");
    EXPECT_EQ(launcher->Launches().size(), 1u) << "only https links from server data are opened";
    EXPECT_EQ(Screen(), kLoading);
    Press("Prize"); // a behaviour this client does not know continues
    EXPECT_EQ(Screen(), kMenu);
    // Start-up went on after the notice closed, so the shop's two items are in place.
    EXPECT_EQ(harness->Project().Resolve<ClientInitDataContainer>()->StoreItemData.size(), 2u);
}

TEST_F(Startup, InterruptedMatchIsOfferedAndExpiredRecordsAreDropped) {
    struct Case {
        double minutesOld;
        RecoveryRecord::Kind kind;
        bool running;
        const char* press; // nullptr: no dialog expected
        int screen;
        const char* lastCall;
    };
    // The production limit is 60 minutes, so 61 is too old and brings no question. Pwf matches and
    // matches that no longer run are not offered either, and their records are deleted. "No"
    // deletes the record too, while "Yes" ends with the resume of room 1.
    const Case cases[] = {
        {1, RecoveryRecord::Kind::Online, true, "No", kMenu, "delete record+likes"},
        {1, RecoveryRecord::Kind::Online, true, "Yes", static_cast<int>(SceneType::GameRoom),
         "resume R1"},
        {61, RecoveryRecord::Kind::Online, true, nullptr, kMenu, "recovery"},
        {1, RecoveryRecord::Kind::Pwf, true, nullptr, kMenu, "delete record+likes"},
        {1, RecoveryRecord::Kind::Online, false, nullptr, kMenu, "delete record+likes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutesOld << " min, running " << c.running);
        server = std::make_shared<ScriptedServer>();
        server->running = c.running;
        RecoveryRecord record;
        record.roomType = c.kind;
        record.roomId = 1;
        // The age is counted back from a fixed moment, not from the real time, so the rows hold
        // only while the harness's clock stands near that moment.
        record.startGameTime =
            Platform::Async::UtcTimePoint(std::chrono::system_clock::from_time_t(1767225600)) -
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double, std::ratio<60>>(c.minutesOld));
        server->record = record;
        Start(Network::ServerType::Production);
        if (c.press) {
            EXPECT_EQ(DialogTitle(), "Guide");
            EXPECT_EQ(Screen(), kLoading) << "the menu waits for the answer";
            Press(c.press);
        } else {
            EXPECT_EQ(DialogTitle(), "");
        }
        EXPECT_EQ(Screen(), c.screen);
        // Looking at the last call alone is enough, because the decision about the record ends the
        // sequence.
        EXPECT_EQ(server->calls.back(), c.lastCall);
        app.reset();
        harness.reset();
    }
}

TEST_F(Startup, AClosedLoadingScreenEndsTheSequenceWhereItWaits) {
    // Opened before the start, so it covers the whole sequence and not only the time after the
    // screen closes.
    Platform::Log::ScopedCapture log;
    server->socketNeverConnects = true;
    Start(Network::ServerType::Production);
    // Makes sure the sequence really is inside the socket wait before the screen is taken away;
    // otherwise the checks below would prove little.
    ASSERT_EQ(Calls(), "region,addresses,login,time,initdata,socket");
    harness->Load(SceneType::MainMenu); // closes the loading screen mid-wait
    harness->StepSeconds(20);           // past the socket's limit
    EXPECT_EQ(Screen(), kMenu);
    EXPECT_EQ(DialogTitle(), "") << "no error dialog for a screen that is gone";
    // The same list as before the screen closed: neither the time limit nor the ended wait may
    // start another step.
    EXPECT_EQ(Calls(), "region,addresses,login,time,initdata,socket");
    EXPECT_FALSE(log.Sink().Contains("Start-up step"));
}

TEST(StartupHelpers, DeviceIdVersionAndLinks) {
    // The id depends only on the input, so this pair is fixed: a change here would give existing
    // devices a new identity. The result has 44 characters, the least the scripted login accepts.
    EXPECT_EQ(LoadingSceneController::ConstantUniqueIdentifier("abc"),
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // Only the digits change to Persian ones; the dots stay as they are.
    EXPECT_EQ(LoadingSceneController::VersionForLanguage("1.4.2", true), "۱.۴.۲");
    EXPECT_EQ(LoadingSceneController::VersionForLanguage("1.4.2", false), "1.4.2");
    EXPECT_TRUE(LoadingSceneController::IsSafeServerUrl("https://example.org"));
    // Only https passes: plain http is refused, and so is the app's own link scheme.
    EXPECT_FALSE(LoadingSceneController::IsSafeServerUrl("http://example.org"));
    EXPECT_FALSE(LoadingSceneController::IsSafeServerUrl("zelk://joinroom?AAAA"));
}

TEST_F(Startup, ScreenshotOfTheLoadingScreenInPersian) {
    // Holds the sequence at the socket step, so the loading screen is still up when the picture is
    // taken.
    server->socketNeverConnects = true;
    Start(Network::ServerType::Production, "");
    // With the variable set, the picture is written to that folder; otherwise it goes to the
    // test's temporary folder.
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : folder) / "loading-fa.png";
    // Fatal on failure, because file_size throws when there is no file to measure.
    ASSERT_TRUE(harness->SavePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
} // namespace
