// The keyboard in a window of controls: Tab and Shift+Tab move the focus through the controls in
// the window's order, Enter presses the focused button (else the default one), Escape the cancel
// button, Alt+Down opens a focused list. Space, the arrows and the open list's own keys go to
// Dear ImGui's keyboard navigation, which draws the focus mark.
#include <SDL.h>

#include <algorithm>

#include "platform/sdl/toolkit_impl.h"

namespace kiv {
namespace {

bool TakesFocus(const Control* c) {
    return c->Visible() &&
           (dynamic_cast<const Button*>(c) || dynamic_cast<const CheckBox*>(c) || dynamic_cast<const ComboBox*>(c));
}

// The control after (or before) the focused one, round the end; from nowhere the first (or last).
Control* NextFocus(Window& w, bool backwards) {
    std::vector<Control*> order;
    for (Control* c : w.Controls())
        if (TakesFocus(c)) order.push_back(c);
    if (order.empty()) return nullptr;
    const Control* from = w.GetImpl().focus.TabFrom();
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return backwards ? order.back() : order.front();
    const size_t n = order.size(), at = static_cast<size_t>(it - order.begin());
    return order[backwards ? (at + n - 1) % n : (at + 1) % n];
}

bool IsEnter(SDL_Keycode k) { return k == SDLK_RETURN || k == SDLK_KP_ENTER; }

// The X server's own events come through SDL only while some window holds a key since it opened:
// their releases end the holds.
void WatchServerReleases(Toolkit::Impl& tk) {
    bool any = false;
    for (Window* w : tk.windows) any = any || !w->GetImpl().heldAtOpen.empty();
    SDL_EventState(SDL_SYSWMEVENT, any ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

void FocusFirstControl(Window& w) {
    const std::vector<Control*>& controls = w.Controls();
    const auto first = std::find_if(controls.begin(), controls.end(), TakesFocus);
    w.GetImpl().focus.Reset(first == controls.end() ? nullptr : *first);
}

Button* KeyButton(Window& w, bool cancel) {
    for (Control* c : w.Controls()) {
        auto* b = dynamic_cast<Button*>(c);
        if (b && b->Visible() && (cancel ? b->IsCancel() : b->IsDefault())) return b;
    }
    return nullptr;
}

bool KeyWaitsForFrame(Window& w, const SDL_Event& e) {
    Window::Impl& wi = w.GetImpl();
    // ImGui reads a key as held or not once a frame, and acts on the focus the last frame left:
    // a key that comes after another within one frame waits for the next, its release included.
    // A release gets a frame of its own too, or a key pressed twice would look held.
    if (wi.focus.KeyFitsFrame()) return false;
    wi.afterFrame.push_back(e);
    return true;
}

void ControlKeyDown(Window& w, const SDL_Event& e) {
    Window::Impl& wi = w.GetImpl();
    const SDL_Keycode sym = e.key.keysym.sym;
    const uint16_t mod = e.key.keysym.mod;
    if (AnyPopupOpen(w)) {
        // The arrows choose, Escape closes without a change (ImGui's own); Enter takes the
        // highlighted item, which ImGui leaves to Space.
        ForwardToImGui(w, e);
        if (IsEnter(sym)) wi.focus.Activate();
        return;
    }
    if (sym == SDLK_TAB && !(mod & (KMOD_CTRL | KMOD_ALT))) {
        wi.focus.Tab(NextFocus(w, (mod & KMOD_SHIFT) != 0));
        return;
    }
    Control* focused = wi.focus.MarkedControl();
    const bool arrow = sym == SDLK_DOWN || sym == SDLK_UP;
    if (arrow && (mod & KMOD_ALT) && dynamic_cast<ComboBox*>(focused)) {
        wi.focus.Activate();  // opens it, as Space does
        return;
    }
    // A closed list steps its choice, as a pick with the mouse does: its click handler runs. The
    // focus stays on it, marked or not.
    if (auto* list = dynamic_cast<ComboBox*>(wi.focus.Focused()); arrow && !(mod & KMOD_ALT) && list) {
        const int32_t last = list->ListCount() - 1, at = list->ListIndex();
        const int32_t to = std::clamp(sym == SDLK_DOWN ? at + 1 : at - 1, 0, std::max(last, 0));
        if (last >= 0 && to != at) wi.queued.push_back([list, to] { list->SetListIndex(to); });
        return;
    }
    // The focus a window opened with, or a click left, has no mark yet: the first Space works the
    // control all the same.
    if (sym == SDLK_SPACE && wi.focus.Focused() && !wi.focus.Marked()) MarkFocus(w);
    ForwardToImGui(w, e);
    Button* b = nullptr;
    if (IsEnter(sym)) {
        b = dynamic_cast<Button*>(focused);
        if (!b) b = KeyButton(w, false);
    } else if (sym == SDLK_ESCAPE) {
        b = KeyButton(w, true);
    }
    // Pressed like a click: after the frame, never inside it.
    if (b) wi.queued.push_back([b] { b->Press(); });
}

void NoteKeysHeldAtOpen(Window& w) {
    Window::Impl& wi = w.GetImpl();
    wi.heldAtOpen = ActingKeysHeld(wi.sdl);
    WatchServerReleases(*wi.toolkit);
}

bool HeldSinceOpen(Window& w, const SDL_Event& e) {
    Window::Impl& wi = w.GetImpl();
    std::vector<SDL_Keycode>& held = wi.heldAtOpen;
    if (held.empty()) return false;
    bool drop = false;
    if (e.type == SDL_WINDOWEVENT) {
        // Let go of while the focus was elsewhere.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            const std::vector<SDL_Keycode> now = ActingKeysHeld(wi.sdl);
            std::erase_if(held, [&](SDL_Keycode k) { return std::find(now.begin(), now.end(), k) == now.end(); });
        }
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const auto it = std::find(held.begin(), held.end(), e.key.keysym.sym);
        drop = it != held.end();
        if (drop && e.type == SDL_KEYUP) held.erase(it);
    }
    if (held.empty()) WatchServerReleases(*wi.toolkit);
    return drop;
}

void ReleaseHeldKey(Toolkit::Impl& tk, SDL_Keycode key) {
    for (Window* w : tk.windows) std::erase(w->GetImpl().heldAtOpen, key);
    WatchServerReleases(tk);
}

}  // namespace kiv
