// A window put over an area of a bare X screen.
#include "platform/x11/unmanaged.h"

#include <X11/Xlib.h>

#include "platform/x11/wm_hints.h"

namespace kiv::x11 {

bool KeepFromManager(XWindowRef window) {
    if (!window || ManagerOffersFullScreen(window.display)) return false;
    Display* dpy = window.display;
    XWindowAttributes now{};
    // A manager takes a window in when it maps: one mapped already is the manager's.
    if (XGetWindowAttributes(dpy, window.window, &now) == 0 || now.map_state != IsUnmapped) return false;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(dpy, window.window, CWOverrideRedirect, &a);
    XFlush(dpy);
    return true;
}

bool CoverWithoutManager(XWindowRef window, int x, int y, int width, int height) {
    if (!window || width <= 0 || height <= 0 || ManagerOffersFullScreen(window.display)) return false;
    Display* dpy = window.display;
    XMoveResizeWindow(dpy, window.window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(dpy, window.window);
    XSync(dpy, False);
    // Nobody else gives the focus to a window no manager has. Only a window that shows can take
    // it; asking for it otherwise is an X error.
    FocusIfShown(window);
    return true;
}

}  // namespace kiv::x11
