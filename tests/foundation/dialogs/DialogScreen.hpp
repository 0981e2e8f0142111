#pragma once
// A headless screen with the app's terms and the dialog layer on top of it.

#include <functional>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

struct DialogScreen : LocalizedScreen {
    Foundation::Dialogs::DialogsController* controller = nullptr;

    // Loads the screen `name`; `below` builds what the dialogs open over.
    void LoadScreen(const char* name, std::function<void(Platform::Scene::Node&)> below = {}) {
        harness->Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        harness->Scenes().Register(0, Platform::Scene::ScreenDefinition{
                                          name, {}, [this, below](Platform::Scene::Screen& s) {
                                              if (below) below(s.Root());
                                              controller = &Foundation::Dialogs::AddDialogLayer(
                                                  s.Root(), s.Context());
                                          }});
        harness->Load(0);
    }
};
