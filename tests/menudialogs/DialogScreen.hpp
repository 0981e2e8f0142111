#pragma once
// A screen with the menu's dialog stack on the headless harness, its terms loaded, the device
// settings in a private folder, and the menu dialogs' templates registered on its factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Text.hpp"
#include "testing/support/TempFolder.hpp"

// The two languages a dialog's looks are tried in: each case's name in the test list, and the
// short tag its screenshots carry.
inline std::string
LanguageName(const ::testing::TestParamInfo<Tavrosk::MultiBuild::LanguageType>& info) {
    return info.param == Tavrosk::MultiBuild::LanguageType::Fa ? "Persian" : "English";
}
inline std::string LanguageTag(Tavrosk::MultiBuild::LanguageType language) {
    return language == Tavrosk::MultiBuild::LanguageType::Fa ? "fa" : "en";
}

// Where a text's glyphs start and end across the screen, in world units (its box may be wider).
struct InkSpan {
    float from = 0, to = 0;
};
inline InkSpan InkOf(const Platform::UI::Text& text) {
    float from = 1e9f, to = -1e9f;
    for (const auto& g : text.Layout().glyphs) {
        from = std::min(from, g.x);
        to = std::max(to, g.x + g.advance);
    }
    const auto box = text.GetNode().Transform().WorldRect();
    const float scale = box.width / text.GetNode().Transform().Size().x;
    return {box.xMin() + from * scale, box.xMin() + to * scale};
}

struct DialogScreen : ::testing::Test {
    Testing::Support::TempFolder temp;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data =
        std::make_shared<Foundation::InitData::ClientInitDataContainer>();
    Foundation::Dialogs::DialogsController* dialogs = nullptr;
    Platform::Scene::Screen* screen = nullptr;

    // Binds what the dialogs under test need in the screen's context.
    virtual void Install(Platform::DI::Context&) {}
    // Places the screen's own objects, under the dialog layer.
    virtual void Build(Platform::Scene::Screen&) {}

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", temp.Path().c_str(), 1);
        store = std::make_shared<Platform::Storage::PreferenceStore>(temp.Path() / "prefs.json");
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
        Foundation::Settings::ClientOfflineDataContainer::ResetRunState();
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        harness->Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        harness->Project().BindInstance(data);
    }
    void TearDown() override {
        harness.reset();
        Foundation::Localization::RtlTmpLocalizer::Init(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        ::unsetenv("XDG_DATA_HOME");
    }
    // Loads the screen in a language (layouts mirror when they start).
    void Open(Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En) {
        localization->ChangeLanguage(language);
        harness->Scenes().Register(
            1, Platform::Scene::ScreenDefinition{
                   "Menu", [this](Platform::DI::Context& c) { Install(c); },
                   [this](Platform::Scene::Screen& s) {
                       Build(s);
                       dialogs = &Foundation::Dialogs::AddDialogLayer(s.Root(), s.Context());
                       Scenes::MainMenu::MenuDialogTemplates::Of(s.Context())
                           .RegisterAll(*s.Context().Resolve<Foundation::Dialogs::DialogFactory>());
                   }});
        screen = &harness->Load(1);
    }
    // Where screenshots go: $ZELK_SCREENSHOT_DIR, else the test's folder.
    std::string ShotPath(const std::string& name) const {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        return (dir ? std::filesystem::path(dir) : temp.Path()) / name;
    }
};
