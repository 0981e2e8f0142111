#pragma once
// Screens on the main loop with an output, as the app runs them. Headless: the manual clock at
// a fixed frame rate (or, for runs that talk to a server, the steady clock in real time) and an
// offscreen software renderer; frames run when stepped, pictures are drawn when asked for. In a
// window: the steady clock, frames that run by themselves and draw every time (showing only
// what changed), and SDL's events through the event pump; while nothing moves, frames rest
// until input, a timer or other work comes. Either way a tap script can play along, and the
// debug GUI draws over the screens for whoever listens to it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/MainLoop.hpp"
#include "platform/debuggui/DebugGui.hpp"
#include "platform/di/Context.hpp"
#include "platform/host/EventPump.hpp"
#include "platform/host/TapScript.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace Platform::Host {

class ScreenHost {
public:
    struct Options {
        int width = 540; // pixels of the output (half the design size by default)
        int height = 960;
        double framesPerSecond = 60;
        uint64_t seed = 1; // headless runs seed the global random source
        // Headless on the steady clock: frames run at their rate in real time, so that a run
        // that talks to a server leaves the answers time to come (network limits are on the
        // loop's clock). Off: the manual clock, stepped as fast as frames are made.
        bool realTime = false;
        // A window shows its frames through an accelerated renderer (GL) instead of SDL's
        // software one. The frame is composed in memory either way; without a GPU the
        // accelerated one is a software GL driver, which costs far more to start and to show.
        bool acceleratedWindow = false;
    };
    // The longest a window's frame rests while nothing moves: what a screen changes by itself
    // without anything else happening (a component counting on its own) shows within it.
    static constexpr double kLongestRestSeconds = 0.1;
    // Headless.
    explicit ScreenHost(Options options);
    // In a window; nullptr (and `error` set) when none can be opened (no display).
    static std::unique_ptr<ScreenHost> OpenWindow(const Options& options, std::string* error);
    ~ScreenHost();
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    Async::MainLoop& Loop() { return *_loop; }
    // Headless on the manual clock only (nullptr in a window or in real time).
    Async::ManualGameClock* ManualClock() { return _clock.get(); }
    DI::Context& Project() { return *_project; }
    std::shared_ptr<DI::Context> ProjectPtr() { return _project; }
    Scene::SceneManager& Scenes() { return *_scenes; }
    UI::UiRuntime& Ui() { return *_ui; }
    Tween::TweenManager& Tweens() { return *_tweens; }
    Render::Renderer& Output() { return *_renderer; }
    // In a window only (nullptr headless).
    EventPump* Pump() { return _pump.get(); }
    // The developer's debug GUI over the screens, also bound in the project context. A pass runs
    // once a frame while anything listens to its OnGui: in a window drawn over each frame and fed
    // the window's events first, headless laid out every frame and drawn into pictures asked for.
    DebugGui::DebugGui& Debug() { return *_debug; }

    // Loads a registered screen now (and runs what became ready on the loop).
    Scene::Screen& Load(int type, Scene::LoadSceneMode mode = Scene::LoadSceneMode::Single,
                        DI::Installer extraBindings = {});

    // Headless: runs frames on the manual clock, or in real time at their rate.
    void StepFrames(int frames);
    void StepSeconds(double seconds);
    // Runs ready loop work without moving time.
    void Poll() { _loop->Poll(); }

    // In a window: runs frames until the window is closed or `frames` frames have run, then
    // tells the screens that the app quits.
    void RunWindow(std::optional<int> frames);

    // Plays `steps` from the next frame on (replacing a script still playing).
    void PlayScript(std::vector<ScriptStep> steps);
    bool ScriptFinished() const { return !_script || _script->Finished(); }

    // By path ("Dialog/Ok") or, failing that, by name anywhere; inactive objects included.
    Scene::Node* Find(std::string_view pathOrName) const;

    // Lays out and draws the current tree offscreen.
    Render::Bitmap Capture();
    bool SavePng(const std::string& path);

private:
    ScreenHost(Options options, std::unique_ptr<Render::Renderer> window);
    void BeforeUpdate();
    // A window's frame in which nothing moved: nothing composed, no tween, press, script,
    // debug panel or waiting event.
    bool FrameWasQuiet();

    Options _options;
    std::shared_ptr<Async::ManualGameClock> _clock;
    std::unique_ptr<Async::MainLoop> _loop;
    // Made before the UI so that tweens move objects before a frame is drawn.
    std::unique_ptr<Tween::TweenManager> _tweens;
    std::shared_ptr<DI::Context> _project;
    std::unique_ptr<Scene::SceneManager> _scenes;
    std::unique_ptr<Render::Renderer> _renderer;
    std::unique_ptr<UI::UiRuntime> _ui;
    std::shared_ptr<DebugGui::DebugGui> _debug;
    Async::FrameScheduler::SubscriptionId _debugFrames = 0;
    std::unique_ptr<EventPump> _pump;
    std::unique_ptr<ScriptPlayer> _script;
    std::optional<int> _frameLimit;
    // Headless in real time: the frame at which a step ends.
    std::optional<uint64_t> _stepEnd;
    uint64_t _composedBefore = 0;
};

} // namespace Platform::Host
