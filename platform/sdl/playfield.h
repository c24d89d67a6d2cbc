// The playfield a device draws into a window: the size of its back buffer, kept with the window,
// so that the pointer reaches the game in the playfield's pixels however large the window is.
#pragma once

#include <SDL.h>

namespace kiv::gfx::detail {

struct Playfield {
    int width = 0, height = 0;
};

// The device's back buffer for the window, until the device forgets it (the record must live
// until then); forgetting leaves the window to a newer device's record.
void SetPlayfield(SDL_Window* window, const Playfield* playfield);
void ForgetPlayfield(SDL_Window* window, const Playfield* playfield);

// A client position in the playfield's pixels: scaled by back buffer size / client size, rounded
// by the program's rule; unchanged where no device draws the window.
void ClientToPlayfield(SDL_Window* window, int x, int y, float& playfieldX, float& playfieldY);

}  // namespace kiv::gfx::detail
