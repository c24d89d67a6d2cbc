// A window on an X display, as every function here takes it: the connection and the window's id.
#pragma once

// Xlib's own declaration, so that including this brings in none of Xlib's macros.
typedef struct _XDisplay Display;

namespace kiv::x11 {

struct XWindowRef {
    Display* display = nullptr;
    unsigned long window = 0;  // the X Window id; 0: none

    // False for no window (a window not on X11, or none at all).
    explicit operator bool() const { return display != nullptr && window != 0; }
};

}  // namespace kiv::x11
