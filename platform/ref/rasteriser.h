// The reference device's rasteriser: what a frame is made of, and the drawing of it into
// memory on the CPU. Axis-aligned quads (all the game draws) take a fast path, any other
// triangle a plain one. No library here: the SDL side records the commands and shows the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ref/geometry.h"

namespace kiv::gfx::detail {

// A texture's image as the rasteriser reads it: ARGB words, row by row.
struct QuadImage {
    std::vector<uint32_t> argb;
    uint32_t width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
};

// One step of a frame: a clear, an axis-aligned quad of a two-triangle strip (corners 0..3 at
// (x0, y0), (x0 + dx, y0), (x0, y0 + dy), (x0 + dx, y0 + dy); u runs with x and v with y), or
// one triangle of any other strip.
struct QuadCommand {
    enum Kind { kClear, kQuad, kTriangle } kind = kQuad;
    uint32_t clearRgb = 0;
    float x0 = 0, y0 = 0, dx = 0, dy = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    float rgb[4][3] = {};  // corner colours, channels 0..255
    GeoVertex corners[3];  // kTriangle
    std::shared_ptr<const QuadImage> image;  // null: the vertex colour alone, opaque
    bool blend = false;
};

// Rasterises `commands` in order into a width x height XRGB target. Pixel centres decide
// coverage; the texel under each pixel centre is read; colours are interpolated over each
// triangle (a quad splits along corners 1 and 2). `columns` is scratch kept by the caller.
void Rasterise(const std::vector<QuadCommand>& commands, uint32_t* pixels, int pitchWords, int width, int height,
               std::vector<int32_t>& columns);

}  // namespace kiv::gfx::detail
