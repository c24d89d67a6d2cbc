// Where a toolkit window goes when it is first shown: centred in the part of the screen that
// panels and docks leave free, counting the window manager's frame around it.
#pragma once

#include <cstdint>

namespace kiv {

struct ScreenRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The window manager's frame: its widths beside the client area (all zero without a manager).
struct FrameExtents {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct ScreenPoint {
    int32_t x = 0, y = 0;
};

// The screen position of the client area's top-left corner for a client of clientWidth x
// clientHeight pixels in `frame`, inside `usable`. Along each axis the framed window is centred
// where it fits; where it does not, its title bar and left edge stay on screen unless that would
// push `keep` (a part of the client area, the window's buttons; empty for none) off it, and then
// `keep` is brought on screen, from its start where it is itself too large.
ScreenPoint PlaceWindow(const ScreenRect& usable, int32_t clientWidth, int32_t clientHeight, const FrameExtents& frame,
                        const ScreenRect& keep);

struct ClientSize {
    int32_t width = 0, height = 0;
};

// The client size a window of clientWidth x clientHeight opens at in `frame` inside `usable`:
// its own where the framed window fits; else the largest of the same aspect ratio (rounded down,
// at least 1 x 1) whose framed window fits.
ClientSize FitWindow(const ScreenRect& usable, int32_t clientWidth, int32_t clientHeight, const FrameExtents& frame);

}  // namespace kiv
