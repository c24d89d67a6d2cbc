// A window put over an area of a bare X screen.
#include "platform/x11/unmanaged.h"

#include <X11/Xlib.h>

#include "platform/x11/wm_hints.h"

namespace kiv::x11 {

bool CoverWithoutManager(XWindowRef window, int x, int y, int width, int height) {
    if (!window || width <= 0 || height <= 0 || WindowManagerRuns(window.display)) return false;
    Display* dpy = window.display;
    XMoveResizeWindow(dpy, window.window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(dpy, window.window);
    XSync(dpy, False);
    // Only a window that shows can take the focus; asking for it otherwise is an X error.
    FocusWithoutManager(window);
    return true;
}

}  // namespace kiv::x11
