// Window-manager handling: the functions a design withholds, the place in the usable area, and
// the focus where no manager moves it.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/window_place.h"
#include "platform/sdl/x11_window.h"
#include "platform/toolkit.h"
#include "platform/x11/wm_hints.h"

namespace kiv {
namespace {

// Border widths around the client area; zero where the system cannot tell (no window manager,
// headless drivers, a window not mapped yet).
void Decorations(SDL_Window* s, int& top, int& left, int& bottom, int& right) {
    top = left = bottom = right = 0;
    if (SDL_GetWindowBordersSize(s, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
}

// Where the window's visible buttons lie in its client area, in pixels; empty when it has none.
ScreenRect ButtonArea(const Toolkit::Impl& tk, Window& w) {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (Control* c : w.Controls()) {
        if (!c->Visible() || !dynamic_cast<Button*>(c)) continue;
        const TwipsRect& r = c->Rect();
        left = std::min(left, static_cast<int32_t>(tk.Pixels(r.left)));
        top = std::min(top, static_cast<int32_t>(tk.Pixels(r.top)));
        right = std::max(right, static_cast<int32_t>(std::ceil(tk.Pixels(r.left + r.width))));
        bottom = std::max(bottom, static_cast<int32_t>(std::ceil(tk.Pixels(r.top + r.height))));
    }
    if (left >= right || top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

// The part of the window's display that panels and docks leave free (all of it where nothing
// says); false where SDL knows neither.
bool UsableArea(SDL_Window* s, ScreenRect& area) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(s));
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return false;
    area = {r.x, r.y, r.w, r.h};
    return true;
}

}  // namespace

// A window designed without a minimise button that the window manager minimised anyway (openbox
// and KWin ignore the Motif hints for it) is asked back once, when the manager reports it
// minimised; a window already shown again, or hidden by the program, is left alone.
void UndoMinimise(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.visible || !(SDL_GetWindowFlags(wi.sdl) & SDL_WINDOW_MINIMIZED)) return;
    if (!x11::AskToDeiconify(X11WindowOf(wi.sdl))) SDL_RestoreWindow(wi.sdl);
}

// Tells the window manager which of its functions the design offers. A design that withholds
// none (the game window) needs no hints, and a borderless window keeps SDL's own.
void ApplyWmHints(Window& w) {
    const WindowDesign& d = w.Design();
    const Window::Impl& wi = w.GetImpl();
    if (wi.border == BorderStyle::None) return;
    const bool sizable = wi.border == BorderStyle::Sizable;
    if (sizable && d.controlBox && d.minButton && d.maxButton) return;
    x11::SetMotifHints(X11WindowOf(wi.sdl), x11::MotifHintsFor({sizable, d.controlBox, d.minButton, d.maxButton}));
}

// Moves the window to its place in its display's usable area, given the manager's frame.
void MoveIntoUsableArea(Window& w, const FrameExtents& frame) {
    Window::Impl& wi = w.GetImpl();
    ScreenRect usable;
    if (!UsableArea(wi.sdl, usable)) return;
    int width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowSize(wi.sdl, &width, &height);
    const ScreenPoint p = PlaceWindow(usable, width, height, frame, ButtonArea(*wi.toolkit, w));
    // SDL moves the frame to the given point less the borders it knows itself, which may not be
    // the manager's yet: the difference is made up here.
    Decorations(wi.sdl, top, left, bottom, right);
    SDL_SetWindowPosition(wi.sdl, p.x - (frame.left - left), p.y - (frame.top - top));
}

bool FitIntoUsableArea(Window& w, const FrameExtents& frame) {
    Window::Impl& wi = w.GetImpl();
    ScreenRect usable;
    if (!UsableArea(wi.sdl, usable)) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(wi.sdl, &width, &height);
    const ClientSize fit = FitWindow(usable, width, height, frame);
    if (fit.width == width && fit.height == height) return false;
    SDL_SetWindowSize(wi.sdl, fit.width, fit.height);
    MoveIntoUsableArea(w, frame);
    return true;
}

// The focus falls nowhere when its window goes, with no window manager and under some (cage
// leaves it at PointerRoot, where no key reaches the setup window): back to the window `gone`
// was shown over, or to another that is showing. Where a manager has moved it, it stays.
void FocusOnward(Window& gone) {
    const Window::Impl& gi = gone.GetImpl();
    if (!gi.toolkit) return;
    Window* next = gi.owner && gi.owner->Visible() ? gi.owner : nullptr;
    for (Window* w : gi.toolkit->windows)
        if (!next && w != &gone && w->Visible()) next = w;
    if (next) x11::RefocusWhereFallen(X11WindowOf(next->GetImpl().sdl));
}

// The setup windows and the boxes are dialogs of their design size: equal minimum and maximum
// sizes tell tiling managers (i3, sway) to float them at that size, where they would stretch
// them over a tile.
void HoldDesignSize(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!w.Design().drawsControls || !wi.sdl) return;
    int width = 0, height = 0, maxWidth = 0, maxHeight = 0;
    SDL_GetWindowSize(wi.sdl, &width, &height);
    SDL_GetWindowMaximumSize(wi.sdl, &maxWidth, &maxHeight);
    // SDL refuses a minimum above the maximum, and the reverse: a window that grows widens its
    // maximum first.
    const bool grows = maxWidth > 0 && (width > maxWidth || height > maxHeight);
    if (grows) SDL_SetWindowMaximumSize(wi.sdl, width, height);
    SDL_SetWindowMinimumSize(wi.sdl, width, height);
    if (!grows) SDL_SetWindowMaximumSize(wi.sdl, width, height);
}

// SDL's Wayland driver makes a window's toplevel when it shows and drops it when it hides, and
// tells the compositor neither the sizes nor the parent set before: they are told again here,
// before the first frame maps the window. A dialog with its owner as parent floats over it.
void TellWaylandCompositor(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!OnWayland(wi.sdl)) return;
    HoldDesignSize(w);
    if (wi.owner && wi.owner->Visible()) SDL_SetWindowModalFor(wi.sdl, wi.owner->GetImpl().sdl);
}

}  // namespace kiv
