// The key table: SDL's keys, modifier and button masks in the program's codes.
#include <SDL.h>
#include <X11/keysym.h>

#include <iterator>

#include "core/controls.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/x11_window.h"
#include "platform/x11/keyboard.h"

namespace kiv {
namespace {

// Translates SDL's keycodes, modifier masks and mouse buttons into the program's own small
// integers, by constant tables and bit tests that keep no state between calls. A second table
// pairs SDL keycodes with X keysyms, so the keys that act in windows can be followed through the X
// server as well as through SDL. Both held and released keys are reported as SDL keycodes, which
// KeyCodeOf can then turn into program codes.
struct NamedKey {
    SDL_Keycode sdl;
    int16_t code;
};

// SDL keys with a code of their own; letters and digits are handled apart.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_BACKSPACE, key::Back},
    {SDLK_TAB, key::Tab},
    {SDLK_RETURN, key::Return},
    {SDLK_KP_ENTER, key::Return},
    {SDLK_ESCAPE, key::Escape},
    {SDLK_SPACE, key::Space},
    {SDLK_PAGEUP, key::PageUp},
    {SDLK_PAGEDOWN, key::PageDown},
    {SDLK_END, key::End},
    {SDLK_HOME, key::Home},
    {SDLK_LEFT, key::Left},
    {SDLK_UP, key::Up},
    {SDLK_RIGHT, key::Right},
    {SDLK_DOWN, key::Down},
    {SDLK_INSERT, key::Insert},
    {SDLK_DELETE, key::Delete},
    {SDLK_LSHIFT, key::Shift},
    {SDLK_RSHIFT, key::Shift},
    {SDLK_LCTRL, key::Control},
    {SDLK_RCTRL, key::Control},
    {SDLK_LALT, key::Menu},
    {SDLK_RALT, key::Menu},
    {SDLK_PAUSE, key::Pause},
    {SDLK_CAPSLOCK, key::Capital},
    {SDLK_KP_0, key::Numpad0},
    {SDLK_KP_1, key::Numpad1},
    {SDLK_KP_2, key::Numpad2},
    {SDLK_KP_3, key::Numpad3},
    {SDLK_KP_4, key::Numpad4},
    {SDLK_KP_5, key::Numpad5},
    {SDLK_KP_6, key::Numpad6},
    {SDLK_KP_7, key::Numpad7},
    {SDLK_KP_8, key::Numpad8},
    {SDLK_KP_9, key::Numpad9},
    {SDLK_KP_MULTIPLY, key::Multiply},
    {SDLK_KP_PLUS, key::Add},
    {SDLK_KP_MINUS, key::Subtract},
    {SDLK_KP_PERIOD, key::Decimal},
    {SDLK_KP_DIVIDE, key::Divide},
    {SDLK_F1, key::F1},
    {SDLK_F2, key::F2},
    {SDLK_F3, key::F3},
    {SDLK_F4, key::F4},
    {SDLK_F5, key::F5},
    {SDLK_F6, key::F6},
    {SDLK_F7, key::F7},
    {SDLK_F8, key::F8},
    {SDLK_F9, key::F9},
    {SDLK_F10, key::F10},
    {SDLK_F11, key::F11},
    {SDLK_F12, key::F12},
};

// The keys that act in the program's windows (buttons, the focus, lists, the game's Escape), with
// their X keysyms.
struct ActingKey {
    SDL_Keycode sdl;
    unsigned long keysym;
};
// Return and keypad Enter stay separate here, although KeyCodeOf gives both key::Return.
constexpr ActingKey kActingKeys[] = {
    {SDLK_RETURN, XK_Return},      {SDLK_KP_ENTER, XK_KP_Enter}, {SDLK_ESCAPE, XK_Escape},
    {SDLK_SPACE, XK_space},        {SDLK_TAB, XK_Tab},           {SDLK_UP, XK_Up},
    {SDLK_DOWN, XK_Down},          {SDLK_LEFT, XK_Left},         {SDLK_RIGHT, XK_Right},
    {SDLK_HOME, XK_Home},          {SDLK_END, XK_End},           {SDLK_PAGEUP, XK_Page_Up},
    {SDLK_PAGEDOWN, XK_Page_Down},
};

}  // namespace

// A key counts as held if either SDL or the X server says it is down; the result follows the
// table's order, each key at most once.
std::vector<SDL_Keycode> ActingKeysHeld(SDL_Window* window) {
    std::vector<unsigned long> keysyms;
    // Pushed in table order, because the loop below reads inServer[i] as the answer for
    // kActingKeys[i].
    for (const ActingKey& k : kActingKeys) keysyms.push_back(k.keysym);
    const std::vector<bool> inServer = x11::KeysymsDown(X11WindowOf(window).display, keysyms);
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    std::vector<SDL_Keycode> held;
    for (size_t i = 0; i < std::size(kActingKeys); ++i) {
        // SDL's state array is indexed by scancode, so the keycode is first mapped back through
        // the current layout; a key the layout lacks rests on the server's answer alone.
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(kActingKeys[i].sdl);
        if ((scancode != SDL_SCANCODE_UNKNOWN && state[scancode]) || inServer[i]) held.push_back(kActingKeys[i].sdl);
    }
    return held;
}

// A keysym of 0 matches nothing, so such an event gives SDLK_UNKNOWN, as does a key outside the
// table.
SDL_Keycode ActingKeyReleased(const SDL_Event& e) {
    const unsigned long keysym = X11KeyReleased(e);
    for (const ActingKey& k : kActingKeys)
        if (keysym != 0 && k.keysym == keysym) return k.sdl;
    return SDLK_UNKNOWN;
}

// Shift is 1, Ctrl 2 and Alt 4, from either side of the keyboard: Shift with Alt gives 5.
int16_t ShiftBits(uint16_t mod) {
    return static_cast<int16_t>(((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) |
                                ((mod & KMOD_ALT) ? 4 : 0));
}

// Right and middle trade places: SDL's mask has middle as 2 and right as 4, while here right is 2
// and middle 4.
int16_t ButtonBits(uint32_t sdlState) {
    return static_cast<int16_t>(((sdlState & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdlState & SDL_BUTTON_RMASK) ? 2 : 0) |
                                ((sdlState & SDL_BUTTON_MMASK) ? 4 : 0));
}

// Takes one button's number, not a mask: SDL's right button, 3, becomes bit 2. The bits agree with
// ButtonBits, and other buttons give 0.
uint32_t ImGuiButtonBit(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1u;
        case SDL_BUTTON_RIGHT:
            return 2u;
        case SDL_BUTTON_MIDDLE:
            return 4u;
        default:
            return 0u;
    }
}

// Letters arrive as lowercase ASCII and leave as uppercase: SDLK_c is 'A' + 2, or 67. Keypad
// digits lie outside the '0' to '9' range and get their own codes from the table. 0 means the key
// has no code.
int16_t KeyCodeOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int16_t>('0' + (k - SDLK_0));
    for (const NamedKey& n : kNamedKeys)
        if (n.sdl == k) return n.code;
    return 0;
}

}  // namespace kiv
