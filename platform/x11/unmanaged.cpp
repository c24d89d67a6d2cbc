// Windows on an X screen without a window manager, through Xlib beside SDL.
#include "platform/x11/unmanaged.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kiv::x11 {
namespace {

bool X11Window(SDL_Window* window, Display*& dpy, ::Window& xwin) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    dpy = info.info.x11.display;
    xwin = info.info.x11.window;
    return true;
}

}  // namespace

bool Unmanaged(SDL_Window* window) {
    Display* dpy = nullptr;
    ::Window xwin = 0;
    if (!X11Window(window, dpy, xwin)) return false;
    XWindowAttributes self{};
    if (!XGetWindowAttributes(dpy, xwin, &self)) return false;
    // Only one client at a time can select the redirect on the root: a manager always does.
    XWindowAttributes root{};
    if (!XGetWindowAttributes(dpy, self.root, &root)) return false;
    return (root.all_event_masks & SubstructureRedirectMask) == 0;
}

bool PlaceAndFocus(SDL_Window* window, int x, int y, int width, int height) {
    Display* dpy = nullptr;
    ::Window xwin = 0;
    if (!X11Window(window, dpy, xwin) || width <= 0 || height <= 0) return false;
    XMoveResizeWindow(dpy, xwin, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(dpy, xwin);
    // The focus can go only to a window that shows: anything else is an error that ends the program.
    XWindowAttributes self{};
    if (XGetWindowAttributes(dpy, xwin, &self) && self.map_state == IsViewable)
        XSetInputFocus(dpy, xwin, RevertToParent, CurrentTime);
    XSync(dpy, False);
    return true;
}

}  // namespace kiv::x11
