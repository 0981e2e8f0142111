#pragma once
// Drives screens headless as a person would: the manual clock at 60 frames a second, an
// offscreen software renderer, screens loaded with bindings, taps, holds and drags on objects
// found by path or name, and reads of texts, states, world rectangles and pixels.

#include <memory>
#include <string>
#include <string_view>

#include "platform/async/MainLoop.hpp"
#include "platform/di/Context.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace Platform::Testing {

class HarnessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScreenHarness {
public:
    struct Options {
        int width = 540; // pixels of the offscreen output (half the design size by default)
        int height = 960;
        double framesPerSecond = 60;
        uint64_t seed = 1;
    };
    ScreenHarness();
    explicit ScreenHarness(Options options);
    ~ScreenHarness();

    Async::MainLoop& Loop() { return *_loop; }
    Async::ManualGameClock& Clock() { return *_clock; }
    DI::Context& Project() { return *_project; }
    std::shared_ptr<DI::Context> ProjectPtr() { return _project; }
    Scene::SceneManager& Scenes() { return *_scenes; }
    UI::UiRuntime& Ui() { return *_ui; }
    Tween::TweenManager& Tweens() { return *_tweens; }
    Render::Renderer& Output() { return *_renderer; }

    // Loads a registered screen now (and runs what became ready on the loop).
    Scene::Screen& Load(int type, Scene::LoadSceneMode mode = Scene::LoadSceneMode::Single,
                        DI::Installer extraBindings = {});
    template <typename E>
    Scene::Screen& Load(E type, Scene::LoadSceneMode mode = Scene::LoadSceneMode::Single,
                        DI::Installer extraBindings = {}) {
        return Load(static_cast<int>(type), mode, std::move(extraBindings));
    }

    void StepFrames(int frames);
    void StepSeconds(double seconds);
    // Runs ready loop work without moving time.
    void Poll() { _loop->Poll(); }

    // By path ("Dialog/Ok") or, failing that, by name anywhere; inactive objects included.
    Scene::Node* Find(std::string_view pathOrName) const;
    // The same, but a missing object fails with the tree in the message.
    Scene::Node& Get(std::string_view pathOrName) const;

    // Press and release at the object's centre, a frame apart; whatever is on top there gets
    // the events, as with a finger. Returns whether the press reached `target` (the topmost
    // object there is the target, inside it, or holds it).
    bool Tap(std::string_view pathOrName);
    bool Tap(Scene::Node& target);
    void TapAt(Render::Vector2 world);
    void Press(Scene::Node& target);
    void Release(Scene::Node& target);
    void Hold(Scene::Node& target, double seconds);
    void Drag(Scene::Node& target, Render::Vector2 delta, int frames = 10);

    // The object's text (its own Text, else the first one below it), empty when none.
    std::string TextOf(std::string_view pathOrName) const;
    bool IsActive(std::string_view pathOrName) const;
    Render::Rect WorldRect(std::string_view pathOrName) const;
    bool IsInteractable(std::string_view pathOrName) const;

    // One line per object: path, active flag, components, text and world rectangle.
    std::string DumpTree() const;
    // Lays out and draws the current tree offscreen.
    Render::Bitmap Capture();
    bool SavePng(const std::string& path);

private:
    Render::Vector2 CenterOf(const Scene::Node& node) const;

    Options _options;
    std::shared_ptr<Async::ManualGameClock> _clock;
    std::unique_ptr<Async::MainLoop> _loop;
    // Made before the UI so that tweens move objects before a frame is drawn.
    std::unique_ptr<Tween::TweenManager> _tweens;
    std::shared_ptr<DI::Context> _project;
    std::unique_ptr<Scene::SceneManager> _scenes;
    std::unique_ptr<Render::Renderer> _renderer;
    std::unique_ptr<UI::UiRuntime> _ui;
};

} // namespace Platform::Testing
