// The one translation from an SDL window to its X window and from SDL's X events, and the one
// test for a Wayland window.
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

unsigned long X11KeyReleased(const SDL_Event& e) {
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    XEvent xe = e.syswm.msg->msg.x11.event;
    // A release another client sent (xdotool's, to a window of its choosing) leaves the key down.
    if (xe.type != KeyRelease || xe.xany.send_event) return 0;
    return XLookupKeysym(&xe.xkey, 0);
}

}  // namespace kiv
