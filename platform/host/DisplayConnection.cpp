/*
 * Asks SDL for the window's native handles and takes the descriptor of the X11 connection from
 * them.
 */
#include "platform/host/DisplayConnection.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace Platform::Host {

int DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return -1;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

} // namespace Platform::Host
