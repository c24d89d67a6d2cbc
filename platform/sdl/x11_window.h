// The X window beneath an SDL window, for what platform/x11 does on Xlib beside SDL.
#pragma once

#include "platform/x11/x_window.h"

struct SDL_Window;
union SDL_Event;

namespace kiv {

// The window's X connection and id; none (false) where the window is not on X11 (Wayland, the
// dummy driver) or there is no window.
x11::XWindowRef X11WindowOf(SDL_Window* window);

// True where the window is on SDL's Wayland driver.
bool OnWayland(SDL_Window* window);

// The keysym (at level 0) of the key an X server's own KeyRelease event names, as SDL passes it on
// (SDL_SYSWMEVENT); 0 for any other event.
unsigned long X11KeyReleased(const SDL_Event& e);

}  // namespace kiv
