// The keyboard as the X server has it, whatever any client was told: a key a program sent its
// release to a window of its own choosing (xdotool's synthetic events) stays down in the server,
// and the server's autorepeat then presses it in whichever window has the focus.
#pragma once

typedef struct _XDisplay Display;

namespace kiv::x11 {

// Whether the server holds the key with this keysym down now. False for no display.
bool KeysymDown(Display* display, unsigned long keysym);

}  // namespace kiv::x11
