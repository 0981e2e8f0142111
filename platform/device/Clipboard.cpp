#include "platform/device/Clipboard.hpp"

#include <SDL.h>

namespace Platform::Device {

void Clipboard::SetText(const std::string& text) {
    _local = text;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return _local;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    // The dummy video driver keeps no clipboard of its own.
    if (result.empty()) return _local;
    return result;
}

} // namespace Platform::Device
