/*
 * Drains SDL's queue on each Poll and routes the events to the UI runtime, the scene manager or
 * the renderer. An event the filter takes stops there. Handle picks the target by type, and the
 * mouse, touch and window handlers translate the fields. A close request only sets a flag for the
 * owner to read. Where the display has a descriptor to watch, Poll ends by arming the watch on it.
 */
#include "platform/host/EventPump.hpp"

#include <SDL.h>

#include "platform/host/DisplayConnection.hpp"

namespace Platform::Host {

EventPump::EventPump(UI::UiRuntime& ui, Scene::SceneManager& scenes, Render::Renderer& window)
    : _ui(ui), _scenes(scenes), _window(window) {
    // A negative descriptor leaves _watch empty; Poll then arms nothing and WakesOnInput reports
    // false.
    if (const int connection = DisplayConnection(window.Window()); connection >= 0)
        _watch = std::make_unique<Async::ReadableWatch>(ui.Loop(), connection);
}

void EventPump::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (_filter && _filter(e)) continue;
        Handle(e);
    }
    // Armed after SDL read the connection dry, so that it wakes on new input only.
    if (_watch) _watch->Arm();
}

bool EventPump::EventsWaiting() const {
    // SDL_HasEvents looks only at the queue, so new input is pumped into it first. Neither call
    // removes events, and the next Poll still gets them.
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void EventPump::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        _quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        _ui.PointerMovePixels(0, {float(e.motion.x), float(e.motion.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        OnFinger(e.tfinger, e.type);
        break;
    case SDL_TEXTINPUT:
        _ui.TextInput(e.text.text);
        break;
    case SDL_KEYDOWN:
        _ui.KeyDown(static_cast<int>(e.key.keysym.sym));
        break;
    case SDL_WINDOWEVENT:
        OnWindow(e.window);
        break;
    default:
        break;
    }
}

void EventPump::OnMouseButton(const SDL_MouseButtonEvent& e, bool down) {
    if (e.button != SDL_BUTTON_LEFT) return;
    const Render::Vector2 at{float(e.x), float(e.y)};
    if (down)
        _ui.PointerDownPixels(0, at);
    else
        _ui.PointerUpPixels(0, at);
}

void EventPump::OnFinger(const SDL_TouchFingerEvent& e, uint32_t type) {
    // Touches are pointers of their own (the mouse is pointer 0).
    const int id = 1 + static_cast<int>(e.fingerId % 1000);
    // SDL gives finger positions as fractions of the window, so they are scaled to pixels: x = 0.5
    // on an output 540 wide gives 270.
    const Render::Vector2 at{e.x * _window.PixelWidth(), e.y * _window.PixelHeight()};
    if (type == SDL_FINGERDOWN)
        _ui.PointerDownPixels(id, at);
    else if (type == SDL_FINGERMOTION)
        _ui.PointerMovePixels(id, at);
    else
        _ui.PointerUpPixels(id, at);
}

void EventPump::OnWindow(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) _scenes.SendApplicationFocus(true);
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Presses still down are cancelled before the screens hear of the lost focus, since their
        // release may go to another window.
        _ui.Events().CancelAll(_ui.Now());
        _scenes.SendApplicationFocus(false);
    }
    if (e.event == SDL_WINDOWEVENT_MINIMIZED) _scenes.SendApplicationPause(true);
    if (e.event == SDL_WINDOWEVENT_RESTORED) _scenes.SendApplicationPause(false);
    if (e.event == SDL_WINDOWEVENT_EXPOSED) _window.MarkExposed();
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(_window.Window()), &w, &h);
        _window.Resize(w, h);
        // Comes after Resize because the canvas size is read back from the renderer.
        _scenes.SetCanvasSize(_window.CanvasSize());
    }
}

} // namespace Platform::Host
