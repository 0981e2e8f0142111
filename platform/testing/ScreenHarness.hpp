#pragma once
// Drives screens headless as a person would, for tests: a headless host (the manual clock at 60
// frames a second, an offscreen software renderer, screens loaded with bindings), taps, holds
// and drags on objects found by path or name, and reads of texts, states, world rectangles and
// pixels.

#include <memory>
#include <string>
#include <string_view>

#include "platform/host/ScreenHost.hpp"

namespace Platform::Testing {

class HarnessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScreenHarness {
public:
    using Options = Host::ScreenHost::Options;
    ScreenHarness();
    explicit ScreenHarness(Options options);

    Host::ScreenHost& Host() { return *_host; }
    Async::MainLoop& Loop() { return _host->Loop(); }
    Async::ManualGameClock& Clock() { return *_host->ManualClock(); }
    DI::Context& Project() { return _host->Project(); }
    std::shared_ptr<DI::Context> ProjectPtr() { return _host->ProjectPtr(); }
    Scene::SceneManager& Scenes() { return _host->Scenes(); }
    UI::UiRuntime& Ui() { return _host->Ui(); }
    Tween::TweenManager& Tweens() { return _host->Tweens(); }
    Render::Renderer& Output() { return _host->Output(); }
    // The run's debug GUI (what a developer panel draws on).
    DebugGui::DebugGui& Debug() { return _host->Debug(); }

    // Loads a registered screen now (and runs what became ready on the loop).
    Scene::Screen& Load(int type, Scene::LoadSceneMode mode = Scene::LoadSceneMode::Single,
                        DI::Installer extraBindings = {}) {
        return _host->Load(type, mode, std::move(extraBindings));
    }
    template <typename E>
    Scene::Screen& Load(E type, Scene::LoadSceneMode mode = Scene::LoadSceneMode::Single,
                        DI::Installer extraBindings = {}) {
        return Load(static_cast<int>(type), mode, std::move(extraBindings));
    }

    void StepFrames(int frames) { _host->StepFrames(frames); }
    void StepSeconds(double seconds) { _host->StepSeconds(seconds); }
    // Runs ready loop work without moving time.
    void Poll() { _host->Poll(); }
    // The app's tap script, played from the next frame on as --script plays it.
    void PlayScript(std::vector<Host::ScriptStep> steps) { _host->PlayScript(std::move(steps)); }

    // By path ("Dialog/Ok") or, failing that, by name anywhere; inactive objects included.
    Scene::Node* Find(std::string_view pathOrName) const { return _host->Find(pathOrName); }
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

    // The debug GUI's widget with this label, clicked as a mouse would over the next two frames
    // (it reports its click in the second); false when the last pass drew no such widget.
    bool ClickDebug(const std::string& label);
    // A key (SDL key code; a letter is its lower-case character) released, seen by the debug
    // GUI's next pass (run by the frame this steps).
    void ReleaseKey(int keycode);

    // The object's text (its own Text, else the first one below it), empty when none.
    std::string TextOf(std::string_view pathOrName) const;
    bool IsActive(std::string_view pathOrName) const;
    Render::Rect WorldRect(std::string_view pathOrName) const;
    bool IsInteractable(std::string_view pathOrName) const;

    // One line per object: path, active flag, components, text and world rectangle.
    std::string DumpTree() const;
    // Lays out and draws the current tree offscreen.
    Render::Bitmap Capture() { return _host->Capture(); }
    bool SavePng(const std::string& path) { return _host->SavePng(path); }

private:
    void AwaitRepeatTap(Render::Vector2 at);
    void PressAt(Render::Vector2 at);
    Render::Vector2 CenterOf(const Scene::Node& node) const;

    std::unique_ptr<Host::ScreenHost> _host;
};

} // namespace Platform::Testing
