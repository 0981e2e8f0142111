/*
 * Gives the text component tests a loaded screen, a small set of terms and a localization
 * container already handed to RtlTmpLocalizer. Tests build labels with Make, change the language
 * on the container and read the widget's text.
 */
#pragma once
// A screen with a small term store for the right-to-left text components.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

struct RtlText : SettingsFolder {
    using HorizontalAlignment = Platform::UI::HorizontalAlignment;
    using LocalizationFilesContainer = Foundation::Localization::LocalizationFilesContainer;
    using LocalizeTextMode = Foundation::Localization::LocalizeTextMode;
    using Node = Platform::Scene::Node;
    using RtlTmpLocalizer = Foundation::Localization::RtlTmpLocalizer;
    using TermStore = Foundation::Localization::TermStore;
    using Text = Platform::UI::Text;
    using VerticalAlignment = Platform::UI::VerticalAlignment;

    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<LocalizationFilesContainer> localization;
    std::unique_ptr<Platform::Scene::SceneManager> scenes;
    // Points into the scene manager, so it must not be used once TearDown has reset scenes.
    Platform::Scene::Screen* screen = nullptr;

    void SetUp() override {
        SettingsFolder::SetUp();
        auto store = std::make_shared<TermStore>();
        // TimerDaysOne has English text and no Persian one, which lets tests tell a language with
        // a form for one from a language without it.
        store->LoadText(R"({"terms": {
            "Title": {"en": "Guide", "fa": "راهنما"},
            "TimerDays": {"en": "{0} days", "fa": "{0} روز"},
            "TimerDaysOne": {"en": "{0} day"},
            "Coins": {"en": "{0} of {1}", "fa": "{0} از {1}"},
            "Gold": {"en": "gold", "fa": "طلا"}}})");
        localization = std::make_shared<LocalizationFilesContainer>(store);
        // Init is static and shared by the labels, so it comes before any label is made.
        RtlTmpLocalizer::Init(localization);
        scenes =
            std::make_unique<Platform::Scene::SceneManager>(Platform::DI::Context::CreateProject());
        scenes->Register(0, Platform::Scene::ScreenDefinition{"Test", {}, {}});
        screen = &scenes->LoadSceneNow(0);
    }
    void TearDown() override {
        // The screen and its labels go first, while the localizer still has its container. The
        // static references are cleared next, and the settings folder goes last.
        scenes.reset();
        RtlTmpLocalizer::Init(nullptr);
        TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
    // The node is built detached, so alignment, key and digit flag are in place before SetParent
    // puts it on the screen. The parent then keeps the node alive, and the returned reference
    // holds until the node is destroyed or the screen goes.
    RtlTmpLocalizer& Make(LocalizeTextMode mode, const std::string& key = {},
                          HorizontalAlignment align = HorizontalAlignment::Left,
                          bool digits = false) {
        auto node = Node::CreateDetached("Label");
        auto& text = node->AddComponent<Text>();
        text.SetAlignment(align, VerticalAlignment::Top);
        auto& localizer = node->AddComponent<RtlTmpLocalizer>(mode, key);
        localizer.forceModifyNumbers = digits;
        node->SetParent(&screen->Root(), false);
        return localizer;
    }
};
