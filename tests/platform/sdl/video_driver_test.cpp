// What the player is told when no display opens, and which video driver SDL is asked for.
#include "platform/sdl/video_driver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/env_var.h"

namespace kiv::detail {
namespace {

struct MessageCase {
    const char* display;
    const char* wayland;
    const char* message;
};

TEST(NoDisplayMessage, NamesTheDisplaysThatCouldNotBeOpened) {
    const MessageCase cases[] = {
        {nullptr, nullptr, "No display found: set DISPLAY or run inside a desktop session"},
        {"", "", "No display found: set DISPLAY or run inside a desktop session"},
        {":87", nullptr, "The display \":87\" that DISPLAY names could not be opened"},
        {"otherhost:1.0", "", "The display \"otherhost:1.0\" that DISPLAY names could not be opened"},
        {nullptr, "wayland-9", "The Wayland display \"wayland-9\" that WAYLAND_DISPLAY names could not be opened"},
        {":87", "wayland-9",
         "Neither the display \":87\" that DISPLAY names nor the Wayland display \"wayland-9\" that WAYLAND_DISPLAY "
         "names could be opened"},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(NoDisplayMessage(c.display, c.wayland), c.message)
            << "DISPLAY=" << (c.display ? c.display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)");
}

TEST(UnknownDriverMessage, NamesADriverThatDoesNotExistAndListsThoseThatShowSomething) {
    for (const char* known : {"x11", "X11", "dummy", "nonsense,x11", "wayland"})
        EXPECT_EQ(UnknownDriverMessage(known), "") << known;
    const std::string message = UnknownDriverMessage("nonsense");
    EXPECT_EQ(message.rfind("There is no video driver \"nonsense\" that SDL_VIDEODRIVER names; the drivers are: ", 0),
              0u)
        << message;
    EXPECT_NE(message.find("x11"), std::string::npos) << message;
    EXPECT_EQ(message.find("dummy"), std::string::npos) << message;
    EXPECT_NE(UnknownDriverMessage("nonsense,other").find("\"nonsense,other\""), std::string::npos);
}

using test::EnvVar;

struct DriverCase {
    const char* sdlVideoDriver;
    const char* wayland;
    const char* hint;  // the driver SDL is asked for by hint; nullptr: none
};

TEST(PreferX11WithoutWayland, AsksForX11OnlyWhereNoWaylandAndNoDriverIsNamed) {
    const DriverCase cases[] = {
        {nullptr, nullptr, "x11"},        // an X-only desktop
        {"", "", "x11"},                  // empty counts as unset
        {nullptr, "wayland-0", nullptr},  // a Wayland session: SDL chooses
        {"wayland", nullptr, nullptr},    // a named driver is the caller's
        {"dummy", nullptr, nullptr},
    };
    // Each case after an X-only one: a choice made at one start never stands at the next.
    for (const DriverCase& c : cases) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        {
            EnvVar driver("SDL_VIDEODRIVER", c.sdlVideoDriver), wayland("WAYLAND_DISPLAY", c.wayland);
            PreferX11WithoutWayland();
        }
        // Read with the driver variable gone, so that SDL_GetHint shows the hint itself.
        EnvVar none("SDL_VIDEODRIVER", nullptr);
        const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const std::string label = std::string("SDL_VIDEODRIVER=") + (c.sdlVideoDriver ? c.sdlVideoDriver : "(unset)") +
                                  " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "(unset)");
        if (c.hint)
            EXPECT_STREQ(hint, c.hint) << label;
        else
            EXPECT_EQ(hint, nullptr) << label << ": asked for " << hint;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
}  // namespace kiv::detail
