// Whether the hardware device type exists on each display, found out by a child process started
// before SDL in the program: making an accelerated renderer loads and starts the GL driver, and a
// game on the reference device would otherwise carry that driver's memory for the whole run.
// The child runs while the program starts, so the answer is usually ready when it is needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace kiv::gfx::detail {

// Whether the renderer is a hardware one: SDL falls back to its software renderer silently.
bool IsAccelerated(SDL_Renderer* renderer);
// Tries an accelerated renderer on a small hidden window of the display (SDL's video started).
bool AcceleratedRendererOn(int display);

// Forks the probe. Does nothing unless SDL's video is not started yet and the process has a
// single thread (fork would be unsafe otherwise); the callers then probe in-process.
void StartHardwareProbe();

// The child's answer for the display, when it probed with that video driver; waits for the
// child if it has not answered yet. nullopt: no answer, probe in-process.
std::optional<bool> ProbedHardware(const std::string& videoDriver, int display);

// Collects the child if nobody asked (the program ends before any enumeration).
void EndHardwareProbe();

// SDL's video drivers that show nothing anywhere: "dummy" and "offscreen" (null: none).
inline bool IsHeadlessVideoDriver(const char* name) {
    return name && (std::string_view(name) == "dummy" || std::string_view(name) == "offscreen");
}

}  // namespace kiv::gfx::detail
