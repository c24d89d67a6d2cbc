// The desktop's scale as X programs are told it: the Xft.dpi resource of the X server.
#pragma once

#include <string_view>

namespace kiv::x11 {

constexpr double kDefaultDpi = 96.0;

// The Xft.dpi value in a resource database text ("Xft.dpi:\t192\n..."); kDefaultDpi where it
// is missing, not a number, or outside what a desktop can mean (48 to 480).
double XftDpi(std::string_view resources);

// Reads the X server's resources (the RESOURCE_MANAGER property) on a connection of its own to
// the display named by DISPLAY; kDefaultDpi where none is set or there is no server.
double DesktopDpi();

}  // namespace kiv::x11
