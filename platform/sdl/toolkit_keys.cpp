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
    const Window::Impl& wi = w.GetImpl();
    std::vector<Control*> order;
    for (Control* c : w.Controls())
        if (TakesFocus(c)) order.push_back(c);
    if (order.empty()) return nullptr;
    const Control* from = wi.focusRequest ? wi.focusRequest : wi.focused;
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return backwards ? order.back() : order.front();
    const size_t n = order.size(), at = static_cast<size_t>(it - order.begin());
    return order[backwards ? (at + n - 1) % n : (at + 1) % n];
}

bool IsEnter(SDL_Keycode k) { return k == SDLK_RETURN || k == SDLK_KP_ENTER; }

}  // namespace

void FocusFirstControl(Window& w) {
    Window::Impl& wi = w.GetImpl();
    wi.focused = wi.focusRequest = nullptr;
    wi.focusMarked = false;
    for (Control* c : w.Controls())
        if (!wi.focusRequest && TakesFocus(c)) wi.focusRequest = c;
    wi.requestMarked = false;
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
    if (wi.keyInFrame) {
        wi.afterFrame.push_back(e);
        return true;
    }
    wi.keyInFrame = true;
    return false;
}

void ControlKeyDown(Window& w, const SDL_Event& e) {
    Window::Impl& wi = w.GetImpl();
    const SDL_Keycode sym = e.key.keysym.sym;
    const uint16_t mod = e.key.keysym.mod;
    if (AnyPopupOpen(w)) {
        // The arrows choose, Escape closes without a change (ImGui's own); Enter takes the
        // highlighted item, which ImGui leaves to Space.
        ForwardToImGui(w, e);
        if (IsEnter(sym)) wi.navActivate = true;
        return;
    }
    if (sym == SDLK_TAB && !(mod & (KMOD_CTRL | KMOD_ALT))) {
        wi.focusRequest = NextFocus(w, (mod & KMOD_SHIFT) != 0);
        wi.requestMarked = true;
        return;
    }
    Control* focused = wi.focusMarked ? wi.focused : nullptr;
    if ((sym == SDLK_DOWN || sym == SDLK_UP) && (mod & KMOD_ALT) && dynamic_cast<ComboBox*>(focused)) {
        wi.navActivate = true;  // opens it, as Space does
        return;
    }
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

}  // namespace kiv
