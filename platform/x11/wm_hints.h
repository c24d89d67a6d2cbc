// Window-manager hints on X11: which functions (move, resize, minimise, maximise, close) and
// which decorations a window's manager offers, as the Motif hints property tells it; what kind of
// window a dialog is; and the keyboard focus where no window manager gives it.
#pragma once

#include "platform/x11/x_window.h"

namespace kiv::x11 {

struct WmDesign {
    bool resizable = true;
    bool closeBox = true;
    bool minimizeButton = true;
    bool maximizeButton = true;
};

// The five words of _MOTIF_WM_HINTS.
struct MotifHints {
    unsigned long flags = 0, functions = 0, decorations = 0, inputMode = 0, status = 0;
};

MotifHints MotifHintsFor(const WmDesign& design);

// Replaces the window's _MOTIF_WM_HINTS; false for no window.
bool SetMotifHints(XWindowRef window, const MotifHints& hints);

// The widths of the frame the window manager puts around the window (left, right, top, bottom),
// as it states them in _NET_FRAME_EXTENTS. For a window not mapped yet the manager is asked
// (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited up to waitMs. False where no manager
// states them in that time, or for no window.
bool FrameExtents(XWindowRef window, int waitMs, int& left, int& right, int& top, int& bottom);

// Asks the window manager to show a minimised window again, without waiting for it (a restore
// that waits for the map waits for ever where the manager lets the request pass). False for no
// window.
bool AskToDeiconify(XWindowRef window);

// A dialog as the window manager learns it before the window maps: its type, the window it
// belongs to and, when it is modal for that window, its modal state. Managers of the GNOME family
// focus a dialog that belongs to the focused window when it maps, never a utility window.
struct DialogHints {
    XWindowRef owner;    // none: a dialog of its own
    bool modal = false;  // only with an owner
    bool skipTaskbar = false;
};

// Sets _NET_WM_WINDOW_TYPE_DIALOG, WM_TRANSIENT_FOR and _NET_WM_STATE (modal, skip taskbar and
// pager) on an unmapped window. Managers drop _NET_WM_STATE when a window is withdrawn: call it
// before every map. False for no window.
bool SetDialogHints(XWindowRef x, const DialogHints& hints);

// Where the window's client area is on the screen: its top-left corner, the frame not counted.
// False for no window.
bool ClientPosition(XWindowRef x, int& left, int& top);

// True where a window manager runs (WindowManagerRuns) and lists the full-screen state in
// _NET_SUPPORTED: something acts on a window's request to go full screen. False for no display.
bool ManagerOffersFullScreen(Display* dpy);

// True where a window manager runs on the display's default screen: one owns the ICCCM
// selection WM_S<n> or names its check window on the root. False for no display.
bool WindowManagerRuns(Display* dpy);

// Where no window manager runs, nobody else moves the keyboard focus: gives it to the window,
// which must be mapped. Returns whether it did.
bool FocusWithoutManager(XWindowRef x);

// Gives the keyboard focus to the window if it shows (the server refuses it to one that does
// not), whoever manages it. Returns whether it did.
bool FocusIfShown(XWindowRef x);

// Where the focus went nowhere (None, PointerRoot or the root window, as it does when the focused
// window goes and no manager, or a kiosk compositor's, moves it on), gives it to the window,
// which must be mapped. Returns whether it did.
bool RefocusWhereFallen(XWindowRef x);

}  // namespace kiv::x11
