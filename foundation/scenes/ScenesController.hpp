#pragma once
// The one way the app changes screens: a screen by its SceneType, alone (replacing every
// loaded screen) or added to the current ones, each time with an optional action that binds
// values in the new screen's context before its own installer runs. That action is how data
// passes from one screen to the next. The new context hangs below the project context, never
// below the calling screen's; a screen registered with a parent screen (the table, added to its
// game room) hangs below that screen's context instead.

#include "foundation/scenes/SceneType.hpp"
#include "platform/async/Task.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::SceneControl {

class ScenesController {
public:
    explicit ScenesController(Platform::Scene::SceneManager& sceneLoader)
        : _sceneLoader(sceneLoader) {}

    // Starts the load and returns at once; a failure is only logged.
    void LoadScene(SceneType sceneType, Platform::DI::Installer extraBindings = {});
    // Completes once the screen is loaded; fails with the loader's failure.
    Platform::Async::Task<void> LoadSceneAsync(SceneType sceneType,
                                               Platform::DI::Installer extraBindings = {});
    Platform::Async::Task<void> LoadSceneAsyncAdditive(SceneType sceneType,
                                                       Platform::DI::Installer extraBindings = {});

private:
    Platform::Scene::SceneManager& _sceneLoader;
};

} // namespace Foundation::SceneControl
