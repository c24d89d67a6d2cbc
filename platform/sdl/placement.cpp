// Placing the game window on the chosen display and checking that a full-screen one covers it.
#include "platform/sdl/placement.h"

#include "platform/x11/unmanaged.h"

namespace kiv::gfx::detail {

bool PlaceOnDisplay(SDL_Window* window, int display) {
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) return false;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(static_cast<unsigned>(display)));
    SDL_SetWindowPosition(window, centred, centred);
    return SDL_GetWindowDisplayIndex(window) == display;
}

void CoverIfUnmanaged(SDL_Window* window, int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && x11::Unmanaged(window))
        x11::PlaceAndFocus(window, bounds.x, bounds.y, bounds.w, bounds.h);
}

bool CoversDisplay(SDL_Window* window, int display, uint32_t width, uint32_t height) {
    const auto covers = [&] {
        SDL_DisplayMode current{};
        SDL_Rect bounds{};
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return SDL_GetWindowDisplayIndex(window) == display && SDL_GetCurrentDisplayMode(display, &current) == 0 &&
               SDL_GetDisplayBounds(display, &bounds) == 0 && static_cast<uint32_t>(current.w) == width &&
               static_cast<uint32_t>(current.h) == height && bounds.w == current.w && bounds.h == current.h &&
               static_cast<uint32_t>(w) == width && static_cast<uint32_t>(h) == height;
    };
    const Uint64 end = SDL_GetTicks64() + 1000;
    for (;;) {
        // The window manager's answers arrive as events; they stay queued for the toolkit.
        SDL_PumpEvents();
        if (covers()) return true;
        if (SDL_GetTicks64() >= end) return false;
        SDL_Delay(10);
    }
}

}  // namespace kiv::gfx::detail
