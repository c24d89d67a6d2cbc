// The window toolkit on SDL2: windows created on first touch, the event pump that routes SDL's
// events by window, timers, modal showing, message boxes and the program's end.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/convert.h"
#include "core/error.h"
#include "core/random.h"
#include "platform/end_signals.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/playfield.h"
#include "platform/sdl/probe.h"
#include "platform/font.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/window_place.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "platform/x11/desktop_dpi.h"
#include "platform/x11/mode_guardian.h"
#include "platform/x11/wm_hints.h"
#include "platform/x11/x_errors.h"

namespace kiv {
namespace {

constexpr const char* kWindowKey = "kiv.window";

struct NamedKey {
    SDL_Keycode sdl;
    int16_t code;
};

// SDL keys with a code of their own; letters and digits are handled apart.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_BACKSPACE, key::Back},        {SDLK_TAB, key::Tab},           {SDLK_RETURN, key::Return},
    {SDLK_KP_ENTER, key::Return},       {SDLK_ESCAPE, key::Escape},     {SDLK_SPACE, key::Space},
    {SDLK_PAGEUP, key::PageUp},         {SDLK_PAGEDOWN, key::PageDown}, {SDLK_END, key::End},
    {SDLK_HOME, key::Home},             {SDLK_LEFT, key::Left},         {SDLK_UP, key::Up},
    {SDLK_RIGHT, key::Right},           {SDLK_DOWN, key::Down},         {SDLK_INSERT, key::Insert},
    {SDLK_DELETE, key::Delete},         {SDLK_LSHIFT, key::Shift},      {SDLK_RSHIFT, key::Shift},
    {SDLK_LCTRL, key::Control},         {SDLK_RCTRL, key::Control},     {SDLK_LALT, key::Menu},
    {SDLK_RALT, key::Menu},             {SDLK_PAUSE, key::Pause},       {SDLK_CAPSLOCK, key::Capital},
    {SDLK_KP_0, key::Numpad0},          {SDLK_KP_1, key::Numpad1},      {SDLK_KP_2, key::Numpad2},
    {SDLK_KP_3, key::Numpad3},          {SDLK_KP_4, key::Numpad4},      {SDLK_KP_5, key::Numpad5},
    {SDLK_KP_6, key::Numpad6},          {SDLK_KP_7, key::Numpad7},      {SDLK_KP_8, key::Numpad8},
    {SDLK_KP_9, key::Numpad9},          {SDLK_KP_MULTIPLY, key::Multiply}, {SDLK_KP_PLUS, key::Add},
    {SDLK_KP_MINUS, key::Subtract},     {SDLK_KP_PERIOD, key::Decimal}, {SDLK_KP_DIVIDE, key::Divide},
    {SDLK_F1, key::F1},                 {SDLK_F2, key::F2},             {SDLK_F3, key::F3},
    {SDLK_F4, key::F4},                 {SDLK_F5, key::F5},             {SDLK_F6, key::F6},
    {SDLK_F7, key::F7},                 {SDLK_F8, key::F8},             {SDLK_F9, key::F9},
    {SDLK_F10, key::F10},               {SDLK_F11, key::F11},           {SDLK_F12, key::F12},
};


int16_t ShiftBits(uint16_t mod) {
    return static_cast<int16_t>(((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) |
                                ((mod & KMOD_ALT) ? 4 : 0));
}

// SDL's button masks (left 1, middle 2, right 4) to the program's (left 1, right 2, middle 4).
int16_t ButtonBits(uint32_t sdlState) {
    return static_cast<int16_t>(((sdlState & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdlState & SDL_BUTTON_RMASK) ? 2 : 0) |
                                ((sdlState & SDL_BUTTON_MMASK) ? 4 : 0));
}

// Bit of the window's held-button set, in ImGui's order (left, right, middle); 0 for others.
uint32_t ImGuiButtonBit(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1u;
        case SDL_BUTTON_RIGHT: return 2u;
        case SDL_BUTTON_MIDDLE: return 4u;
        default: return 0u;
    }
}

Window* WindowOfId(uint32_t id) {
    SDL_Window* s = SDL_GetWindowFromID(id);
    return s ? static_cast<Window*>(SDL_GetWindowData(s, kWindowKey)) : nullptr;
}

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return ".";
    std::string path = base;
    SDL_free(base);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

int ClientPixels(const Toolkit::Impl& tk, int32_t twips) {
    return std::max(1, static_cast<int>(ToInt32(twips / tk.twipsPerPixel)));
}

// A window designed without a minimise button that the window manager minimised anyway (openbox
// and KWin ignore the Motif hints for it) is asked back once, when the manager reports it
// minimised; a window already shown again, or hidden by the program, is left alone.
void UndoMinimise(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.visible || !(SDL_GetWindowFlags(wi.sdl) & SDL_WINDOW_MINIMIZED)) return;
    if (!x11::AskToDeiconify(wi.sdl)) SDL_RestoreWindow(wi.sdl);
}

// Tells the window manager which of its functions the design offers. A design that withholds
// none (the game window) needs no hints, and a borderless window keeps SDL's own.
void ApplyWmHints(Window& w) {
    const WindowDesign& d = w.Design();
    const Window::Impl& wi = w.GetImpl();
    if (wi.border == BorderStyle::None) return;
    const bool sizable = wi.border == BorderStyle::Sizable;
    if (sizable && d.controlBox && d.minButton && d.maxButton) return;
    x11::SetMotifHints(wi.sdl, x11::MotifHintsFor({sizable, d.controlBox, d.minButton, d.maxButton}));
}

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

// Moves the window to its place in its display's usable area, given the manager's frame.
void MoveIntoUsableArea(Window& w, const FrameExtents& frame) {
    Window::Impl& wi = w.GetImpl();
    const int display = std::max(0, SDL_GetWindowDisplayIndex(wi.sdl));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return;
    int width = 0, height = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowSize(wi.sdl, &width, &height);
    const ScreenPoint p = PlaceWindow({usable.x, usable.y, usable.w, usable.h}, width, height, frame,
                                      ButtonArea(*wi.toolkit, w));
    // SDL moves the frame to the given point less the borders it knows itself, which may not be
    // the manager's yet: the difference is made up here.
    Decorations(wi.sdl, top, left, bottom, right);
    SDL_SetWindowPosition(wi.sdl, p.x - (frame.left - left), p.y - (frame.top - top));
}

void CreateNativeWindow(Toolkit::Impl& tk, Window& w) {
    Window::Impl& wi = w.GetImpl();
    const WindowDesign& d = w.Design();
    wi.caption = d.caption;
    wi.border = d.border;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (d.border == BorderStyle::None) flags |= SDL_WINDOW_BORDERLESS;
    if (d.border == BorderStyle::Sizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!d.showInTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
    wi.sdl = SDL_CreateWindow(d.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ClientPixels(tk, d.clientWidthTwips), ClientPixels(tk, d.clientHeightTwips), flags);
    if (!wi.sdl)
        Raise(err::OutOfMemory, std::string("Cannot create the window \"") + d.caption + "\": " + SDL_GetError());
    SDL_SetWindowData(wi.sdl, kWindowKey, &w);
    ApplyWmHints(w);
    // The controls' surface comes with the first show (EnsureControlSurface): a window made
    // hidden at start-up, as the confirmation window is, then costs the start nothing.
    wi.framesDrawn = 0;
    wi.mouseX = wi.mouseY = -FLT_MAX;
    wi.buttonsHeld = wi.buttonsPressed = 0;
    wi.positioned = false;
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

namespace {

// With no window manager the focus falls nowhere when its window goes: back to the window
// `gone` was shown over, or to another that is showing.
void FocusOnward(Window& gone) {
    const Window::Impl& gi = gone.GetImpl();
    if (!gi.toolkit) return;
    Window* next = gi.owner && gi.owner->Visible() ? gi.owner : nullptr;
    for (Window* w : gi.toolkit->windows)
        if (!next && w != &gone && w->Visible()) next = w;
    if (next) x11::RefocusWithoutManager(next->GetImpl().sdl);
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

void SetCursorFor(Toolkit::Impl& tk, const Window& w) {
    if (w.Design().crosshairCursor) {
        if (!tk.crosshair) tk.crosshair = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
        if (tk.crosshair) SDL_SetCursor(tk.crosshair);
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

void Dispatch(Toolkit::Impl& tk, const SDL_Event& e) {
    uint32_t id = 0;
    switch (e.type) {
        case SDL_WINDOWEVENT: id = e.window.windowID; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: id = e.key.windowID; break;
        case SDL_TEXTINPUT: id = e.text.windowID; break;
        case SDL_MOUSEMOTION: id = e.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
        case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
        default: return;  // SDL_QUIT included: windows close one by one through their close boxes
    }
    Window* w = WindowOfId(id);
    if (!w) return;
    Window::Impl& wi = w->GetImpl();
    const bool controls = w->Design().drawsControls && wi.imgui;
    // While a modal window is up, the others take no input (their timers still tick).
    const Window* modal = tk.ActiveModal();
    const bool input = e.type != SDL_WINDOWEVENT || e.window.event == SDL_WINDOWEVENT_CLOSE;
    if (input && modal && modal != w) return;

    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                if (w->Design().controlBox) {
                    w->Unload();
                } else if (Button* b = KeyButton(*w, true)) {
                    // A window designed without a close box that the window manager offers one
                    // for anyway (openbox always does): closing it is its cancel button.
                    wi.queued.push_back([b] { b->Press(); });
                }
                return;
            }
            // Window managers that offer these anyway (openbox ignores the Motif hints for
            // them): a window designed without the button is put back at once.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !w->Design().minButton) {
                UndoMinimise(*w);
                return;
            }
            if (e.window.event == SDL_WINDOWEVENT_MAXIMIZED && !w->Design().maxButton) {
                SDL_RestoreWindow(wi.sdl);
                return;
            }
            if (e.window.event == SDL_WINDOWEVENT_ENTER) SetCursorFor(tk, *w);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) wi.mouseX = wi.mouseY = -FLT_MAX;
            if (controls) ForwardToImGui(*w, e);
            return;
        case SDL_KEYDOWN: {
            if (controls) {
                if (KeyWaitsForFrame(*w, e)) return;
                ControlKeyDown(*w, e);
            }
            const int16_t code = KeyCodeOf(e.key.keysym.sym);
            if (code != 0) Window::Impl::KeyDown(*w, code, ShiftBits(e.key.keysym.mod));
            return;
        }
        case SDL_KEYUP:
            if (controls && !KeyWaitsForFrame(*w, e)) ForwardToImGui(*w, e);
            return;
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
            if (controls) ForwardToImGui(*w, e);
            return;
        case SDL_MOUSEMOTION: {
            if (wi.mouseX == -FLT_MAX) SetCursorFor(tk, *w);
            wi.mouseX = static_cast<float>(e.motion.x);
            wi.mouseY = static_cast<float>(e.motion.y);
            if (controls) ForwardToImGui(*w, e);
            // A window a device draws is played as it is seen: the pointer in the playfield's
            // pixels, however the player sized the window.
            float x = 0, y = 0;
            gfx::detail::ClientToPlayfield(wi.sdl, e.motion.x, e.motion.y, x, y);
            Window::Impl::MouseMove(*w, ButtonBits(e.motion.state), ShiftBits(SDL_GetModState()), x, y);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            wi.mouseX = static_cast<float>(e.button.x);
            wi.mouseY = static_cast<float>(e.button.y);
            wi.pressX = wi.mouseX;
            wi.pressY = wi.mouseY;
            wi.buttonsHeld |= ImGuiButtonBit(e.button.button);
            wi.buttonsPressed |= ImGuiButtonBit(e.button.button);
            tk.pressWindowId = id;
            if (controls) ForwardToImGui(*w, e);
            return;
        case SDL_MOUSEBUTTONUP:
            wi.mouseX = static_cast<float>(e.button.x);
            wi.mouseY = static_cast<float>(e.button.y);
            wi.releaseX = wi.mouseX;
            wi.releaseY = wi.mouseY;
            wi.buttonsHeld &= ~ImGuiButtonBit(e.button.button);
            if (controls) ForwardToImGui(*w, e);
            if (tk.pressWindowId == id) {
                tk.pressWindowId = 0;
                Window::Impl::Click(*w);
            }
            return;
        default: return;
    }
}

// Whether any timer fired.
bool PollTimers(Toolkit::Impl& tk, Toolkit::Impl::PumpScratch& scratch) {
    bool fired = false;
    std::vector<Window*>& windows = scratch.windows;
    windows.assign(tk.windows.begin(), tk.windows.end());
    for (Window* w : windows) {
        if (!tk.IsRegistered(w)) continue;
        std::vector<Timer*>& timers = scratch.timers;
        timers.assign(w->Timers().begin(), w->Timers().end());
        for (Timer* t : timers) {
            // A handler may unload its window: its other timers stop with it.
            if (!w->GetImpl().loaded) break;
            fired = t->Poll() || fired;
        }
    }
    return fired;
}

// Draws the shown windows when `draw`, then runs the actions their frames and injections
// recorded. Returns whether anything ran or still waits for a frame.
bool DrawWindows(Toolkit::Impl& tk, Toolkit::Impl::PumpScratch& scratch, bool draw) {
    bool pending = false;
    std::vector<Action>& actions = scratch.actions;
    actions.clear();
    std::vector<Window*>& windows = scratch.windows;
    windows.assign(tk.windows.begin(), tk.windows.end());
    for (Window* w : windows) {
        if (!tk.IsRegistered(w)) continue;
        Window::Impl& wi = w->GetImpl();
        if (!wi.loaded) continue;
        if (!draw) {
            pending = pending || !wi.queued.empty() || !wi.afterFrame.empty();
            continue;
        }
        if (wi.visible && wi.imgui) DrawControlWindow(*w, actions);
        for (Action& a : wi.queued) actions.push_back(std::move(a));
        wi.queued.clear();
        wi.keyInFrame = false;
        for (SDL_Event& e : wi.afterFrame) SDL_PushEvent(&e);
        wi.afterFrame.clear();
    }
    // Every frame is presented and no ImGui context is current: handlers may open windows,
    // run modal loops or end the program.
    pending = pending || !actions.empty();
    for (Action& a : actions) a();
    actions.clear();
    return pending;
}

}  // namespace

int16_t KeyCodeOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int16_t>('0' + (k - SDLK_0));
    for (const NamedKey& n : kNamedKeys)
        if (n.sdl == k) return n.code;
    return 0;
}

// ---- Toolkit::Impl ----

bool Toolkit::Impl::IsRegistered(const Window* w) const {
    return std::find(windows.begin(), windows.end(), w) != windows.end();
}

Window* Toolkit::Impl::ActiveModal() const {
    for (auto it = modalStack.rbegin(); it != modalStack.rend(); ++it)
        if ((*it)->GetImpl().loaded && (*it)->GetImpl().visible) return *it;
    return nullptr;
}

void Toolkit::Impl::CallIdle() {
    if (onIdle) {
        auto handler = onIdle;  // the handler may replace itself
        handler();
    }
}

void Toolkit::Impl::Wait() {
    // While frames are owed, in the second after a change or while an idle handler drives the
    // program, about 60 times a second. Otherwise until an event, looking at the end signals
    // twice a second. Earlier for a timer that falls due.
    const bool busy = framesOwed > 0 || onIdle || SDL_GetTicks() - lastChangeTicks < 1000;
    int64_t micros = busy ? 16000 : 500000;
    for (Window* w : windows) {
        if (!w->GetImpl().loaded) continue;
        for (Timer* t : w->Timers()) {
            const int64_t due = t->MicrosUntilDue();
            if (due >= 0) micros = std::min(micros, due);
        }
    }
    if (micros > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>((micros + 999) / 1000));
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
    if (impl_->loaded) return;
    Toolkit::Impl& tk = *impl_->toolkit;
    CreateNativeWindow(tk, *this);
    impl_->loaded = true;
    for (Timer* t : timers_) t->Start(*tk.clock);
    Impl::Load(*this);
}

bool Window::Loaded() const { return impl_->loaded; }

void Window::Show(bool modal, Window* owner) {
    Touch();
    Impl& wi = *impl_;
    const bool owned = modal && owner && owner != this && owner->Loaded();
    wi.owner = owned ? owner : nullptr;
    if (owned) SDL_SetWindowModalFor(wi.sdl, owner->impl_->sdl);
    // A window with a dialog's border is a dialog to the window manager, told before every map
    // (and before its frame is asked for, which depends on the kind).
    if (wi.border == BorderStyle::FixedDialog)
        x11::SetDialogHints(wi.sdl, {owned ? owner->impl_->sdl : nullptr, owned, !design_.showInTaskbar});
    // Centred for the size it has now, which may differ from its design size. The windows with
    // controls go where panels and docks leave room, frame and all; the game window's display
    // is the graphics layer's to keep.
    const bool place = !wi.positioned && design_.drawsControls && !wi.toolkit->headless;
    FrameExtents frame;
    const bool frameKnown = place && x11::FrameExtents(wi.sdl, 300, frame.left, frame.right, frame.top, frame.bottom);
    if (place) {
        // Its controls sit where the design puts them: a manager that shrinks windows to fit a
        // small screen (icewm) would cut off its buttons.
        if (wi.border == BorderStyle::Sizable) {
            int width = 0, height = 0;
            SDL_GetWindowSize(wi.sdl, &width, &height);
            SDL_SetWindowMinimumSize(wi.sdl, width, height);
        }
        MoveIntoUsableArea(*this, frame);
    } else if (!wi.positioned) {
        const int display = std::max(0, SDL_GetWindowDisplayIndex(wi.sdl));
        SDL_SetWindowPosition(wi.sdl, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    wi.positioned = true;
    EnsureControlSurface(*wi.toolkit, *this);
    if (!wi.visible && wi.imgui) FocusFirstControl(*this);
    SDL_ShowWindow(wi.sdl);
    // A manager that did not state its frame in time has done so by the map, as a rule.
    if (place && !frameKnown && x11::FrameExtents(wi.sdl, 0, frame.left, frame.right, frame.top, frame.bottom))
        MoveIntoUsableArea(*this, frame);
    SDL_RaiseWindow(wi.sdl);
    x11::FocusWithoutManager(wi.sdl);
    wi.visible = true;
    wi.toolkit->framesOwed = Toolkit::Impl::kFramesAfterChange;
    wi.toolkit->lastChangeTicks = SDL_GetTicks();
    if (!modal) return;

    Toolkit::Impl& tk = *wi.toolkit;
    tk.modalStack.push_back(this);
    struct Pop {
        Toolkit::Impl& tk;
        Window* w;
        ~Pop() {
            auto it = std::find(tk.modalStack.rbegin(), tk.modalStack.rend(), w);
            if (it != tk.modalStack.rend()) tk.modalStack.erase(std::next(it).base());
        }
    } pop{tk, this};
    auto showing = [this] { return impl_->loaded && impl_->visible; };
    while (showing()) {
        tk.Pump(false);
        if (!showing()) break;
        tk.CallIdle();
        if (!showing()) break;
        tk.Wait();
    }
}

void Window::Hide() {
    Touch();
    const bool wasVisible = impl_->visible;
    SDL_HideWindow(impl_->sdl);
    impl_->visible = false;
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
    SDL_SetWindowResizable(impl_->sdl, style == BorderStyle::Sizable ? SDL_TRUE : SDL_FALSE);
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

// ---- Toolkit ----

Toolkit::Toolkit(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& tk = *impl_;
    // Ctrl+C and termination keep their default effect instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool askedForDriver = requested && requested[0] != '\0';
    const std::string noDisplay = detail::NoDisplayMessage(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"));
    detail::PreferX11WithoutWayland();
    // On a real display (a driver named in SDL_VIDEODRIVER too), find out about the hardware
    // device type in a child process meanwhile: a broken GL driver then ends only the child.
    // Fork the guardian that gives the desktop its mode back should the game die in full screen.
    const bool headless = askedForDriver && (std::strcmp(requested, "dummy") == 0 || std::strcmp(requested, "offscreen") == 0);
    if (!headless) x11::HandleXErrorsBeforeVideo();
    if (!askedForDriver) x11::StartModeGuardian();
    if (!headless) gfx::detail::StartHardwareProbe();
    // SDL's own reason ("x11 not available") tells the player nothing more. Video alone (events
    // come with it): SDL's timer subsystem, which nothing here uses, starts a thread and waits
    // for it to run, 3-6 ms of the start on a busy machine.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) Raise(err::NoDisplay, noDisplay);
    // Without a display SDL quietly falls back to a driver that shows nothing; only a test
    // that asks for such a driver may run that way.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!askedForDriver && gfx::detail::IsHeadlessVideoDriver(driver)) {
        SDL_Quit();
        Raise(err::NoDisplay, noDisplay);
    }
    tk.sdlStarted = true;
    // The windows' font is matched while the windows are made. Started before SDL_Init, the
    // match slowed SDL's start by as much as it saved (about 6 ms); from here the setup window
    // shows 2-3 ms sooner.
    if (!headless) StartFontMatch(WindowDesign{}.fontName);
    tk.headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    if (x11) x11::HandleXErrorsAfterVideo();
    tk.dpi = tk.options.dpi > 0 ? tk.options.dpi : x11 ? x11::DesktopDpi() : x11::kDefaultDpi;
    tk.twipsPerPixel = 1440.0 / tk.dpi;
    tk.clock = tk.options.clock ? tk.options.clock : &tk.steadyClock;
    tk.random = tk.options.random ? tk.options.random : &tk.defaultRandom;
    if (!tk.options.settings) tk.ownSettings = std::make_unique<SettingsStore>();
    tk.settings = tk.options.settings ? tk.options.settings : tk.ownSettings.get();
    tk.appPath = tk.options.programFolder.empty() ? ProgramFolder() : tk.options.programFolder;
    while (tk.appPath.size() > 1 && tk.appPath.back() == '/') tk.appPath.pop_back();
}

Toolkit::~Toolkit() {
    Impl& tk = *impl_;
    for (Window* w : tk.windows) {
        DestroyNativeWindow(*w);
        w->GetImpl().toolkit = nullptr;
    }
    tk.windows.clear();
    if (tk.crosshair) SDL_FreeCursor(tk.crosshair);
    if (tk.sdlStarted) SDL_Quit();
    gfx::detail::EndHardwareProbe();
}

void Toolkit::DoEvents() { impl_->Pump(true); }

void Toolkit::Impl::Pump(bool draw) {
    Impl& tk = *this;
    // A caught SIGTERM, SIGINT or SIGHUP closes the program as the game window's close box does:
    // unwinding releases the textures and the device (the display mode goes back), then the windows.
    if (const int signal = CaughtEndSignal()) throw ProgramEnded{StatusOfSignal(signal)};
    bool changed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Dispatch(tk, e);
        changed = true;
    }
    // Handlers may pump again (a modal window, the game's loop inside the Ok action): each
    // depth walks lists of its own.
    if (tk.pumpScratch.size() <= tk.pumpDepth) tk.pumpScratch.push_back(std::make_unique<Impl::PumpScratch>());
    Impl::PumpScratch& scratch = *tk.pumpScratch[tk.pumpDepth];
    ++tk.pumpDepth;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{tk.pumpDepth};
    auto changes = [this] {
        framesOwed = kFramesAfterChange;
        lastChangeTicks = SDL_GetTicks();
    };
    if (PollTimers(tk, scratch) || changed || onIdle) changes();
    const bool drawNow = draw || framesOwed > 0;
    if (framesOwed > 0) --framesOwed;
    if (DrawWindows(tk, scratch, drawNow)) changes();
}

void Toolkit::Run() {
    for (;;) {
        impl_->Pump(false);
        impl_->CallIdle();
        impl_->Wait();
    }
}

void Toolkit::End(int status) { throw ProgramEnded{status}; }

const std::string& Toolkit::AppPath() const { return impl_->appPath; }


void Toolkit::MsgBox(const std::string& text) {
    Impl& tk = *impl_;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (tk.options.messageSink) tk.options.messageSink(text);
    if (!tk.options.showMessageBoxes || tk.headless) return;
    try {
        ShowMessageBox(*this, "kiv", text);
    } catch (const RuntimeError& e) {
        // No window could be made (the display went away): standard error has the text.
        std::fprintf(stderr, "%s\n", FormatError(e).c_str());
    }
}


RandomSource& Toolkit::Random() { return *impl_->random; }
Clock& Toolkit::GetClock() { return *impl_->clock; }
SettingsStore& Toolkit::Settings() { return *impl_->settings; }

void Toolkit::OnIdle(std::function<void()> handler) { impl_->onIdle = std::move(handler); }

}  // namespace kiv
