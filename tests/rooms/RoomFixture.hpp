/*
 * Starts the application without a server and puts a ready-made user into the init data, so a test
 * can open a game room without any login. SetUp builds the harness, then the application on its
 * scenes, then sets the user; TearDown undoes this in reverse. OpenRoom loads the room with the
 * bindings its config calls for, plus those a test adds, and View finds the waiting view on the
 * returned screen.
 */
#pragma once
// The app's screens on a headless harness in the offline configuration, with a known user, for
// the game room's tests: the room is opened as its callers open it (GameRoomBindings).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Random.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "tests/screens/OfflineApp.hpp"

struct RoomFixture : SettingsFolder {
    using SceneType = Foundation::SceneControl::SceneType;
    using Screen = Platform::Scene::Screen;

    // The application is built on the harness's scenes, so the harness is declared first and
    // destroyed last.
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Foundation::Startup::Application> app;

    void SetUp() override {
        SettingsFolder::SetUp();
        // Not a new player: the in-menu tutorial was seen (the tutorial's own tests reset it).
        store->SetInt("InMenuTutorialStep", 8);
        Platform::Testing::ScreenHarness::Options options;
        options.width = 540;
        options.height = 960;
        harness = std::make_unique<Platform::Testing::ScreenHarness>(options);
        auto o = Testing::Screens::OfflineAppOptions();
        app = std::make_unique<Foundation::Startup::Application>(harness->Scenes(), o);
        // Seeded after the application is built, so that numbers drawn during its construction do
        // not shift the sequence a test sees.
        Platform::Async::Random::SeedGlobal(7);
        InitData().SetUser(Testing::Screens::OfflinePlayer());
    }
    void TearDown() override {
        app.reset();
        harness.reset();
        // The current store is global to the process and would otherwise carry over into the next
        // test.
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }

    Platform::DI::Context& Project() { return harness->Scenes().ProjectContext(); }
    Foundation::InitData::ClientInitDataContainer& InitData() {
        return *Project().Resolve<Foundation::InitData::ClientInitDataContainer>();
    }
    Foundation::Localization::ILocalizationContainer& Localization() {
        return *Project().Resolve<Foundation::Localization::ILocalizationContainer>();
    }
    Screen* Active() const { return harness->Scenes().ActiveScene(); }
    bool IsActive(SceneType type) const {
        return Active() && Active()->Type() == static_cast<int>(type);
    }

    // The extra installer runs after the room's own bindings. It is empty by default, hence the
    // check before the call. Both are captured by value, so the lambda does not depend on the
    // locals of this function.
    Screen& OpenRoom(std::shared_ptr<Scenes::GameRoom::GameRoomConfigBase> config,
                     Platform::DI::Installer more = {}) {
        auto bindings = Scenes::GameRoom::GameRoomBindings(std::move(config));
        return harness->Load(SceneType::GameRoom, Platform::Scene::LoadSceneMode::Single,
                             [bindings, more](Platform::DI::Context& c) {
                                 bindings(c);
                                 if (more) more(c);
                             });
    }
    // The parameters are ordered by how often a test sets them, not as the constructor takes them:
    // there the timeout comes second, here last.
    static std::shared_ptr<Scenes::GameRoom::NormalRoomConfig>
    Normal(Scenes::GameRoom::RoomType type, int32_t roomId = -1,
           Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic,
           Platform::Async::Duration timeout = Scenes::GameRoom::NormalRoomConfig::NoTimeout) {
        return std::make_shared<Scenes::GameRoom::NormalRoomConfig>(type, timeout, roomId, mode);
    }

    // Null both when the screen has no waiting view and when the view is not a T, so a test can
    // check for a particular kind.
    template <typename T = Scenes::GameRoom::MatchMakingViewBase> T* View(Screen& screen) {
        return dynamic_cast<T*>(screen.FindComponent<Scenes::GameRoom::MatchMakingViewBase>());
    }

    // The environment variable wins when it is set; otherwise the pictures go to the test
    // framework's temporary folder.
    static std::filesystem::path ShotFolder() {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
    }
};
