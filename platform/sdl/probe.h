// Whether the hardware device type exists on each display, found out by a child process started
// before SDL in the program: making an accelerated renderer loads and starts the GL driver, and a
// game on the reference device would otherwise carry that driver's memory for the whole run.
// The child runs while the program starts, so the answer is usually ready when it is needed.
#pragma once

#include <optional>
#include <string>

namespace kiv::gfx::detail {

// Forks the probe. Does nothing unless SDL's video is not started yet and the process has a
// single thread (fork would be unsafe otherwise); the callers then probe in-process.
void StartHardwareProbe();

// The child's answer for the display, when it probed with that video driver; waits for the
// child if it has not answered yet. nullopt: no answer, probe in-process.
std::optional<bool> ProbedHardware(const std::string& videoDriver, int display);

// Collects the child if nobody asked (the program ends before any enumeration).
void EndHardwareProbe();

}  // namespace kiv::gfx::detail
