/*
 * Provides a test fixture that shows one template on a headless screen, and a localization
 * container that lays a test's own terms over the loaded ones. SetUp loads the default
 * localization and shares it with both the static localizer and the harness's project context.
 * Open then registers, loads and steps a screen holding the piece, after which a test advances
 * time with Seconds and may save pictures with Shot. Open has to come after SetUp, since the
 * loaded screen resolves its texts through that localization.
 */
#pragma once
// A headless screen holding one chat piece, built from its template with the services a test
// binds, on the manual clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "platform/testing/ScreenHarness.hpp"

namespace ChatTesting {

// The run's terms with a few of a test's own on top (the server's action keys, say).
struct TermsWith final : Foundation::Localization::ILocalizationContainer {
    using LanguageType = Foundation::Localization::LanguageType;
    // Must be set before use, as each call except a lookup found in extra goes straight to it.
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> base;
    std::map<std::string, std::string> extra;
    Platform::Core::Event<LanguageType>& LanguageChanged() override {
        return base->LanguageChanged();
    }
    LanguageType GetLanguage() const override { return base->GetLanguage(); }
    void ChangeLanguage(LanguageType language) override { base->ChangeLanguage(language); }
    std::string GetLocalizedText(const std::string& key,
                                 const std::string& fallback) const override {
        // An extra term wins over a base term with the same key and reads the same in each
        // language. The fallback matters only when the key is not in extra.
        auto it = extra.find(key);
        return it != extra.end() ? it->second : base->GetLocalizedText(key, fallback);
    }
    bool IsRtl() const override { return base->IsRtl(); }
    std::optional<Foundation::Localization::LanguageInfo>
    GetLanguageInfo(LanguageType t) const override {
        return base->GetLanguageInfo(t);
    }
    std::optional<Foundation::Localization::LanguageInfo>
    GetNextLanguageInfo(LanguageType t) const override {
        return base->GetNextLanguageInfo(t);
    }
    std::optional<Foundation::Localization::LanguageInfo>
    GetPreviousLanguageInfo(LanguageType t) const override {
        return base->GetPreviousLanguageInfo(t);
    }
};

// Base lets the chat screen sit on top of another fixture. Its SetUp runs first and its TearDown
// last, so what it prepares outlasts the screen.
template <typename Base = ::testing::Test> struct ChatScreenOf : Base {
    std::unique_ptr<Platform::Testing::ScreenHarness> harness =
        std::make_unique<Platform::Testing::ScreenHarness>();
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;
    // Owned by the harness: null until Open sets it, and not to be used once TearDown has reset
    // the harness.
    Platform::Scene::Screen* screen = nullptr;

    void SetUp() override {
        Base::SetUp();
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        // Bound at project level so that the screen's context can resolve it without the test
        // binding it again.
        harness->Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
    }
    void TearDown() override {
        // The screen is destroyed while the localizer is still set, in case its nodes use it on
        // their way out. The two statics are then cleared so that they don't carry over into the
        // next test.
        harness.reset();
        Foundation::Localization::RtlTmpLocalizer::Init(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        Base::TearDown();
    }
    // A screen whose build instantiates `piece` under its root as `name`, injected.
    Platform::Scene::Node& Open(Platform::Scene::Template piece, const std::string& name,
                                std::function<void(Platform::DI::Context&)> bind) {
        harness->Scenes().Register(
            4, Platform::Scene::ScreenDefinition{
                   "Chat", std::move(bind), [piece, name](Platform::Scene::Screen& s) {
                       // Piece and name are captured by value because the registered definition
                       // outlives this call.
                       Platform::Scene::Instantiate(piece, s.Root(), name);
                   }});
        screen = &harness->Load(4);
        // One frame lets the new nodes run their first update before the test looks at them.
        harness->StepFrames(1);
        // The name must match the one given at instantiation, since the result is dereferenced
        // unchecked.
        return *screen->Root().Find(name);
    }
    void Seconds(double seconds) { harness->StepSeconds(seconds); }
    // The screen saved as `<name>-en.png` or `<name>-fa.png` where $ZELK_SCREENSHOT_DIR asks
    // for pictures.
    void Shot(const std::string& name, Tavrosk::MultiBuild::LanguageType language) {
        // Without the variable nothing is saved. With it set to /tmp, Shot("menu", Fa) writes
        // /tmp/menu-fa.png, and a language other than Fa is saved as en.
        if (const char* dir = std::getenv("ZELK_SCREENSHOT_DIR"))
            harness->SavePng(std::string(dir) + "/" + name + "-" +
                             (language == Tavrosk::MultiBuild::LanguageType::Fa ? "fa" : "en") +
                             ".png");
    }
};
using ChatScreen = ChatScreenOf<>;

} // namespace ChatTesting
