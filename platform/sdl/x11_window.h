// The X window beneath an SDL window, for what platform/x11 does on Xlib beside SDL.
#pragma once

#include "platform/x11/x_window.h"

struct SDL_Window;

namespace kiv {

// The window's X connection and id; none (false) where the window is not on X11 (Wayland, the
// dummy driver) or there is no window.
x11::XWindowRef X11WindowOf(SDL_Window* window);

// True where the window is on SDL's Wayland driver.
bool OnWayland(SDL_Window* window);

}  // namespace kiv
