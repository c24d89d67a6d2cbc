// A window on an X screen that no window manager runs: nothing there acts on a full-screen
// request, sizes a window or moves the focus, so the program does it itself.
#pragma once

struct SDL_Window;

namespace kiv::x11 {

// True when the window is on X11 and no window manager runs on its screen (no client takes the
// root window's configure and map requests).
bool Unmanaged(SDL_Window* window);

// Moves and sizes the window's client area to (x, y, width, height) of the screen, raises it and
// gives it the focus. False where the window is not on X11.
bool PlaceAndFocus(SDL_Window* window, int x, int y, int width, int height);

}  // namespace kiv::x11
