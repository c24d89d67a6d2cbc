// Strip arithmetic of both devices: which strips can be drawn at all, the vertex colour, the
// blending rule, and (for the hardware device, which draws any strip) strips to culled triangles.
// No library here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace kiv::gfx::detail {

// A vertex on its way to the renderer: window pixels, colour channels 0..255, normalised texture coordinates.
struct GeoVertex {
    float x = 0, y = 0;
    float r = 0, g = 0, b = 0;
    float u = 0, v = 0;
};

struct Triangle {
    GeoVertex v[3];
};

// The vertex colour word read as ARGB (its alpha plays no part: textures bring their own).
GeoVertex FromTLVertex(const TLVertex& t);

// Twice the signed area in window pixels (Y down): positive when the corners run clockwise on screen.
double Cross(const GeoVertex& a, const GeoVertex& b, const GeoVertex& c);

// The triangles of a strip of `primitiveCount` triangles that survive the cull mode, in drawing order.
// Odd triangles of a strip have their first two corners swapped so every triangle keeps the winding
// of the first. D3DCULL_CCW drops counter-clockwise ones, D3DCULL_CW clockwise ones; zero-area
// triangles are dropped in every mode.
void AssembleStrip(const TLVertex* vertices, uint32_t primitiveCount, int32_t cullMode, std::vector<Triangle>& out);

// Whether the render states blend at all: any pair but ONE, ZERO with blending enabled. SDL
// knows one blend, source alpha over inverse source alpha, the one the game sets.
inline bool Blends(bool alphaBlendEnable, int32_t srcBlend, int32_t destBlend) {
    return alphaBlendEnable && !(srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO);
}

// Whether DrawPrimitiveUP can draw these arguments at all: a triangle strip of TLVertex records
// (stride 32) with vertices for every triangle, within a sane count.
bool IsDrawableStrip(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride);

}  // namespace kiv::gfx::detail
