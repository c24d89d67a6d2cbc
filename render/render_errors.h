// Errors of the render layer that are not library result codes.
#pragma once

#include <memory>

#include "core/error.h"
#include "platform/graphics.h"

namespace kiv {

// A graphics object used before it exists ("Object variable not set").
constexpr int32_t kObjectNotSet = 91;

// The device, or the error a call on a missing device gives.
gfx::Device& RequireDevice(const std::unique_ptr<gfx::Device>& device);

}  // namespace kiv
