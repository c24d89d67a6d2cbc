// Placing the game window on the chosen display and checking that a full-screen one covers it.
#include "platform/sdl/placement.h"

#include "platform/sdl/x11_window.h"
#include "platform/x11/unmanaged.h"

namespace kiv::gfx::detail {

bool PlaceOnDisplay(SDL_Window* window, int display) {
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) return false;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(static_cast<unsigned>(display)));
    SDL_SetWindowPosition(window, centred, centred);
    return SDL_GetWindowDisplayIndex(window) == display;
}

void KeepFromManager(SDL_Window* window) { x11::KeepFromManager(X11WindowOf(window)); }

void CoverIfUnmanaged(SDL_Window* window, int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0)
        x11::CoverWithoutManager(X11WindowOf(window), bounds.x, bounds.y, bounds.w, bounds.h);
}

bool CoversDisplay(SDL_Window* window, SDL_Renderer* renderer, int display, uint32_t width, uint32_t height) {
    const auto sized = [&](int wantW, int wantH) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return w == wantW && h == wantH;
    };
    const int chosenW = static_cast<int>(width), chosenH = static_cast<int>(height);
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* name = SDL_GetDisplayName(display);
    // A Wayland compositor changes no output's mode for a client: SDL's Wayland driver scales the
    // window to the output and keeps reporting the desktop's mode, and Xwayland (whose outputs
    // are XWAYLAND<n>) reports the mode to its client while a compositor may size the window to
    // the output's own mode. Either way the window fills the output.
    const bool wayland = driver && SDL_strcmp(driver, "wayland") == 0;
    const bool xwayland = name && SDL_strncmp(name, "XWAYLAND", 8) == 0;
    SDL_DisplayMode desktop{};
    const bool desktopKnown = SDL_GetDesktopDisplayMode(display, &desktop) == 0;
    const auto covers = [&] {
        if (SDL_GetWindowDisplayIndex(window) != display) return false;
        if (wayland) return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 && sized(chosenW, chosenH);
        SDL_DisplayMode current{};
        SDL_Rect bounds{};
        const bool switched = SDL_GetCurrentDisplayMode(display, &current) == 0 &&
                              SDL_GetDisplayBounds(display, &bounds) == 0 && current.w == chosenW &&
                              current.h == chosenH && bounds.w == current.w && bounds.h == current.h;
        return switched && (sized(chosenW, chosenH) || (xwayland && desktopKnown && sized(desktop.w, desktop.h)));
    };
    const Uint64 end = SDL_GetTicks64() + 1000;
    for (;;) {
        // The window manager's answers arrive as events; they stay queued for the toolkit.
        SDL_PumpEvents();
        if (covers()) return true;
        if (SDL_GetTicks64() >= end) return false;
        // A compositor (Xwayland's, a Wayland one) takes a window in only once it has drawn.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(10);
    }
}

}  // namespace kiv::gfx::detail
