// The window toolkit on SDL2, its start and end: the video driver chosen, the X error handlers,
// the mode guardian and the probe started, then SDL; message boxes and the program's end.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/error.h"
#include "core/random.h"
#include "platform/end_signals.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/probe.h"
#include "platform/font.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/video_driver.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "platform/x11/desktop_dpi.h"
#include "platform/x11/mode_guardian.h"
#include "platform/x11/x_errors.h"

namespace kiv {
namespace {

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return ".";
    std::string path = base;
    SDL_free(base);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

// ---- Toolkit ----

Toolkit::Toolkit(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& tk = *impl_;
    // Ctrl+C and termination keep their default effect instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool askedForDriver = requested && requested[0] != '\0';
    const std::string noDisplay = detail::NoDisplayMessage(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"));
    detail::PreferX11WithoutWayland();
    // On a real display (a driver named in SDL_VIDEODRIVER too), find out about the hardware
    // device type in a child process meanwhile: a broken GL driver then ends only the child.
    // Fork the guardian that gives the desktop its mode back should the game die in full screen.
    const bool headless = askedForDriver && (std::strcmp(requested, "dummy") == 0 || std::strcmp(requested, "offscreen") == 0);
    if (!headless) x11::HandleXErrorsBeforeVideo();
    if (!askedForDriver) x11::StartModeGuardian();
    if (!headless) gfx::detail::StartHardwareProbe();
    // SDL's own reason ("x11 not available") tells the player nothing more. Video alone (events
    // come with it): SDL's timer subsystem, which nothing here uses, starts a thread and waits
    // for it to run, 3-6 ms of the start on a busy machine.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) Raise(err::NoDisplay, noDisplay);
    // Without a display SDL quietly falls back to a driver that shows nothing; only a test
    // that asks for such a driver may run that way.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!askedForDriver && gfx::detail::IsHeadlessVideoDriver(driver)) {
        SDL_Quit();
        Raise(err::NoDisplay, noDisplay);
    }
    tk.sdlStarted = true;
    // The windows' font is matched while the windows are made. Started before SDL_Init, the
    // match slowed SDL's start by as much as it saved (about 6 ms); from here the setup window
    // shows 2-3 ms sooner.
    if (!headless) StartFontMatch(WindowDesign{}.fontName);
    tk.headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    if (x11) x11::HandleXErrorsAfterVideo();
    tk.dpi = tk.options.dpi > 0 ? tk.options.dpi : x11 ? x11::DesktopDpi() : x11::kDefaultDpi;
    tk.twipsPerPixel = 1440.0 / tk.dpi;
    tk.clock = tk.options.clock ? tk.options.clock : &tk.steadyClock;
    tk.random = tk.options.random ? tk.options.random : &tk.defaultRandom;
    if (!tk.options.settings) tk.ownSettings = std::make_unique<SettingsStore>();
    tk.settings = tk.options.settings ? tk.options.settings : tk.ownSettings.get();
    tk.appPath = tk.options.programFolder.empty() ? ProgramFolder() : tk.options.programFolder;
    while (tk.appPath.size() > 1 && tk.appPath.back() == '/') tk.appPath.pop_back();
}

Toolkit::~Toolkit() {
    Impl& tk = *impl_;
    for (Window* w : tk.windows) {
        DestroyNativeWindow(*w);
        w->GetImpl().toolkit = nullptr;
    }
    tk.windows.clear();
    if (tk.crosshair) SDL_FreeCursor(tk.crosshair);
    if (tk.sdlStarted) SDL_Quit();
    gfx::detail::EndHardwareProbe();
}

void Toolkit::End(int status) { throw ProgramEnded{status}; }

const std::string& Toolkit::AppPath() const { return impl_->appPath; }


void Toolkit::MsgBox(const std::string& text) {
    Impl& tk = *impl_;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (tk.options.messageSink) tk.options.messageSink(text);
    if (!tk.options.showMessageBoxes || tk.headless) return;
    try {
        ShowMessageBox(*this, "kiv", text);
    } catch (const RuntimeError& e) {
        // No window could be made (the display went away): standard error has the text.
        std::fprintf(stderr, "%s\n", FormatError(e).c_str());
    }
}


RandomSource& Toolkit::Random() { return *impl_->random; }
Clock& Toolkit::GetClock() { return *impl_->clock; }
SettingsStore& Toolkit::Settings() { return *impl_->settings; }

}  // namespace kiv
