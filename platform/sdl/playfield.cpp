// The window's playfield size, and the pointer mapped into it.
#include "platform/sdl/playfield.h"

#include "core/convert.h"

namespace kiv::gfx::detail {
namespace {

// A window carries a pointer to its playfield under this key, so mapping the pointer position
// needs only the window. Nothing is copied: the Playfield must stay alive until it is forgotten or
// replaced.
constexpr const char* kPlayfieldKey = "kiv.playfield";

float Scaled(int client, int clientSize, int playfieldSize) {
    if (clientSize <= 0 || playfieldSize <= 0 || clientSize == playfieldSize) return static_cast<float>(client);
    // In a client area 1280 wide with a playfield of 640, 400 maps to 200. The product is a
    // double, so it can't overflow an int.
    return static_cast<float>(SaturateInt32(static_cast<double>(client) * playfieldSize / clientSize));
}

}  // namespace

void SetPlayfield(SDL_Window* window, const Playfield* playfield) {
    SDL_SetWindowData(window, kPlayfieldKey, const_cast<Playfield*>(playfield));
}

void ForgetPlayfield(SDL_Window* window, const Playfield* playfield) {
    // A playfield set later by another owner is left in place.
    if (SDL_GetWindowData(window, kPlayfieldKey) == playfield) SDL_SetWindowData(window, kPlayfieldKey, nullptr);
}

void ClientToPlayfield(SDL_Window* window, int x, int y, float& playfieldX, float& playfieldY) {
    const auto* field = window ? static_cast<const Playfield*>(SDL_GetWindowData(window, kPlayfieldKey)) : nullptr;
    int w = 0, h = 0;
    if (field) SDL_GetWindowSize(window, &w, &h);
    playfieldX = field ? Scaled(x, w, field->width) : static_cast<float>(x);
    playfieldY = field ? Scaled(y, h, field->height) : static_cast<float>(y);
}

}  // namespace kiv::gfx::detail
