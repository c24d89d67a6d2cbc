// Synthetic input for tests and replays: SDL events queued as if the player made them, so they
// travel through the toolkit's real event pump.
#include "tests/support/toolkit_input.h"

#include <SDL.h>

#include <string>

#include "core/clock.h"
#include "core/error.h"
#include "platform/sdl/toolkit_impl.h"

namespace kiv::test {
namespace {

// The key a code stands for: the first key, by scancode, that the toolkit reads as that code
// (Return before the keypad's Enter, the left Shift before the right).
SDL_Keycode SdlKeyOf(int16_t code) {
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        if (k != SDLK_UNKNOWN && KeyCodeOf(k) == code) return k;
    }
    Raise(err::InvalidPropertyValue, "Invalid property value: no key has the code " + std::to_string(code));
}

void PushInput(SDL_Event e) {
    if (SDL_PushEvent(&e) < 0) Raise(err::InvalidPropertyValue, std::string("Cannot queue input: ") + SDL_GetError());
}

}  // namespace

void InjectKeyDown(Toolkit&, Window& w, int16_t keyCode, int16_t shift) {
    w.Touch();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(w.GetImpl().sdl);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SdlKeyOf(keyCode);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = static_cast<uint16_t>(((shift & 1) ? KMOD_LSHIFT : 0) | ((shift & 2) ? KMOD_LCTRL : 0) |
                                             ((shift & 4) ? KMOD_LALT : 0));
    e.key.timestamp = SDL_GetTicks();
    PushInput(e);
    // Released at once, as a quick hand or xdotool does: the pump must still let a window of
    // controls see the key down for a frame.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    PushInput(e);
}

void InjectMouseMove(Toolkit&, Window& w, int32_t x, int32_t y) {
    w.Touch();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w.GetImpl().sdl);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.timestamp = SDL_GetTicks();
    PushInput(e);
}

void InjectClick(Toolkit&, Window& w, int32_t x, int32_t y) {
    w.Touch();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(w.GetImpl().sdl);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    e.button.timestamp = SDL_GetTicks();
    PushInput(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    PushInput(e);
}

void InjectClose(Toolkit&, Window& w) {
    w.Touch();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w.GetImpl().sdl);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.timestamp = SDL_GetTicks();
    PushInput(e);
}

void InjectControlClick(Toolkit& tk, Window& w, const Control& c) {
    // A click at the control's centre, through the same path as the player's mouse.
    const TwipsRect& r = c.Rect();
    const double twipsPerPixel = tk.GetImpl().twipsPerPixel;
    const double x = (r.left + r.width / 2.0) / twipsPerPixel, y = (r.top + r.height / 2.0) / twipsPerPixel;
    InjectClick(tk, w, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

void InjectComboPick(Toolkit&, Window& w, ComboBox& c, int32_t index) {
    w.Touch();
    if (index < 0 || index >= c.ListCount()) Raise(err::InvalidPropertyValue, "Invalid property value");
    // The action a pick in the open list records, run after the window's next frame.
    ComboBox* box = &c;
    w.GetImpl().queued.push_back([box, index] { box->SetListIndex(index); });
}

class ActEachPass::Driver : public Window {
public:
    Driver(Toolkit& tk, std::function<void()> act) : Window(tk, Design()) {
        tick_.OnTimer = std::move(act);
        AddTimer(tick_);
        Touch();
        // Loading started it on the toolkit's clock.
        tick_.Start(realClock_);
    }

private:
    static WindowDesign Design() {
        WindowDesign d;
        d.caption = "ActEachPass";
        d.drawsControls = false;
        d.showInTaskbar = false;
        return d;
    }
    SteadyClock realClock_;
    Timer tick_{"Tick", 1};
};

ActEachPass::ActEachPass(Toolkit& tk, std::function<void()> act)
    : driver_(std::make_unique<Driver>(tk, std::move(act))) {}

ActEachPass::~ActEachPass() = default;

bool HasBorder(Window& w) {
    w.Touch();
    // SDL's dummy driver keeps no border flag: the toolkit's own record is what it asked for.
    return w.GetImpl().border != BorderStyle::None;
}

}  // namespace kiv::test
