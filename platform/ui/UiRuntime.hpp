#pragma once
// Runs the widgets on the main loop's frames: once a frame it lets its host feed input, runs the
// screens' hooks (Start, Update, LateUpdate), and at the end of the frame (after every other
// per-frame subscriber, tweens included) lays out and, when asked to, draws.

#include <functional>
#include <memory>
#include <vector>

#include "platform/async/MainLoop.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/EventSystem.hpp"

namespace Platform::UI {

class UiRuntime {
public:
    UiRuntime(Async::MainLoop& loop, Scene::SceneManager& scenes);
    ~UiRuntime();
    UiRuntime(const UiRuntime&) = delete;
    UiRuntime& operator=(const UiRuntime&) = delete;

    Scene::SceneManager& Scenes() { return _scenes; }
    EventSystem& Events() { return _events; }
    Async::MainLoop& Loop() { return _loop; }

    // The output (may be none: layout and input still run). Sets the canvas size from it.
    void SetRenderer(Render::Renderer* renderer);
    Render::Renderer* GetRenderer() const { return _renderer; }
    // Windows draw every frame; headless runs draw only when a picture is asked for.
    void SetDrawEveryFrame(bool on) { _drawEveryFrame = on; }
    void SetClearColor(const Render::Color& c) { _clear = c; }

    // Runs first in every frame, before the screens' hooks (the screen host hands over the
    // window's events and plays its tap script here).
    void OnBeforeUpdate(std::function<void()> hook) { _beforeUpdate.push_back(std::move(hook)); }
    // Runs after a frame is drawn and before it is shown (debug widgets draw here).
    void OnAfterDraw(std::function<void()> hook) { _afterDraw.push_back(std::move(hook)); }
    // Something draws over this frame (the debug widgets): the window shows it even when the
    // frame itself did not change. Unchanged frames are otherwise not shown again.
    void SetOverlayActive(std::function<bool()> active) { _overlayActive = std::move(active); }

    // Layout groups and fitters, children before parents, so that positions read right.
    void LayoutNow();
    // Lays out and fills the draw list of the current tree.
    const Render::DrawList& BuildDrawList();
    // Lays out, draws and presents now (a window: when there is something new to show);
    // false without a renderer.
    bool DrawNow();
    uint64_t FramesDrawn() const { return _framesDrawn; }
    // Frames a window showed (presented) so far.
    uint64_t FramesShown() const { return _framesShown; }

    // Input in pixels of the output (converted to design units).
    void PointerDownPixels(int id, Render::Vector2 pixel);
    void PointerMovePixels(int id, Render::Vector2 pixel);
    void PointerUpPixels(int id, Render::Vector2 pixel);
    double Now() const;

    // Keyboard: typed text goes to the focused input field; keys (SDL key codes; letters are
    // their lower-case character) go to the focused field and then to KeyPressed listeners.
    void TextInput(const std::string& utf8);
    void KeyDown(int keycode);
    Core::Event<int>& KeyPressed() { return _keyPressed; }

private:
    void Frame(const Async::FrameInfo& info);

    Async::MainLoop& _loop;
    Scene::SceneManager& _scenes;
    EventSystem _events;
    Render::Renderer* _renderer = nullptr;
    Render::DrawList _list;
    Render::Color _clear{0.08f, 0.09f, 0.12f, 1};
    bool _drawEveryFrame = false;
    uint64_t _framesDrawn = 0;
    uint64_t _framesShown = 0;
    std::function<bool()> _overlayActive;
    bool _overlayShown = false;
    Async::FrameScheduler::SubscriptionId _subscription = 0;
    std::vector<std::function<void()>> _beforeUpdate;
    std::vector<std::function<void()>> _afterDraw;
    Core::Event<int> _keyPressed;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Platform::UI
