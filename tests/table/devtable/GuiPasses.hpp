#pragma once
// Debug GUI passes for the developer table's tests: a Dear ImGui context over a software
// renderer, the labels as they are shown ("Duke##1" shows "Duke") and picking a label by what
// it shows.

#include <SDL.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/debuggui/DebugGui.hpp"

namespace DevTableTest {

// What a label shows: the text before "##".
inline std::string ShownPart(const std::string& label) { return label.substr(0, label.find("##")); }

class SoftwareGui {
public:
    SoftwareGui(int width, int height)
        : _surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          _renderer(SDL_CreateSoftwareRenderer(_surface)),
          _gui(std::make_unique<Platform::DebugGui::DebugGui>(_renderer)) {}
    ~SoftwareGui() {
        _gui.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
    }
    SoftwareGui(const SoftwareGui&) = delete;
    SoftwareGui& operator=(const SoftwareGui&) = delete;

    Platform::DebugGui::DebugGui& Gui() { return *_gui; }
    void Pass(const std::function<void(Platform::DebugGui::DebugGui&)>& draw) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        _gui->BeginFrame(1.0f / 60);
        draw(*_gui);
        _gui->EndFrame();
        SDL_RenderPresent(_renderer);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const auto& label : _gui->Labels())
            shown.push_back(ShownPart(label));
        return shown;
    }

private:
    SDL_Surface* _surface;
    SDL_Renderer* _renderer;
    std::unique_ptr<Platform::DebugGui::DebugGui> _gui;
};

// The first label of the last pass that shows `text`.
inline std::string Label(const std::vector<std::string>& labels, const std::string& text) {
    for (const auto& label : labels)
        if (ShownPart(label) == text) return label;
    throw std::invalid_argument("nothing shows " + text);
}
inline std::string Label(SoftwareGui& gui, const std::string& text) {
    return Label(gui.Gui().Labels(), text);
}

} // namespace DevTableTest
