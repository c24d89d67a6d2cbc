// The program's start and end around SDL, in their one order.
#include "platform/sdl/start_up.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "platform/font.h"
#include "platform/process.h"
#include "platform/sdl/probe.h"
#include "platform/sdl/video_driver.h"
#include "platform/toolkit.h"
#include "platform/x11/desktop_dpi.h"
#include "platform/x11/mode_guardian.h"
#include "platform/x11/x_errors.h"

namespace kiv {
namespace {

// Variables set for SDL's start alone, put back as they were once it is over, so that nothing
// started later inherits them.
class StartEnvironment {
public:
    StartEnvironment() = default;
    StartEnvironment(const StartEnvironment&) = delete;
    StartEnvironment& operator=(const StartEnvironment&) = delete;
    ~StartEnvironment() {
        for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void Set(const char* name, const std::string& value) {
        const char* was = std::getenv(name);
        before_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

}  // namespace

StartUp::StartUp() {
    // Ctrl+C and termination keep their default effect instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool askedForDriver = requested && requested[0] != '\0';
    const std::string noDisplay = detail::NoDisplayMessage(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"));
    detail::PreferX11WithoutWayland();
    const bool askedHeadless = askedForDriver && gfx::detail::IsHeadlessVideoDriver(requested);
    if (!askedHeadless) x11::HandleXErrorsBeforeVideo();
    // On a real display with no driver named, the guardian that gives the desktop its mode back
    // should the game die in full screen. Both forks need a process with one thread, so both
    // come before SDL starts any.
    if (!askedForDriver) x11::StartModeGuardian();
    // The X server's dpi and GL extensions, asked before the probe is forked: where it has no
    // graphics card's GL, the probe needs no child.
    const x11::ServerFacts server =
        !askedHeadless && gfx::detail::WouldUseX11() ? x11::AskServer() : x11::ServerFacts{};
    // On a real display (a driver named in SDL_VIDEODRIVER too), the hardware device type is
    // found out in a child process meanwhile: a broken GL driver then ends only the child.
    if (!askedHeadless) gfx::detail::StartHardwareProbe(server.hardwareGl);
    int sdlFailed = 0;
    {
        StartEnvironment forSdl;
        // The windows take no typed text (lists, a check box, buttons): the compose table that an
        // input method loads for it, thousands of lines parsed at every start, would serve nothing.
        // An empty one stands in (docs/performance.md has what each of these costs).
        forSdl.Set("XCOMPOSEFILE", "/dev/null");
        // Where no session bus is named, libdbus forks and execs dbus-launch to read the one an
        // earlier dbus-launch left on the display, and where there is none, to start one. The first
        // is read here already; a bus started now would hold nothing SDL asks for (a screen saver to
        // hold off, an input method for typed text: each would have started the display's bus
        // before), so SDL goes without, silently, as it does wherever D-Bus is missing. An address of
        // no known kind is what makes libdbus give up.
        if (server.displayBus)
            forSdl.Set("DBUS_SESSION_BUS_ADDRESS", server.displayBus->empty() ? "disabled:" : *server.displayBus);
        // SDL's own reason ("x11 not available") tells the player nothing more. Video alone (events
        // come with it): SDL's timer subsystem, which nothing here uses, starts a thread and waits
        // for it to run, which the player waits for too (docs/performance.md).
        sdlFailed = SDL_Init(SDL_INIT_VIDEO);
    }
    if (sdlFailed != 0) {
        // The real cause where it is not the display: a driver that does not exist, or too few file
        // descriptors left for SDL's two connections to the X server (looked at while the probe
        // still holds its own; SDL closed the first when the second failed).
        const std::string unknown = askedForDriver ? detail::UnknownDriverMessage(requested) : "";
        const std::string noFiles = OutOfDescriptorsReason(2, "the display could not be opened");
        gfx::detail::EndHardwareProbe();
        if (!unknown.empty()) Raise(err::NoDisplay, unknown);
        if (!noFiles.empty()) Raise(err::TooManyFiles, noFiles);
        Raise(err::NoDisplay, noDisplay);
    }
    // Without a display SDL quietly falls back to a driver that shows nothing; only a test
    // that asks for such a driver may run that way.
    const char* driver = SDL_GetCurrentVideoDriver();
    headless_ = gfx::detail::IsHeadlessVideoDriver(driver);
    if (!askedForDriver && headless_) {
        SDL_Quit();
        gfx::detail::EndHardwareProbe();
        Raise(err::NoDisplay, noDisplay);
    }
    // The windows' font is matched while the windows are made, not before SDL_Init: there it
    // slows SDL's own start by as much as it saves (docs/performance.md).
    if (!askedHeadless) StartFontMatch(WindowDesign{}.fontName);
    const bool onX11 = driver && std::strcmp(driver, "x11") == 0;
    if (onX11) {
        x11::HandleXErrorsAfterVideo();
        dpi_ = server.dpi;
    } else {
        dpi_ = x11::kDefaultDpi;
    }
}

void StartUp::RequireDisplay() const {
    if (headless_) Raise(err::NoDisplay, detail::ShowsNothingMessage(SDL_GetCurrentVideoDriver()));
}

StartUp::~StartUp() {
    SDL_Quit();
    gfx::detail::EndHardwareProbe();
}

}  // namespace kiv
