// The render layer's check for a graphics device used before it exists.
#pragma once

#include <memory>

#include "core/error.h"
#include "platform/graphics.h"

namespace kiv {

// The device, or the error a call on a missing device gives.
gfx::Device& RequireDevice(const std::unique_ptr<gfx::Device>& device);

}  // namespace kiv
