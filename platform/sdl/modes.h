// Display modes of an SDL display as the graphics library lists them: formats mapped to the
// library's codes, the offscreen driver's empty mode replaced by the desktop, ascending order.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace kiv::gfx::detail {

// The library's format code for an SDL pixel format.
int32_t FormatFromSdl(uint32_t sdlFormat);

// Formats a display (and a back buffer on it) can have.
bool IsDisplayFormat(int32_t format);

// Bits per pixel of a format code (0 when unknown).
int BitsOfFormat(int32_t format);

struct AdapterMode {
    DisplayMode mode;
    SDL_DisplayMode sdl{};
};

// Ascending by width, then height, then bits per pixel, then refresh rate (stable otherwise).
void SortModes(std::vector<AdapterMode>& modes);

// The display's modes in that order; empty when the display does not exist.
std::vector<AdapterMode> ListModes(int display);

DisplayMode ToDisplayMode(const SDL_DisplayMode& m);

}  // namespace kiv::gfx::detail
