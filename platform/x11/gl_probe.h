// What GL on the X display would draw with, found out on Xlib and GL alone: the hardware probe's
// child asks here first, since a whole video start and a renderer cost it twice the time.
#pragma once

#include <optional>
#include <string>

namespace kiv::x11 {

// Whether the X server offers a graphics card's GL: direct rendering (the DRI2 or DRI3
// extension) or a vendor's own GL (NV-GLX). Without either, Mesa can only draw with the
// processor. nullopt: no display, or one of several X screens, which this cannot tell apart.
std::optional<bool> ServerOffersHardwareGl();

// GL_RENDERER of a GL context made on the display's screen (libGL loaded for the asking), or
// nullopt when no context could be made. An X error on the way ends the process.
std::optional<std::string> GlRendererName();

}  // namespace kiv::x11
