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

}  // namespace kiv::x11
