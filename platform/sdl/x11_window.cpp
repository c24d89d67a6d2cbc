// The one translation from an SDL window to its X window, and the one test for a Wayland one.
#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kiv {

x11::XWindowRef X11WindowOf(SDL_Window* window) {
    if (!window) return {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

bool OnWayland(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
}

}  // namespace kiv
