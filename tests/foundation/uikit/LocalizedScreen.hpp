/*
 * Base fixture for tests that need both a scene and translated texts. SetUp prepares the settings
 * folder first, then the harness, then the terms, and hands the terms to the static localizer; a
 * derived SetUp must call it before using Root or Speak.
 */
#pragma once
// A headless screen with the app's terms: the language can be switched, and numbers follow it.

#include <memory>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

struct LocalizedScreen : SettingsFolder {
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;

    void SetUp() override {
        SettingsFolder::SetUp();
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
    }
    // Runs in the reverse order: the screen goes while the terms are still set, then the static
    // localizer and term store are cleared so that no later test sees them.
    void TearDown() override {
        harness.reset();
        Foundation::Localization::RtlTmpLocalizer::Init(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
    Platform::Scene::Node& Root() { return harness->Scenes().Persistent().Root(); }
    void Speak(Tavrosk::MultiBuild::LanguageType language) {
        localization->ChangeLanguage(language);
    }
};
