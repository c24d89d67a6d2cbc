// The server's keyboard, asked directly.
#include "platform/x11/keyboard.h"

#include <X11/Xlib.h>

namespace kiv::x11 {

std::vector<bool> KeysymsDown(Display* display, const std::vector<unsigned long>& keysyms) {
    std::vector<bool> down(keysyms.size(), false);
    if (!display) return down;
    char keys[32] = {};
    // Asked once, before the loop, so that every answer comes from the same moment.
    XQueryKeymap(display, keys);
    for (size_t i = 0; i < keysyms.size(); ++i) {
        const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysyms[i]));
        // One bit per keycode: 38 is bit 6 of byte 4. Code 0 means no key has the keysym, which
        // counts as up.
        down[i] = code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    }
    return down;
}

}  // namespace kiv::x11
