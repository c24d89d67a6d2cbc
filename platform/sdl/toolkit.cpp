// The window toolkit on SDL2, made on what start-up found: its settings, clock and random source,
// message boxes and the program's end.
#include <SDL.h>

#include <cstdio>

#include "core/clock.h"
#include "core/error.h"
#include "core/random.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/start_up.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/settings.h"
#include "platform/toolkit.h"

namespace kiv {
namespace {

// The folder the program runs from, without its trailing slash: "/opt/game/" becomes "/opt/game",
// while "/" alone stays. Where SDL cannot tell, the current directory stands in.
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

Toolkit::Toolkit(const StartUp& started, Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& tk = *impl_;
    tk.headless = started.Headless();
    tk.dpi = tk.options.dpi > 0 ? tk.options.dpi : started.DesktopDpi();
    // A twip is 1/1440 inch: at 96 dpi a pixel is 15 twips, at 144 dpi 10.
    tk.twipsPerPixel = 1440.0 / tk.dpi;
    tk.clock = tk.options.clock ? tk.options.clock : &tk.steadyClock;
    tk.random = tk.options.random ? tk.options.random : &tk.defaultRandom;
    // A store is made only when the caller gave none. A clock, random source or settings store
    // from the options is only pointed to, so it must outlive the toolkit.
    if (!tk.options.settings) tk.ownSettings = std::make_unique<SettingsStore>();
    tk.settings = tk.options.settings ? tk.options.settings : tk.ownSettings.get();
    tk.appPath = tk.options.programFolder.empty() ? ProgramFolder() : tk.options.programFolder;
    while (tk.appPath.size() > 1 && tk.appPath.back() == '/') tk.appPath.pop_back();
}

Toolkit::~Toolkit() {
    Impl& tk = *impl_;
    // The Window objects are not owned here and may outlive the toolkit: each loses its native
    // window first, then its pointer back.
    for (Window* w : tk.windows) {
        DestroyNativeWindow(*w);
        w->GetImpl().toolkit = nullptr;
    }
    tk.windows.clear();
    if (tk.crosshair) SDL_FreeCursor(tk.crosshair);
}

// Never returns: the exception unwinds the stack, so destructors run on the way to whoever catches
// it.
void Toolkit::End(int status) { throw ProgramEnded{status}; }

const std::string& Toolkit::AppPath() const { return impl_->appPath; }

// The text reaches standard error and the sink first, so it is kept even when no box is shown.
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
