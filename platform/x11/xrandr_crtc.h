// Reading and setting one CRTC of an X screen through XRandR: what the mode guardian needs.
#pragma once

#include <optional>

#include "platform/x11/mode_guardian.h"

namespace kiv::x11 {

// The CRTC that shows the root area (x, y, w, h) on any screen of the default display, with
// its current mode and the screen's size; nullopt when there is no display, no RandR or no match.
std::optional<CrtcSnapshot> SnapshotCrtcAt(int32_t x, int32_t y, int32_t w, int32_t h);

// The desktop's own mode of the CRTC that shows that area: what it shows now, unless another copy
// of the game switched it and has not given it back, whose record on the root window then says
// what it showed before any copy switched it. Left there for the copies after (the X server keeps
// it as long as the display lasts); nullopt as SnapshotCrtcAt.
std::optional<CrtcSnapshot> DesktopCrtcAt(int32_t x, int32_t y, int32_t w, int32_t h);
// The CRTC shows the desktop's mode `s` again: its record goes, unless the CRTC shows another
// copy's mode still (that copy gives the recorded one back).
void ForgetDesktopMode(const CrtcSnapshot& s);

// Puts the CRTC and the screen size back as in `s`, unless the CRTC already shows its mode.
// True when it changed something.
bool RestoreCrtc(const CrtcSnapshot& s);

}  // namespace kiv::x11
