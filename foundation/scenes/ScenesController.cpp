/*
 * Turns a SceneType into the loader's screen number and passes it on with a load mode and the
 * extra bindings. The public methods share one coroutine and differ in the mode and in who
 * receives a failure: the awaiting caller, or the log.
 */
#include "foundation/scenes/ScenesController.hpp"

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::SceneControl {

using Platform::Scene::LoadSceneMode;

namespace {
// The bindings are taken by value so that the coroutine owns them while it is suspended. The
// loader is only referenced and must outlive the load.
Platform::Async::Task<void> Load(Platform::Scene::SceneManager& loader, SceneType type,
                                 LoadSceneMode mode, Platform::DI::Installer extraBindings) {
    co_await loader.LoadSceneAsync(static_cast<int>(type), mode, std::move(extraBindings));
}
} // namespace

void ScenesController::LoadScene(SceneType sceneType, Platform::DI::Installer extraBindings) {
    Platform::Async::Forget(
        Load(_sceneLoader, sceneType, LoadSceneMode::Single, std::move(extraBindings)),
        [sceneType](std::exception_ptr error) {
            Platform::Log::Error("loading screen {} failed: {}", static_cast<int>(sceneType),
                                 Platform::Async::DescribeException(error));
        });
}

Platform::Async::Task<void>
ScenesController::LoadSceneAsync(SceneType sceneType, Platform::DI::Installer extraBindings) {
    return Load(_sceneLoader, sceneType, LoadSceneMode::Single, std::move(extraBindings));
}

Platform::Async::Task<void>
ScenesController::LoadSceneAsyncAdditive(SceneType sceneType,
                                         Platform::DI::Installer extraBindings) {
    return Load(_sceneLoader, sceneType, LoadSceneMode::Additive, std::move(extraBindings));
}

} // namespace Foundation::SceneControl
