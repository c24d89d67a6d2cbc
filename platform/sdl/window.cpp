// A window's life and properties: the native window made on first touch, showing (modal or
// not), hiding, unloading, caption, border and size.
#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "core/convert.h"
#include "core/error.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/window_place.h"
#include "platform/sdl/x11_window.h"
#include "platform/toolkit.h"
#include "platform/x11/wm_hints.h"

namespace kiv {
namespace {

int ClientPixels(const Toolkit::Impl& tk, int32_t twips) {
    return std::max(1, static_cast<int>(ToInt32(twips / tk.twipsPerPixel)));
}

// The setup windows and the message box are dialogs of a fixed size, their controls where the
// design puts them, whatever their border: SDL gives a window it may not resize equal minimum and
// maximum sizes, on every video driver and at every change of size. That says so to every
// manager: tiling managers (i3, bspwm, sway) float such a window at its size instead of
// stretching it over a tile, and one that shrinks windows to fit a small screen (icewm) would
// otherwise cut off its buttons. The border's kind is the Motif hints' (ApplyWmHints).
bool Resizable(const WindowDesign& d, BorderStyle border) { return border == BorderStyle::Sizable && !d.drawsControls; }

void CreateNativeWindow(Toolkit::Impl& tk, Window& w) {
    Window::Impl& wi = w.GetImpl();
    const WindowDesign& d = w.Design();
    wi.caption = d.caption;
    wi.border = d.border;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (d.border == BorderStyle::None) flags |= SDL_WINDOW_BORDERLESS;
    if (Resizable(d, d.border)) flags |= SDL_WINDOW_RESIZABLE;
    if (!d.showInTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
    wi.sdl = SDL_CreateWindow(d.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ClientPixels(tk, d.clientWidthTwips), ClientPixels(tk, d.clientHeightTwips), flags);
    if (!wi.sdl)
        Raise(err::OutOfMemory, std::string("Cannot create the window \"") + d.caption + "\": " + SDL_GetError());
    SDL_SetWindowData(wi.sdl, kWindowDataKey, &w);
    ApplyWmHints(w);
    // The controls' surface comes with the first show (EnsureControlSurface): a window made
    // hidden at start-up, as the confirmation window is, then costs the start nothing.
    wi.framesDrawn = 0;
    wi.mouseX = wi.mouseY = -FLT_MAX;
    wi.buttonsHeld = wi.buttonsPressed = 0;
    wi.positioned = false;
}

// A modal window's owner gets the focus back when the window goes (FocusOnward), and the window
// stays above it; a window shown otherwise has no owner.
void TieToOwner(Window& w, Window* owner) {
    Window::Impl& wi = w.GetImpl();
    const bool owned = owner && owner != &w && owner->Loaded();
    wi.owner = owned ? owner : nullptr;
    if (owned) SDL_SetWindowModalFor(wi.sdl, owner->GetImpl().sdl);
    // A window with a dialog's border is a dialog to the window manager, told before every map
    // (and before its frame is asked for, which depends on the kind).
    if (wi.border == BorderStyle::FixedDialog)
        x11::SetDialogHints(X11WindowOf(wi.sdl),
                            {X11WindowOf(owned ? owner->GetImpl().sdl : nullptr), owned, !w.Design().showInTaskbar});
}

// Places the window at its first showing, maps it, raises it and gives it the focus.
void ShowNativeWindow(Window& w) {
    Window::Impl& wi = w.GetImpl();
    // Centred for the size it has now, which may differ from its design size. The windows with
    // controls go where panels and docks leave room, frame and all; the game window's display
    // is the graphics layer's to keep.
    const bool place = !wi.positioned && w.Design().drawsControls && !wi.toolkit->headless;
    // The game window in its frame: one as large as the screen would reach under the panels and
    // off the bottom, where the paddle is. Full screen is the graphics layer's.
    const bool fit = !wi.positioned && !w.Design().drawsControls && !wi.toolkit->headless &&
                     wi.border != BorderStyle::None && !(SDL_GetWindowFlags(wi.sdl) & SDL_WINDOW_FULLSCREEN);
    FrameExtents frame;
    const bool frameKnown =
        (place || fit) && x11::FrameExtents(X11WindowOf(wi.sdl), 300, frame.left, frame.right, frame.top, frame.bottom);
    ScreenPoint at;
    if (place) {
        at = MoveIntoUsableArea(w, frame);
    } else if (!wi.positioned && !(fit && FitIntoUsableArea(w, frame))) {
        const int display = std::max(0, SDL_GetWindowDisplayIndex(wi.sdl));
        SDL_SetWindowPosition(wi.sdl, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    wi.positioned = true;
    EnsureControlSurface(*wi.toolkit, w);
    if (!wi.visible && wi.imgui) FocusFirstControl(w);
    if (!wi.visible) NoteKeysHeldAtOpen(w);
    // A window shown again goes back where it was. (A GL renderer for the controls makes the
    // window anew, under another X id.)
    const bool keepPlace = !wi.visible && w.Design().drawsControls && !wi.toolkit->headless;
    if (keepPlace && !place && x11::ClientPosition(X11WindowOf(wi.sdl), at.x, at.y)) at = ShownPlace(w, at);
    SDL_ShowWindow(wi.sdl);
    TellWaylandCompositor(w);
    // A manager that did not state its frame in time has done so by the map, as a rule.
    const x11::XWindowRef shown = X11WindowOf(wi.sdl);
    if ((place || fit) && !frameKnown &&
        x11::FrameExtents(shown, 0, frame.left, frame.right, frame.top, frame.bottom)) {
        if (place) at = MoveIntoUsableArea(w, frame);
        if (fit) FitIntoUsableArea(w, frame);
    }
    if (keepPlace) KeepShownPlace(w, at);
    SDL_RaiseWindow(wi.sdl);
    x11::FocusWithoutManager(shown);
    wi.visible = true;
    wi.toolkit->framesOwed = Toolkit::Impl::kFramesAfterChange;
    wi.toolkit->lastChangeTicks = SDL_GetTicks();
}

// Pumps until the window is hidden or unloaded; meanwhile it holds the input.
void RunModalLoop(Window& w) {
    Toolkit::Impl& tk = *w.GetImpl().toolkit;
    tk.modalStack.push_back(&w);
    struct Pop {
        Toolkit::Impl& tk;
        Window* w;
        ~Pop() {
            auto it = std::find(tk.modalStack.rbegin(), tk.modalStack.rend(), w);
            if (it != tk.modalStack.rend()) tk.modalStack.erase(std::next(it).base());
        }
    } pop{tk, &w};
    while (w.Visible()) {
        tk.Pump(false);
        if (!w.Visible()) break;
        tk.Wait();
    }
}

}  // namespace

void EnsureControlSurface(Toolkit::Impl& tk, Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!w.Design().drawsControls || wi.imgui || !wi.sdl) return;
    try {
        CreateControlSurface(tk, w);
    } catch (...) {
        DestroyControlSurface(w);
        throw;
    }
}

void DestroyNativeWindow(Window& w) {
    Window::Impl& wi = w.GetImpl();
    DestroyControlSurface(w);
    if (wi.sdl) SDL_DestroyWindow(wi.sdl);
    wi.sdl = nullptr;
    wi.visible = false;
    wi.loaded = false;
    wi.afterFrame.clear();
    wi.queued.clear();
}

// ---- Window ----

Window::Window(Toolkit& toolkit, WindowDesign design)
    : toolkit_(toolkit), design_(std::move(design)), impl_(std::make_unique<Impl>()) {
    impl_->toolkit = toolkit.impl_.get();
    impl_->caption = design_.caption;
    impl_->border = design_.border;
    impl_->toolkit->windows.push_back(this);
}

Window::~Window() {
    Toolkit::Impl* tk = impl_->toolkit;
    if (!tk) return;
    DestroyNativeWindow(*this);
    for (Window* w : tk->windows)
        if (w->impl_->owner == this) w->impl_->owner = nullptr;
    tk->windows.erase(std::remove(tk->windows.begin(), tk->windows.end(), this), tk->windows.end());
    tk->modalStack.erase(std::remove(tk->modalStack.begin(), tk->modalStack.end(), this), tk->modalStack.end());
}

void Window::Touch() {
    if (impl_->loaded && impl_->sdl) return;
    if (!impl_->sdl) CreateNativeWindow(*impl_->toolkit, *this);
    LoadHidden();
}

void Window::LoadHidden() {
    if (impl_->loaded) return;
    impl_->loaded = true;
    for (Timer* t : timers_) t->Start(*impl_->toolkit->clock);
    Impl::Load(*this);
}

bool Window::Loaded() const { return impl_->loaded; }

void Window::Show(bool modal, Window* owner) {
    Touch();
    TieToOwner(*this, modal ? owner : nullptr);
    ShowNativeWindow(*this);
    if (modal) RunModalLoop(*this);
}

void Window::Hide() {
    Touch();
    const bool wasVisible = impl_->visible;
    SDL_HideWindow(impl_->sdl);
    impl_->visible = false;
    ReleaseImGuiKeys(*this);
    if (wasVisible) FocusOnward(*this);
}

bool Window::Visible() const { return impl_->loaded && impl_->visible; }

void Window::Unload() {
    if (!impl_->loaded) return;
    Impl::Unloading(*this);
    const bool wasVisible = impl_->visible;
    DestroyNativeWindow(*this);
    if (wasVisible) FocusOnward(*this);
}

std::string Window::Caption() {
    Touch();
    return impl_->caption;
}

void Window::SetCaption(const std::string& caption) {
    Touch();
    // The game sets its frame rate caption every pass: an unchanged title is not sent again.
    if (impl_->caption == caption && impl_->sdl && SDL_GetWindowTitle(impl_->sdl) == impl_->caption) return;
    impl_->caption = caption;
    SDL_SetWindowTitle(impl_->sdl, caption.c_str());
}

void Window::SetBorderStyle(BorderStyle style) {
    Touch();
    impl_->border = style;
    SDL_SetWindowBordered(impl_->sdl, style == BorderStyle::None ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(impl_->sdl, Resizable(design_, style) ? SDL_TRUE : SDL_FALSE);
    // SDL has just rewritten the hints for the border alone.
    ApplyWmHints(*this);
}

void Window::SetClientSize(int32_t widthPixels, int32_t heightPixels) {
    Touch();
    if (widthPixels <= 0 || heightPixels <= 0) Raise(err::InvalidPropertyValue, "Invalid property value");
    SDL_SetWindowSize(impl_->sdl, widthPixels, heightPixels);
}

int32_t Window::ClientWidth() {
    Touch();
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->sdl, &w, &h);
    return w;
}

int32_t Window::ClientHeight() {
    Touch();
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->sdl, &w, &h);
    return h;
}

gfx::NativeWindow Window::Handle() {
    Touch();
    return impl_->sdl;
}

void Window::AddControl(Control& control) { controls_.push_back(&control); }
void Window::AddTimer(Timer& timer) {
    timers_.push_back(&timer);
    if (impl_->loaded) timer.Start(*impl_->toolkit->clock);
}

}  // namespace kiv
