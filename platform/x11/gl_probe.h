// What GL on the X display would draw with, found out on Xlib and GL alone: the hardware probe's
// child asks here where the server offers a graphics card's GL (AskServer), since a whole video
// start and a renderer cost it twice the time.
#pragma once

#include <optional>
#include <string>

namespace kiv::x11 {

// GL_RENDERER of a GL context made on the display's screen (libGL loaded for the asking), or
// nullopt when no context could be made. An X error on the way ends the process.
std::optional<std::string> GlRendererName();

}  // namespace kiv::x11
