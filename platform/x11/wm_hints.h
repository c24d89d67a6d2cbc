// Window-manager hints on X11: which functions (move, resize, minimise, maximise, close) and
// which decorations a window's manager offers, as the Motif hints property tells it.
#pragma once

struct SDL_Window;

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

// Replaces the window's _MOTIF_WM_HINTS; false where the window is not on an X11 display.
bool SetMotifHints(SDL_Window* window, const MotifHints& hints);

// The widths of the frame the window manager puts around the window (left, right, top, bottom),
// as it states them in _NET_FRAME_EXTENTS. For a window not mapped yet the manager is asked
// (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited up to waitMs. False where no manager
// states them in that time, or the window is not on an X11 display.
bool FrameExtents(SDL_Window* window, int waitMs, int& left, int& right, int& top, int& bottom);

// Asks the window manager to show a minimised window again, without waiting for it (SDL's own
// restore waits for the map, for ever where the manager lets the request pass). False where the
// window is not on an X11 display.
bool AskToDeiconify(SDL_Window* window);

}  // namespace kiv::x11
