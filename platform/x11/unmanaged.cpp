// A window put over an area of a bare X screen, through Xlib beside SDL.
#include "platform/x11/unmanaged.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/x11/wm_hints.h"

namespace kiv::x11 {

bool CoverWithoutManager(SDL_Window* window, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || WindowManagerRuns(window))
        return false;
    Display* dpy = info.info.x11.display;
    XMoveResizeWindow(dpy, info.info.x11.window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(dpy, info.info.x11.window);
    XSync(dpy, False);
    // Only a window that shows can take the focus; asking for it otherwise is an X error.
    FocusWithoutManager(window);
    return true;
}

}  // namespace kiv::x11
