// The keyboard as the X server has it, whatever any client was told: a key a program sent its
// release to a window of its own choosing (xdotool's synthetic events) stays down in the server,
// and the server's autorepeat then presses it in whichever window has the focus.
#pragma once

#include <vector>

typedef struct _XDisplay Display;

namespace kiv::x11 {

// Which of the keys with these keysyms the server holds down now, in their order; all false for
// no display.
std::vector<bool> KeysymsDown(Display* display, const std::vector<unsigned long>& keysyms);

}  // namespace kiv::x11
