// A full-screen window on an X screen where nothing acts on the full-screen request (no window
// manager runs, or one that does not offer full screen, as twm): the program puts the window over
// its display itself.
#pragma once

#include "platform/x11/x_window.h"

namespace kiv::x11 {

// Where nothing acts on the full-screen request (ManagerOffersFullScreen is false), takes the
// window, not mapped yet, out of any manager's hands (override-redirect): a manager that does not
// offer full screen would frame it, title bar and all, and keep it there. Returns whether it did:
// false where a manager offers full screen, for no window, or for one already mapped.
bool KeepFromManager(XWindowRef window);

// Where nothing acts on the full-screen request, moves and sizes the window's client area to
// (x, y, width, height) of the screen, raises it and, once it shows, gives it the focus. Returns
// whether it did: false under a manager that offers full screen, for no window, or for an empty
// area.
bool CoverWithoutManager(XWindowRef window, int x, int y, int width, int height);

}  // namespace kiv::x11
