/*
 * Counts live leases in static state and touches SDL's screen saver only when the count leaves
 * zero or returns to it.
 */
#include "platform/device/ScreenAwake.hpp"

#include <SDL.h>

namespace Platform::Device {

int32_t ScreenAwake::_leases = 0;
bool ScreenAwake::_saverWasOn = true;

ScreenAwake::Lease ScreenAwake::KeepAwake() {
    if (_leases++ == 0) {
        // Must be read before the disabling call, which would otherwise hide the state to restore.
        _saverWasOn = SDL_IsScreenSaverEnabled() == SDL_TRUE;
        SDL_DisableScreenSaver();
    }
    return Lease(true);
}

ScreenAwake::Lease& ScreenAwake::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        Release();
        _held = other._held;
        other._held = false;
    }
    return *this;
}

void ScreenAwake::Lease::Release() {
    if (!_held) return;
    _held = false;
    if (--_leases == 0 && _saverWasOn) SDL_EnableScreenSaver();
}

} // namespace Platform::Device
