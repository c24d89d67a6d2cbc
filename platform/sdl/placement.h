// The game window on the display the player chose: placed there before a device is made, and
// checked there afterwards, so that no game ever plays on another display.
#pragma once

#include <SDL.h>

namespace kiv::gfx::detail {

// Centres the window on the display; true when SDL then counts it as on that display. Separate
// X screens all start at +0+0 and SDL makes every window on the first, so there it is false.
bool PlaceOnDisplay(SDL_Window* window, int display);

// Where nothing acts on a full-screen request (no window manager runs, or one that does not
// offer full screen, as twm), the window, before it is first shown, is kept from any manager
// (KeepFromManager), and once shown put over the display (in the mode it is in now) and given the
// focus (CoverIfUnmanaged). Elsewhere nothing happens.
void KeepFromManager(SDL_Window* window);
void CoverIfUnmanaged(SDL_Window* window, int display);

// Whether a shown full-screen window is on the display, the display in a width x height mode and
// the window that size (on Wayland: a full-screen window that size, the mode SDL's scaling; on
// Xwayland also a window of the output's own size), waiting up to a second for the window
// manager to finish the switch and presenting cleared frames through `renderer` meanwhile.
bool CoversDisplay(SDL_Window* window, SDL_Renderer* renderer, int display, uint32_t width, uint32_t height);

}  // namespace kiv::gfx::detail
