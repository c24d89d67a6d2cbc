// The back buffer of a device of the SDL graphics library, read from its renderer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

namespace kiv::test {

// ARGB words row by row; the back buffer is X8R8G8B8, so every pixel reads as opaque. The
// reference device's held-back strips are drawn first.
gfx::HRESULT ReadBackBuffer(gfx::Device& device, uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb);

}  // namespace kiv::test
