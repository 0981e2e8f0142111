#pragma once
// The descriptor of a window's connection to its display server, for waiting on input without
// asking SDL over and over. Apart from the event pump, so that the window system's headers
// (and their macros) stay out of everything else.

struct SDL_Window;

namespace Platform::Host {

// The X11 connection's descriptor, or -1 where the window is on another kind of display (or
// none); SDL reads it, the loop only watches it.
int DisplayConnection(SDL_Window* window);

} // namespace Platform::Host
