// Whether the hardware device type exists on each display, found out by a child process started
// before SDL in the program: making an accelerated renderer loads and starts the GL driver, and a
// game on the reference device would otherwise carry that driver's memory for the whole run. A
// broken driver (an X error, a crash) then takes down only the child, and the answer is "none".
// An X server without a graphics card's GL answers "none" itself, and then no child is needed.
// The child runs while the program starts, so the answer is usually ready when it is needed.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;

namespace kiv::gfx::detail {

// Forks the probe, given what the X server said of its GL (x11::AskServer): where it offers no
// graphics card's GL and SDL will use X11, the answer "none" is known without a child (unless
// KIV_SOFTWARE_HAL=1 asks for GL's own name); where it offers one, the child asks GL alone;
// nullopt (no X server asked) leaves the child to start SDL's video. Does nothing unless SDL's
// video is not started yet and the process has a single thread (fork would be unsafe otherwise);
// the callers then probe in-process.
void StartHardwareProbe(std::optional<bool> serverHardwareGl = std::nullopt);

// Whether SDL will start its X11 driver: none or that one is asked for, and there is a display.
bool WouldUseX11();

// The child's answer for the display, when it probed with that video driver; waits for the
// child if it has not answered yet. A child that ended before it answered for the display
// (it crashed or its driver ended it) answers false. nullopt: no child, or one that probed with
// another driver or saw fewer displays; probe in-process.
std::optional<bool> ProbedHardware(const std::string& videoDriver, int display);

// What the child said: its video driver's name on the first line, then a 0 or 1 per display as
// each is probed, then a line end once every display is done. A "*" after an answer makes it
// the answer for every display (the X server's one screen, whatever its monitors).
struct ProbeAnswer {
    bool gotDriver = false;  // the first line arrived
    bool complete = false;   // and the last
    bool forEvery = false;   // the last answer holds for every display
    std::string driver;
    std::vector<bool> hardware;
    // The answer ProbedHardware gives for that driver and display.
    std::optional<bool> For(const std::string& videoDriver, int display) const;
};
ProbeAnswer ParseProbeAnswer(const std::string& text);

// Collects the child if nobody asked (the program ends before any enumeration).
void EndHardwareProbe();

// The probe through SDL, run by the child where it cannot ask X itself and by the in-process
// fallback: whether an accelerated renderer that counts as hardware can be made on a small
// hidden window on the display (needs SDL's video started).
bool AcceleratedRendererOn(int display);

// GL drivers that draw with the processor: Mesa's llvmpipe, softpipe and swrast ("Software
// Rasterizer"). An empty name (the driver would not say) counts as one too.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

// Whether a GL driver of that name offers the hardware device type: a graphics card's does; a
// software rasteriser's only when KIV_SOFTWARE_HAL=1 asks for it (tests and benchmarks on
// machines without a card).
bool CountsAsHardware(std::string_view glRenderer);
bool SoftwareHalAsked();

// A renderer that draws with the graphics card: SDL's flags say accelerated and not software.
bool IsAccelerated(SDL_Renderer* renderer);

// SDL's video drivers that show nothing anywhere: "dummy" and "offscreen" (null: none).
inline bool IsHeadlessVideoDriver(const char* name) {
    return name && (std::string_view(name) == "dummy" || std::string_view(name) == "offscreen");
}

// Lets SDL's software renderer reach the window the cheapest way the video driver has: straight
// into the window's pixels where it has them (X11), else through a texture of an accelerated
// renderer (SDL's Wayland driver has no window framebuffer). SDL reads this once, for the
// process's first software-drawn window.
inline void ChooseSoftwareFramebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver && std::string_view(driver) == "wayland" ? "1" : "0");
}

}  // namespace kiv::gfx::detail
