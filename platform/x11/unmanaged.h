// A full-screen window on an X screen that no window manager runs: nothing there acts on the
// full-screen request, so the program puts the window over its display itself.
#pragma once

#include "platform/x11/x_window.h"

namespace kiv::x11 {

// Where no window manager runs (WindowManagerRuns), moves and sizes the window's client area to
// (x, y, width, height) of the screen, raises it and, once it shows, gives it the focus. Returns
// whether it did: false under a manager, for no window, or for an empty area.
bool CoverWithoutManager(XWindowRef window, int x, int y, int width, int height);

}  // namespace kiv::x11
