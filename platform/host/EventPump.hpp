#pragma once
// SDL's events for a window, handed to the screens: the mouse (pointer 0) and touches (pointers
// of their own) in pixels, typed text and keys, focus and minimising as application events,
// size changes to the output and the canvas, exposure, and the request to close.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/async/MainLoop.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UiRuntime.hpp"

union SDL_Event;
struct SDL_MouseButtonEvent;
struct SDL_TouchFingerEvent;
struct SDL_WindowEvent;

namespace Platform::Host {

class EventPump {
public:
    EventPump(UI::UiRuntime& ui, Scene::SceneManager& scenes, Render::Renderer& window);

    // Sees every event first; returning true keeps it from the screens (a debug window's).
    void SetFilter(std::function<bool(const SDL_Event&)> filter) { _filter = std::move(filter); }
    // Handles every event waiting now; then, where the display's connection can be watched,
    // has the loop woken as soon as the next input arrives (a resting frame comes back).
    void Poll();
    // The window was asked to close.
    bool QuitRequested() const { return _quit; }
    // Input reaches the loop by waking it (an X11 display): frames may rest in between.
    bool WakesOnInput() const { return _watch != nullptr; }
    // Events that arrived since the last Poll (asks the window system once more).
    bool EventsWaiting() const;

private:
    void Handle(const SDL_Event& e);
    void OnMouseButton(const SDL_MouseButtonEvent& e, bool down);
    void OnFinger(const SDL_TouchFingerEvent& e, uint32_t type);
    void OnWindow(const SDL_WindowEvent& e);

    UI::UiRuntime& _ui;
    Scene::SceneManager& _scenes;
    Render::Renderer& _window;
    std::function<bool(const SDL_Event&)> _filter;
    std::unique_ptr<Async::ReadableWatch> _watch;
    bool _quit = false;
};

} // namespace Platform::Host
