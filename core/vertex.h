// The vertex of the game world as the graphics device draws it: the sprite table holds these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

// A pre-transformed, lit vertex: the layout the device reads directly (32 bytes).
struct TLVertex {
    float X, Y, Z, RHW;
    uint32_t Color;  // ARGB
    uint32_t Specular;
    float TU, TV;
};
static_assert(sizeof(TLVertex) == 32);
static_assert(offsetof(TLVertex, X) == 0 && offsetof(TLVertex, Y) == 4 && offsetof(TLVertex, Z) == 8 &&
              offsetof(TLVertex, RHW) == 12 && offsetof(TLVertex, Color) == 16 && offsetof(TLVertex, Specular) == 20 &&
              offsetof(TLVertex, TU) == 24 && offsetof(TLVertex, TV) == 28);

}  // namespace kiv
