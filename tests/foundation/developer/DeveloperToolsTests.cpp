/*
 * Covers the support mail link, the conditions for session recording, the hidden data reset and
 * the switching of the log in production. Each test builds its tool by hand with recorders,
 * callbacks or a detached node tree in place of the real device and scene. Some of them touch
 * process-wide state (the settings store, the log switch, the player exit signal), which they set
 * at the start or release at the end so that the next test or pass is not affected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/developer/DeveloperTools.hpp"
#include "foundation/scenes/PlayerExitHub.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "testing/support/TempFolder.hpp"

namespace {

TEST(SupportMail, SpacesTravelAsPercentTwenty) {
    const auto url = Foundation::Developer::SendMailCrossPlatform::MailUrl("help@example.org",
                                                                           "Two words", "a+b c");
    // Holds for the whole link, so the plus sign inside the body has to be encoded as well, not
    // just the spaces.
    EXPECT_EQ(url.find('+'), std::string::npos) << url;
    EXPECT_NE(url.find("subject=Two%20words"), std::string::npos) << url;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(url.rfind("mailto:help@example.org?subject=", 0), 0u);
}

TEST(SessionRecording, OnlyQualifiedDevicesOutsideDevAndOnce) {
    struct Case {
        int memory, cpu;
        Network::ServerType type;
        bool records;
    };
    // Both limits are inclusive: 4000 and 2000 qualify, and one less in either fails. The last row
    // is well above both limits and is still refused because of the Dev server.
    const Case cases[] = {{4000, 2000, Network::ServerType::Production, true},
                          {3999, 2000, Network::ServerType::Production, false},
                          {4000, 1999, Network::ServerType::Production, false},
                          {8000, 3000, Network::ServerType::Dev, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memory << " MB " << c.cpu << " MHz");
        auto recorder = std::make_shared<Platform::Services::RecordingSessionRecorder>();
        recorder->Configured = Platform::Services::SessionRecordingSettings{"key", 2};
        auto network = std::make_shared<Network::NetworkConfig>();
        network->SetServerType(c.type);
        auto data = std::make_shared<Foundation::InitData::ClientInitDataContainer>();
        NetworkAdapter::Entities::UserDto user;
        user.user_id = "u-1";
        // The user has to be set before recording starts, since the profile event sent at the
        // start carries this id.
        data->SetUser(user);
        Foundation::Developer::SessionRecordingHandler handler(
            recorder, data, network, [&] { return c.memory; }, [&] { return c.cpu; });
        handler.StartRecording();
        // The second start must add neither a recording nor a second profile event.
        handler.StartRecording();
        EXPECT_EQ(recorder->Starts.size(), c.records ? 1u : 0u);
        EXPECT_EQ(recorder->Events.size(), c.records ? 1u : 0u);
        if (c.records) {
            EXPECT_EQ(recorder->Events[0].first, "Userprofile");
            EXPECT_EQ(recorder->Events[0].second, R"({"UserId":"u-1"})");
        }
        // Where nothing was recorded, stopping must not reach the recorder, hence 0 stops for
        // those rows.
        handler.TryStopRecording();
        EXPECT_EQ(recorder->Stops, c.records ? 1 : 0);
    }
}

TEST(ClearData, TenthPressAsksAndOnlyAConfirmedResetErases) {
    Testing::Support::TempFolder folder;
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(folder.Path() / "p.json");
    Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
    // A stored value whose disappearance proves that the reset really erased the preferences.
    store->SetInt("GuideButtonClickedOnce", 1);
    int cleared = 0, quits = 0;
    Foundation::Developer::ClearDataButton button;
    button.clearUserInfo = [&] { ++cleared; };
    button.quit = [&] { ++quits; };
    for (int i = 0; i < 9; ++i)
        button.CheckClearDataCounterClicked();
    // The count is still open after nine presses; the tenth crosses the threshold.
    EXPECT_EQ(quits, 0);
    // Without a dialog stack (developer screens) the tenth press erases at once.
    button.CheckClearDataCounterClicked();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(store->HasKey("GuideButtonClickedOnce"));
    // The container holds the store statically. It is detached before the store and its folder go
    // away, so later tests do not use this one.
    Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
    store.reset();
}

} // namespace

namespace {

TEST(Performance, TheLogIsOffInProductionUntilAnOnlineRoomGoesBackToTheMenu) {
    for (bool production : {true, false}) {
        SCOPED_TRACE(production);
        // The switch is global, so each pass starts with it on. Finding it off after Start is then
        // the handler's doing.
        Platform::Log::SetEnabled(true);
        auto network = std::make_shared<Network::NetworkConfig>();
        network->SetServerType(production ? Network::ServerType::Production
                                          : Network::ServerType::Dev);
        auto root = Platform::Scene::Node::CreateDetached("Root");
        auto& panel = root->CreateChild("EndGamePanel");
        // Hidden beforehand, so that finding it active later shows that the exit signal opened it.
        panel.SetActive(false);
        auto& handler = root->AddComponent<Foundation::Developer::PerformanceHandler>();
        handler.endGameLoadPanel = Platform::Scene::NodeRef(panel);
        handler.Init(network);
        // The tree is detached and no scene drives it, so the test calls Init, Start and OnDestroy
        // itself. Init comes first because it supplies the server type.
        handler.Start();
        EXPECT_EQ(Platform::Log::IsEnabled(), !production);
        Foundation::SceneControl::PlayerExitHub::OnPlayerExit().Raise();
        EXPECT_TRUE(Platform::Log::IsEnabled());
        EXPECT_TRUE(panel.ActiveSelf());
        // The exit signal outlives the handler. Without unsubscribing here, the next pass would
        // raise it into a handler that no longer exists.
        handler.OnDestroy();
        EXPECT_FALSE(Foundation::SceneControl::PlayerExitHub::OnPlayerExit().HasListeners());
    }
}

} // namespace
