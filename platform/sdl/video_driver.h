// Which video driver SDL starts, and what the player is told when no display opens.
#pragma once

#include <string>

namespace kiv::detail {

// Where the session offers no Wayland (WAYLAND_DISPLAY unset or empty) and no driver is named in
// SDL_VIDEODRIVER, SDL is asked for X11 alone: it would otherwise try Wayland first and print
// its complaints about XDG_RUNTIME_DIR on an X-only desktop. A named driver stays the caller's.
void PreferX11WithoutWayland();

// The reason for err::NoDisplay, naming the displays DISPLAY and WAYLAND_DISPLAY name (either may
// be null or empty): none named, or which could not be opened.
std::string NoDisplayMessage(const char* display, const char* waylandDisplay);

// The reason for err::NoDisplay when SDL_VIDEODRIVER (`requested`, one name or a comma-separated
// list) names no video driver this SDL has: that name, and the drivers there are. Empty when one
// of the names is a driver.
std::string UnknownDriverMessage(const char* requested);

// What the player is told when SDL_VIDEODRIVER names a driver that shows nothing (dummy, offscreen).
std::string ShowsNothingMessage(const char* driver);

}  // namespace kiv::detail
