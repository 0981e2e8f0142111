/*
 * Drives the widgets from the main loop's frames. Each frame runs the host's hooks, updates the
 * scenes, then queues an end-of-frame step that lays out and may draw. Pointer input is converted
 * by the renderer and passed to the event system, while keys go to the focused input field or,
 * without one, to the listeners. DrawNow also works outside the frame step and shares the draw
 * list and overlay state with it.
 */
#include "platform/ui/UiRuntime.hpp"

#include "platform/ui/DrawOrder.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Layout.hpp"

namespace Platform::UI {

namespace {

class DrawWalker final : public DrawOrderWalker {
public:
    explicit DrawWalker(Render::DrawList& list) : _list(list) {}

protected:
    void OnGraphic(const Graphic& g, const DrawState& state) override {
        // Graphics faded out completely add nothing to the list. Clips are still pushed and
        // popped, so they stay paired.
        if (state.alpha <= 0.001f) return;
        g.Draw(_list, state.alpha);
    }
    void OnPushClip(const Render::Rect& r) override { _list.PushClip(r); }
    void OnPopClip() override { _list.PopClip(); }

private:
    Render::DrawList& _list;
};

} // namespace

UiRuntime::UiRuntime(Async::MainLoop& loop, Scene::SceneManager& scenes)
    : _loop(loop), _scenes(scenes), _events(scenes) {
    // The callback captures `this`, so the destructor has to unsubscribe it.
    _subscription = _loop.Frames().Subscribe([this](const Async::FrameInfo& info) { Frame(info); });
}

UiRuntime::~UiRuntime() {
    *_alive = false;
    _loop.Frames().Unsubscribe(_subscription);
}

// The canvas size is read once, here. Passing null stops drawing and pixel input but leaves the
// last canvas size in place.
void UiRuntime::SetRenderer(Render::Renderer* renderer) {
    _renderer = renderer;
    if (_renderer) _scenes.SetCanvasSize(_renderer->CanvasSize());
}

double UiRuntime::Now() const { return _loop.Frames().Current().unscaledTime; }

void UiRuntime::Frame(const Async::FrameInfo& info) {
    for (auto& hook : _beforeUpdate)
        hook();
    _scenes.Update(info);
    // After the other subscribers of this frame (tweens, particles) have moved things.
    std::weak_ptr<bool> alive = _alive;
    _loop.Frames().AddEndOfFrame(
        [this, alive] {
            // The runtime may be destroyed between queueing and running this step. _alive goes
            // with it, the weak pointer expires, and `this` is not touched.
            if (alive.expired()) return;
            LayoutNow();
            if (_drawEveryFrame && _renderer) DrawNow();
        },
        {});
}

void UiRuntime::LayoutNow() {
    for (auto& screen : _scenes.Scenes())
        ApplyLayoutTree(screen->Root());
    ApplyLayoutTree(_scenes.Persistent().Root());
}

const Render::DrawList& UiRuntime::BuildDrawList() {
    LayoutNow();
    _list.Clear();
    DrawWalker walker(_list);
    walker.Walk(_scenes);
    return _list;
}

bool UiRuntime::DrawNow() {
    if (!_renderer) return false;
    BuildDrawList();
    // The frame after the overlay went away is shown too, to clear it off the window.
    const bool overlay = _overlayActive && _overlayActive();
    const bool show = _renderer->Draw(_list, _clear, overlay || _overlayShown);
    // Stored only after Draw has used the old value: an overlay that ends in frame 2 still passes
    // true for frame 2, and false from frame 3 on.
    _overlayShown = overlay;
    for (auto& hook : _afterDraw)
        hook();
    if (show) {
        _renderer->Present();
        ++_framesShown;
    }
    // Counts drawn frames whether or not they were presented, so it can run ahead of _framesShown.
    ++_framesDrawn;
    return true;
}

// Without a renderer there is no way to convert pixels, so the pointer calls do nothing.
void UiRuntime::PointerDownPixels(int id, Render::Vector2 pixel) {
    if (_renderer) _events.PointerDown(id, _renderer->ToWorld(pixel), Now());
}
void UiRuntime::PointerMovePixels(int id, Render::Vector2 pixel) {
    if (_renderer) _events.PointerMove(id, _renderer->ToWorld(pixel), Now());
}
void UiRuntime::PointerUpPixels(int id, Render::Vector2 pixel) {
    if (_renderer) _events.PointerUp(id, _renderer->ToWorld(pixel), Now());
}

} // namespace Platform::UI

namespace Platform::UI {

void UiRuntime::TextInput(const std::string& utf8) {
    if (auto* field = InputField::Focused()) field->InsertText(utf8);
}

void UiRuntime::KeyDown(int keycode) {
    constexpr int kBackspace = 8, kReturn = 13;
    // A focused field takes every key, including those it does not act on, so the KeyPressed
    // listeners hear keys only while no field has focus.
    if (auto* field = InputField::Focused()) {
        if (keycode == kBackspace)
            field->Backspace();
        else if (keycode == kReturn)
            field->Submit();
        return;
    }
    _keyPressed.Raise(keycode);
}

} // namespace Platform::UI
