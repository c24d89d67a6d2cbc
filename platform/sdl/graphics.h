// The graphics library on SDL's renderer: what app/ wires into the program behind the
// platform/graphics.h door.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

namespace kiv {
class Clock;
}

namespace kiv::gfx {

// Presents paced by the real clock.
std::unique_ptr<DirectX> CreateSdlGraphics();
// The same, pacing presents with `clock` (tests step a ManualClock); the clock must outlive every object made.
std::unique_ptr<DirectX> CreateSdlGraphics(Clock& clock);

}  // namespace kiv::gfx
