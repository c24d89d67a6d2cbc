// Window-manager handling: the functions a design withholds, the place in the usable area, and
// the focus where no manager moves it.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/window_place.h"
#include "platform/sdl/x11_window.h"
#include "platform/toolkit.h"
#include "platform/x11/wm_hints.h"

namespace kiv {
namespace {

// How far from where it was shown a window a manager placed by its own rule is, at least, and
// for how long after its showing it is asked back (KeepShownPlace).
constexpr int32_t kAskBackDistance = 48;
constexpr Uint64 kAskBackMs = 3000;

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

// Moves the client area to `p` on the screen, given the manager's frame.
void MoveClientTo(Window::Impl& wi, const ScreenPoint& p, const FrameExtents& frame) {
    // SDL moves the frame to the given point less the borders it knows itself, which may not be
    // the manager's yet: the difference is made up here.
    int top = 0, left = 0, bottom = 0, right = 0;
    Decorations(wi.sdl, top, left, bottom, right);
    const int x = p.x - (frame.left - left), y = p.y - (frame.top - top);
    // Asked to stay where it is, SDL still waits on the X server to see whether it moved.
    int nowX = 0, nowY = 0;
    SDL_GetWindowPosition(wi.sdl, &nowX, &nowY);
    if (x != nowX || y != nowY) SDL_SetWindowPosition(wi.sdl, x, y);
}

// Whether `a` is farther than kAskBackDistance from `b` along either axis.
bool Far(const ScreenPoint& a, const ScreenPoint& b) {
    return std::abs(a.x - b.x) > kAskBackDistance || std::abs(a.y - b.y) > kAskBackDistance;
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
ScreenPoint MoveIntoUsableArea(Window& w, const FrameExtents& frame) {
    Window::Impl& wi = w.GetImpl();
    ScreenRect usable;
    if (!UsableArea(wi.sdl, usable)) {
        ScreenPoint now;
        SDL_GetWindowPosition(wi.sdl, &now.x, &now.y);
        return now;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(wi.sdl, &width, &height);
    const ScreenPoint p = PlaceWindow(usable, width, height, frame, ButtonArea(*wi.toolkit, w));
    MoveClientTo(wi, p, frame);
    return p;
}

// A manager may place a new window by a rule of its own, whatever place the program asked for:
// awesome puts a window where it overlaps no other (a dialog over its owner goes to the top-left
// corner). It does so as it maps the window or soon after, and then lets the program move it:
// a window found far from where it was shown, within a few seconds of its showing, is asked back
// once. Nearer than kAskBackDistance the manager has only counted its frame in its own way.
void KeepShownPlace(Window& w, const ScreenPoint& at) {
    Window::Impl& wi = w.GetImpl();
    wi.shownAt = at;
    wi.askBackUntil = SDL_GetTicks64() + kAskBackMs;
    AskBackIfMoved(w);
}

// Managers move a window they withdraw to where its frame was (marco and awesome do) and put its
// frame back there when it maps again; asked back to where it was withdrawn, a window shown again
// would walk up the screen by a title bar each time.
ScreenPoint ShownPlace(Window& w, const ScreenPoint& at) {
    const Window::Impl& wi = w.GetImpl();
    return Far(at, wi.shownAt) ? at : wi.shownAt;
}

void AskBackIfMoved(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (wi.askBackUntil == 0) return;
    const x11::XWindowRef x = X11WindowOf(wi.sdl);
    ScreenPoint now;
    if (SDL_GetTicks64() > wi.askBackUntil || !x11::ClientPosition(x, now.x, now.y)) {
        wi.askBackUntil = 0;
        return;
    }
    if (!Far(now, wi.shownAt)) return;
    wi.askBackUntil = 0;
    FrameExtents frame;
    x11::FrameExtents(x, 0, frame.left, frame.right, frame.top, frame.bottom);
    MoveClientTo(wi, wi.shownAt, frame);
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

// SDL's Wayland driver makes a window's toplevel when it shows and drops it when it hides, and
// tells the compositor neither the sizes nor the parent set before: they are told again here,
// before the first frame maps the window. A dialog with its owner as parent floats over it.
void TellWaylandCompositor(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!OnWayland(wi.sdl)) return;
    // Told again, though unchanged: what was set while the window was hidden never reached it.
    if (w.Design().drawsControls) {
        int width = 0, height = 0;
        SDL_GetWindowSize(wi.sdl, &width, &height);
        SDL_SetWindowMinimumSize(wi.sdl, width, height);
        SDL_SetWindowMaximumSize(wi.sdl, width, height);
    }
    if (wi.owner && wi.owner->Visible()) SDL_SetWindowModalFor(wi.sdl, wi.owner->GetImpl().sdl);
}

}  // namespace kiv
