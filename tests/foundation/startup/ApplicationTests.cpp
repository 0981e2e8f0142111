/*
 * Builds the application without a window, in offline mode, with a null audio device and a
 * preference file in a temporary folder. One test runs it to its end and looks at the exit code
 * and the saved picture; the other only constructs it and reads back a setting. The preference
 * store, the current terms and XDG_DATA_HOME belong to the whole process, so each test sets what
 * it needs first and clears them at its end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "client/GameConfig.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation;
using namespace Foundation::Startup;
using Foundation::Settings::ClientOfflineDataContainer;

namespace {

TEST(HeadlessApplication, OfflineRunEndsCleanlyWithAScreenshot) {
    Testing::Support::TempFolder temp;
    const std::string folder = temp.Path().string();
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(
        std::filesystem::path(folder) / "p.json");
    ClientOfflineDataContainer::UseStore(store);
    EXPECT_EQ(ParseServerType({"--server=offline"}), Network::ServerType::Offline);
    // An unknown server name is refused with an exception and does not fall back to a default.
    EXPECT_THROW(ParseServerType({"--server=moon"}), std::invalid_argument);
    ApplicationOptions o;
    // The server option is found behind an unrelated one, so its position does not matter.
    o.serverType = ParseServerType({"--frames=5", "--server=offline"});
    o.audio = std::make_shared<Platform::Audio::AudioManager>(
        std::make_shared<Platform::Audio::NullAudioDevice>());
    const auto png = folder + "/menu.png";
    EXPECT_EQ(RunHeadlessApplication(o, 120, png), 0);
    EXPECT_TRUE(std::filesystem::exists(png));
    // The container shares ownership of the store, so both references are dropped here, while the
    // temporary folder still exists.
    ClientOfflineDataContainer::UseStore(nullptr);
    store.reset();
    Localization::TermStore::SetCurrent(nullptr);
    ::unsetenv("XDG_DATA_HOME");
}

TEST(HeadlessApplication, TheGuiGameViewSwitchSelectsTheDeveloperTable) {
    Testing::Support::TempFolder temp;
    ::setenv("XDG_DATA_HOME", temp.Path().c_str(), 1);
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(temp.Path() / "p.json");
    ClientOfflineDataContainer::UseStore(store);
    // Without the switch the setting must be off, so the default is tested as well as the switch.
    // Harness and application are built anew each round because the arguments are handed over at
    // construction.
    for (bool on : {false, true}) {
        Platform::Testing::ScreenHarness harness;
        ApplicationOptions o;
        o.serverType = Network::ServerType::Offline;
        if (on) o.args = {"--gui-game-view"};
        o.audio = std::make_shared<Platform::Audio::AudioManager>(
            std::make_shared<Platform::Audio::NullAudioDevice>());
        Application app(harness.Scenes(), o);
        EXPECT_EQ(harness.Project().Resolve<ClientGame::GameConfig>()->GuiGameView(), on);
    }
    ClientOfflineDataContainer::UseStore(nullptr);
    Localization::TermStore::SetCurrent(nullptr);
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
