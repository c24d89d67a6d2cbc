// The event pump: SDL's events routed by window, one handler for each kind, the timers, the
// frames of the windows with controls, and the wait between passes.
#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

#include "core/error.h"
#include "platform/end_signals.h"
#include "platform/sdl/playfield.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/toolkit.h"

namespace kiv {
namespace {

Window* WindowOfId(uint32_t id) {
    SDL_Window* s = SDL_GetWindowFromID(id);
    return s ? static_cast<Window*>(SDL_GetWindowData(s, kWindowDataKey)) : nullptr;
}

void SetCursorFor(Toolkit::Impl& tk, const Window& w) {
    if (w.Design().crosshairCursor) {
        if (!tk.crosshair) tk.crosshair = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
        if (tk.crosshair) SDL_SetCursor(tk.crosshair);
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

// The target of an event in the pump: the window, its inner state and whether its controls
// take the event through Dear ImGui.
struct Target {
    Window& w;
    Window::Impl& wi;
    bool controls;
};

void OnWindowEvent(Toolkit::Impl& tk, const Target& t, const SDL_WindowEvent& e, const SDL_Event& whole) {
    Window& w = t.w;
    Window::Impl& wi = t.wi;
    if (e.event == SDL_WINDOWEVENT_CLOSE) {
        if (w.Design().controlBox) {
            w.Unload();
        } else if (Button* b = KeyButton(w, true)) {
            // A window designed without a close box that the window manager offers one
            // for anyway (openbox always does): closing it is its cancel button.
            wi.queued.push_back([b] { b->Press(); });
        }
        return;
    }
    // Window managers that offer these anyway (openbox ignores the Motif hints for
    // them): a window designed without the button is put back at once.
    if (e.event == SDL_WINDOWEVENT_MINIMIZED && !w.Design().minButton) {
        UndoMinimise(w);
        return;
    }
    if (e.event == SDL_WINDOWEVENT_MAXIMIZED && !w.Design().maxButton) {
        SDL_RestoreWindow(wi.sdl);
        return;
    }
    HeldSinceOpen(w, whole);
    // Keys let go of elsewhere must not stay down here.
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseImGuiKeys(w);
    if (e.event == SDL_WINDOWEVENT_MOVED) AskBackIfMoved(w);
    if (e.event == SDL_WINDOWEVENT_ENTER) SetCursorFor(tk, w);
    if (e.event == SDL_WINDOWEVENT_LEAVE) wi.mouseX = wi.mouseY = -FLT_MAX;
    if (t.controls) ForwardToImGui(w, whole);
}

void OnKeyDown(const Target& t, const SDL_Event& e) {
    if (HeldSinceOpen(t.w, e)) return;
    if (t.controls) {
        if (KeyWaitsForFrame(t.w, e)) return;
        ControlKeyDown(t.w, e);
    }
    const int16_t code = KeyCodeOf(e.key.keysym.sym);
    if (code != 0) Window::Impl::KeyDown(t.w, code, ShiftBits(e.key.keysym.mod));
}

void OnKeyUp(const Target& t, const SDL_Event& e) {
    if (HeldSinceOpen(t.w, e)) return;
    if (t.controls && !KeyWaitsForFrame(t.w, e)) ForwardToImGui(t.w, e);
}

void OnMouseMotion(Toolkit::Impl& tk, const Target& t, const SDL_Event& e) {
    Window::Impl& wi = t.wi;
    if (wi.mouseX == -FLT_MAX) SetCursorFor(tk, t.w);
    wi.mouseX = static_cast<float>(e.motion.x);
    wi.mouseY = static_cast<float>(e.motion.y);
    if (t.controls) ForwardToImGui(t.w, e);
    // A window a device draws is played as it is seen: the pointer in the playfield's
    // pixels, however the player sized the window.
    float x = 0, y = 0;
    gfx::detail::ClientToPlayfield(wi.sdl, e.motion.x, e.motion.y, x, y);
    Window::Impl::MouseMove(t.w, ButtonBits(e.motion.state), ShiftBits(SDL_GetModState()), x, y);
}

void OnMouseButtonDown(Toolkit::Impl& tk, const Target& t, const SDL_Event& e) {
    Window::Impl& wi = t.wi;
    wi.mouseX = static_cast<float>(e.button.x);
    wi.mouseY = static_cast<float>(e.button.y);
    wi.pressX = wi.mouseX;
    wi.pressY = wi.mouseY;
    wi.buttonsHeld |= ImGuiButtonBit(e.button.button);
    wi.buttonsPressed |= ImGuiButtonBit(e.button.button);
    tk.pressWindowId = e.button.windowID;
    if (t.controls) ForwardToImGui(t.w, e);
}

void OnMouseButtonUp(Toolkit::Impl& tk, const Target& t, const SDL_Event& e) {
    Window::Impl& wi = t.wi;
    wi.mouseX = static_cast<float>(e.button.x);
    wi.mouseY = static_cast<float>(e.button.y);
    wi.releaseX = wi.mouseX;
    wi.releaseY = wi.mouseY;
    wi.buttonsHeld &= ~ImGuiButtonBit(e.button.button);
    if (t.controls) ForwardToImGui(t.w, e);
    if (tk.pressWindowId == e.button.windowID) {
        tk.pressWindowId = 0;
        Window::Impl::Click(t.w);
    }
}

// The window an event is for; 0 for events no window takes.
uint32_t WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return e.key.windowID;
        case SDL_TEXTINPUT:
            return e.text.windowID;
        case SDL_MOUSEMOTION:
            return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.windowID;
        case SDL_MOUSEWHEEL:
            return e.wheel.windowID;
        default:
            return 0;  // SDL_QUIT included: windows close one by one through their close boxes
    }
}

void Dispatch(Toolkit::Impl& tk, const SDL_Event& e) {
    if (const SDL_Keycode released = ActingKeyReleased(e); released != SDLK_UNKNOWN) ReleaseHeldKey(tk, released);
    const uint32_t id = WindowIdOf(e);
    if (id == 0) return;
    Window* w = WindowOfId(id);
    if (!w) return;
    Window::Impl& wi = w->GetImpl();
    const Target t{*w, wi, w->Design().drawsControls && wi.imgui};
    // While a modal window is up, the others take no input (their timers still tick). A hidden
    // window takes none either: what reaches it was in flight when it hid (the setup window's
    // second Return, or a close, while the game plays).
    const Window* modal = tk.ActiveModal();
    const bool input = e.type != SDL_WINDOWEVENT || e.window.event == SDL_WINDOWEVENT_CLOSE;
    if (input && ((modal && modal != w) || !wi.visible)) return;

    switch (e.type) {
        case SDL_WINDOWEVENT:
            OnWindowEvent(tk, t, e.window, e);
            return;
        case SDL_KEYDOWN:
            OnKeyDown(t, e);
            return;
        case SDL_KEYUP:
            OnKeyUp(t, e);
            return;
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
            if (t.controls) ForwardToImGui(*w, e);
            return;
        case SDL_MOUSEMOTION:
            OnMouseMotion(tk, t, e);
            return;
        case SDL_MOUSEBUTTONDOWN:
            OnMouseButtonDown(tk, t, e);
            return;
        case SDL_MOUSEBUTTONUP:
            OnMouseButtonUp(tk, t, e);
            return;
        default:
            return;
    }
}

// Whether any timer fired. Handlers may open and close windows: the pump walks copies of the lists.
bool PollTimers(Toolkit::Impl& tk) {
    bool fired = false;
    const std::vector<Window*> windows = tk.windows;
    for (Window* w : windows) {
        if (!tk.IsRegistered(w)) continue;
        const std::vector<Timer*> timers = w->Timers();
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
bool DrawWindows(Toolkit::Impl& tk, bool draw) {
    bool pending = false;
    std::vector<std::pair<Window*, Action>> actions;
    const std::vector<Window*> windows = tk.windows;
    for (Window* w : windows) {
        if (!tk.IsRegistered(w)) continue;
        Window::Impl& wi = w->GetImpl();
        if (!wi.loaded) continue;
        if (!draw) {
            pending = pending || !wi.queued.empty() || !wi.afterFrame.empty();
            continue;
        }
        std::vector<Action> own;
        if (wi.visible && wi.imgui) DrawControlWindow(*w, own);
        for (Action& a : wi.queued) own.push_back(std::move(a));
        for (Action& a : own) actions.emplace_back(w, std::move(a));
        wi.queued.clear();
        wi.focus.KeysFrameOver();
        for (SDL_Event& e : wi.afterFrame) SDL_PushEvent(&e);
        wi.afterFrame.clear();
    }
    // Every frame is presented and no ImGui context is current: handlers may open windows,
    // run modal loops or end the program. What the player did in a window that an earlier
    // handler has hidden or unloaded is dropped, as its key or click would have been had it
    // come a moment later: a second Return at the setup window must not start a second game
    // inside the first.
    pending = pending || !actions.empty();
    for (auto& [w, a] : actions)
        if (tk.IsRegistered(w) && w->Visible()) a();
    return pending;
}

}  // namespace

// ---- Toolkit::Impl ----

bool Toolkit::Impl::IsRegistered(const Window* w) const {
    return std::find(windows.begin(), windows.end(), w) != windows.end();
}

Window* Toolkit::Impl::ActiveModal() const {
    for (auto it = modalStack.rbegin(); it != modalStack.rend(); ++it)
        if ((*it)->GetImpl().loaded && (*it)->GetImpl().visible) return *it;
    return nullptr;
}

void Toolkit::Impl::Wait() {
    // A window loaded hidden gets its native window here, once the windows shown have drawn.
    for (Window* w : windows)
        if (w->GetImpl().loaded && !w->GetImpl().sdl) w->Touch();
    // While frames are owed or in the second after a change, about 60 times a second. Otherwise
    // until an event (a caught end signal is one, signalWake). Earlier for a timer that falls due.
    const bool busy = framesOwed > 0 || SDL_GetTicks() - lastChangeTicks < 1000;
    int64_t micros = busy ? 16000 : -1;
    for (Window* w : windows) {
        if (!w->GetImpl().loaded) continue;
        for (Timer* t : w->Timers()) {
            const int64_t due = t->MicrosUntilDue();
            if (due >= 0 && (micros < 0 || due < micros)) micros = due;
        }
    }
    if (micros < 0)
        SDL_WaitEvent(nullptr);
    else if (micros > 0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>((micros + 999) / 1000));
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
    auto changes = [this] {
        framesOwed = kFramesAfterChange;
        lastChangeTicks = SDL_GetTicks();
    };
    if (PollTimers(tk) || changed) changes();
    const bool drawNow = draw || framesOwed > 0;
    if (framesOwed > 0) --framesOwed;
    if (DrawWindows(tk, drawNow)) changes();
}

void Toolkit::Run() {
    for (;;) {
        impl_->Pump(false);
        impl_->Wait();
    }
}

}  // namespace kiv
