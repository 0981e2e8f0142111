#pragma once
// Screens by type number (the app's SceneType): a registry of screen definitions, loading a
// screen on its own or added to the current ones, each time with an optional action that adds
// bindings to the new screen's context before the screen's own installer runs. Also runs the
// per-frame hooks of every loaded screen and forwards the app's focus, pause and quit events.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"

namespace Platform::Scene {

enum class LoadSceneMode { Single = 0, Additive = 1 };

struct ScreenDefinition {
    std::string name;
    // Binds the screen's services (runs after the extra bindings).
    DI::Installer installer;
    // Builds the screen's objects under its root, after the installer and the eager resolves.
    std::function<void(Screen&)> build;
    // A screen that is only ever added to another one (the table to its game room): its context
    // hangs below that screen's context, not the project's, so it resolves what that screen
    // binds and nothing its siblings bind. It is unloaded before that screen is.
    std::optional<int> parent = std::nullopt;
};

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneManager {
public:
    explicit SceneManager(std::shared_ptr<DI::Context> project);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    DI::Context& ProjectContext() const { return *_project; }
    std::shared_ptr<DI::Context> ProjectContextPtr() const { return _project; }

    template <typename E> void Register(E type, ScreenDefinition definition) {
        RegisterType(static_cast<int>(type), std::move(definition));
    }
    bool IsRegistered(int type) const { return _definitions.count(type) != 0; }

    // Loads as a step of its own on the loop (so that a caller inside the screen being
    // replaced is not destroyed under its own feet) and completes once the screen is built.
    template <typename E>
    Async::Task<Screen*> LoadScene(E type, LoadSceneMode mode = LoadSceneMode::Single,
                                   DI::Installer extraBindings = {}) {
        return LoadSceneAsync(static_cast<int>(type), mode, std::move(extraBindings));
    }
    Async::Task<Screen*> LoadSceneAsync(int type, LoadSceneMode mode, DI::Installer extraBindings);
    // The same, at once (start-up and tests).
    Screen& LoadSceneNow(int type, LoadSceneMode mode = LoadSceneMode::Single,
                         DI::Installer extraBindings = {});
    void UnloadScene(Screen& scene);
    void UnloadAll();

    // Loaded screens, oldest first (draw order).
    const std::vector<std::unique_ptr<Screen>>& Scenes() const { return _scenes; }
    Screen* ActiveScene() const { return _scenes.empty() ? nullptr : _scenes.front().get(); }
    Screen* FindScene(int type) const;
    // Objects that survive screen loads (drawn above every screen).
    Screen& Persistent() { return *_persistent; }
    void DontDestroyOnLoad(Node& node);

    // The canvas size in design units: every screen root covers it.
    Render::Vector2 CanvasSize() const { return _canvasSize; }
    void SetCanvasSize(Render::Vector2 size);

    // Start for components that have not started, then Update, then LateUpdate.
    void Update(const FrameInfo& frame);
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Finds across the loaded screens (then the persistent objects), inactive ones included.
    Node* Find(std::string_view path) const;
    Node* FindDeep(std::string_view name) const;
    template <typename T> T* FindObjectOfType(bool includeInactive = true) const {
        for (auto* root : Roots())
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = true) const {
        std::vector<T*> all;
        for (auto* root : Roots())
            for (auto* t : root->GetComponentsInChildren<T>(includeInactive))
                all.push_back(t);
        return all;
    }
    // Roots in draw order: the screens oldest first, then the persistent root.
    std::vector<Node*> Roots() const;

    // Called after a screen is built (the app's ScenesController listens).
    void OnSceneLoaded(std::function<void(Screen&)> listener) {
        _loadedListeners.push_back(std::move(listener));
    }

private:
    void RegisterType(int type, ScreenDefinition definition);
    void CollectComponents();
    // `send` to every active component of every screen and the persistent root.
    void SendToAll(const std::function<void(Component&)>& send);

    std::shared_ptr<DI::Context> _project;
    std::map<int, ScreenDefinition> _definitions;
    std::vector<std::unique_ptr<Screen>> _scenes;
    std::unique_ptr<Screen> _persistent;
    Render::Vector2 _canvasSize{1080, 1920};
    std::vector<std::shared_ptr<Component>> _frameComponents; // reused every frame
    std::vector<std::function<void(Screen&)>> _loadedListeners;
};

// The canvas of the screen `node` stands on, in world units: more than the design's 1080x1920
// in a window of another shape. The design's size for a node on no screen.
Render::Vector2 CanvasSizeOf(const Node& node);

// A template: a builder that fills a fresh object (its root) with children and components.
using Template = std::function<void(Node& root)>;
// Builds `tmpl` on a detached object, then parents it under `parent` (keeping local values), so
// that Awake and OnEnable run once the whole subtree exists.
Node& Instantiate(const Template& tmpl, Node& parent, std::string name);
// The same through the container: every IInjectable component of the new subtree receives its
// services from `container` before it is placed, so its creation hooks already see them.
Node& InstantiateInjected(const Template& tmpl, Node& parent, std::string name,
                          DI::Context& container);

} // namespace Platform::Scene
