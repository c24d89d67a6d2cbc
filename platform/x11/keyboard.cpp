// The server's keyboard, asked directly.
#include "platform/x11/keyboard.h"

#include <X11/Xlib.h>

namespace kiv::x11 {

bool KeysymDown(Display* display, unsigned long keysym) {
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    if (code == 0) return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace kiv::x11
