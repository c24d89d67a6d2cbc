// Which video driver SDL starts, and what the player is told when no display opens.
#include "platform/sdl/video_driver.h"

#include <SDL.h>

#include <sstream>

#include "platform/sdl/probe.h"

namespace kiv::detail {
namespace {

bool Named(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

void PreferX11WithoutWayland() {
    if (Named(SDL_getenv("SDL_VIDEODRIVER")) || Named(SDL_getenv("WAYLAND_DISPLAY"))) {
        // Chosen afresh at every start: an earlier start's choice would stand above the variable.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return;
    }
    // Above an empty SDL_VIDEODRIVER, which SDL would otherwise let stand for "any driver".
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

std::string NoDisplayMessage(const char* display, const char* waylandDisplay) {
    const bool x = Named(display), wayland = Named(waylandDisplay);
    if (x && wayland)
        return "Neither the display \"" + std::string(display) + "\" that DISPLAY names nor the Wayland display \"" +
               waylandDisplay + "\" that WAYLAND_DISPLAY names could be opened";
    if (x) return "The display \"" + std::string(display) + "\" that DISPLAY names could not be opened";
    if (wayland)
        return "The Wayland display \"" + std::string(waylandDisplay) +
               "\" that WAYLAND_DISPLAY names could not be opened";
    return "No display found: set DISPLAY or run inside a desktop session";
}

std::string UnknownDriverMessage(const char* requested) {
    std::string there;
    std::istringstream names(requested ? requested : "");
    for (std::string name; std::getline(names, name, ',');)
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            if (SDL_strcasecmp(name.c_str(), SDL_GetVideoDriver(i)) == 0) return {};
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        // Those that show nothing are not for players.
        if (gfx::detail::IsHeadlessVideoDriver(SDL_GetVideoDriver(i))) continue;
        there.append(there.empty() ? "" : ", ").append(SDL_GetVideoDriver(i));
    }
    return "There is no video driver \"" + std::string(requested ? requested : "") +
           "\" that SDL_VIDEODRIVER names; the drivers are: " + there;
}

std::string ShowsNothingMessage(const char* driver) {
    return "The video driver \"" + std::string(driver) +
           "\" that SDL_VIDEODRIVER names shows nothing: unset SDL_VIDEODRIVER to play on the desktop";
}

}  // namespace kiv::detail
