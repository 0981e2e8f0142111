#pragma once
// The app's own screens on the headless harness, the run's settings in a private folder, and the
// menu reached without the start-up: the test sets the init data and loads the menu as the
// loading screen or a finished match would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "menu/screen/MainMenuController.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/screens/OfflineApp.hpp"

struct MenuScreen : ::testing::Test {
    using SceneType = Foundation::SceneControl::SceneType;
    Testing::Support::TempFolder temp;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Foundation::Startup::Application> app;
    std::vector<std::shared_ptr<const Foundation::Analytics::AnalyticsBaseEventModel>> events;
    // The window's pixels (a fixture sets another shape before SetUp).
    Platform::Testing::ScreenHarness::Options harnessOptions;

    // Before the app is made (a language, a server type).
    virtual void Configure(Foundation::Startup::ApplicationOptions&) {}

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", temp.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
        store = std::make_shared<Platform::Storage::PreferenceStore>(temp.Path() / "prefs.json");
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
        // Not a new player: the in-menu tutorial was seen (the tutorial's own tests reset it).
        store->SetInt("InMenuTutorialStep", 8);
        Foundation::Settings::ClientOfflineDataContainer::ResetRunState();
        Scenes::MainMenu::Catalog::GameCatalogsPanel::ResetRunState();
        store->SetString("CurrentLanguage", "En");
        harness = std::make_unique<Platform::Testing::ScreenHarness>(harnessOptions);
        auto o = Testing::Screens::OfflineAppOptions();
        Configure(o);
        app = std::make_unique<Foundation::Startup::Application>(harness->Scenes(), o);
        harness->Project()
            .Resolve<Platform::DI::SignalBus>()
            ->Subscribe<Foundation::Analytics::AnalyticsSignal>(
                [this](const Foundation::Analytics::AnalyticsSignal& s) {
                    events.push_back(s.Model);
                });
    }
    void TearDown() override {
        app.reset();
        harness.reset();
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    Foundation::InitData::ClientInitDataContainer& Data() {
        return *harness->Project().Resolve<Foundation::InitData::ClientInitDataContainer>();
    }
    Network::NetworkConfig& Network() {
        return *harness->Project().Resolve<Network::NetworkConfig>();
    }
    Platform::Scene::Screen& OpenMenu() {
        auto& screen = harness->Load(SceneType::MainMenu);
        harness->StepFrames(2);
        return screen;
    }
    Platform::Scene::Screen* Active() const { return harness->Scenes().ActiveScene(); }
    int ActiveType() const { return Active() ? Active()->Type() : -1; }
    Scenes::MainMenu::MainMenuController& Controller() {
        return *Active()->FindComponent<Scenes::MainMenu::MainMenuController>();
    }
    Foundation::Dialogs::DialogsController& Dialogs() {
        return *Active()->FindComponent<Foundation::Dialogs::DialogsController>();
    }
    // The top dialog's title, "" when none is open.
    std::string DialogTitle() {
        auto* dialog = Dialogs().CurrentDialog();
        if (!dialog) return "";
        if (auto m = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
                dialog->GetDialogBaseModel()))
            return m->Title();
        return typeid(*dialog->GetDialogBaseModel()).name();
    }
    // The text under the title of the message dialog on top; empty where there is none.
    std::string DialogText() {
        auto* dialog = Dialogs().CurrentDialog();
        if (!dialog) return "";
        auto m = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
            dialog->GetDialogBaseModel());
        return m ? m->Description() : "";
    }
    // The main page's profile bar tapped: the profile dialog it opens, null where none opened.
    Dialogs::Concretes::Profile::ProfileDialog* OpenProfileFromTheBar() {
        if (!harness->Tap("Pages/PageRoot/MainPage/ProfileBar/Profile")) return nullptr;
        harness->StepSeconds(0.5);
        return dynamic_cast<Dialogs::Concretes::Profile::ProfileDialog*>(Dialogs().CurrentDialog());
    }
    void TapDialogButton(const std::string& caption) {
        for (auto* b : Dialogs()
                           .CurrentDialog()
                           ->GetNode()
                           .GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true))
            if (b->Caption() == caption) {
                harness->Tap(b->GetNode());
                harness->StepFrames(2);
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    int EventCount(Foundation::Analytics::AnalyticsEventType type,
                   const std::string& postfix = "") {
        int n = 0;
        for (const auto& e : events)
            if (e->EventType == type && e->EventNamePostfix == postfix) ++n;
        return n;
    }
    std::string ShotPath(const std::string& name) const {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        return (dir ? std::filesystem::path(dir) : temp.Path()) / name;
    }
};
