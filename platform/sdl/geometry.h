// Triangle work of the SDL graphics layer: strips to culled triangles, clipping to the target,
// and cutting triangles that SDL's software rasteriser cannot draw safely. No SDL here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace kiv::gfx::detail {

// A vertex on its way to SDL: window pixels, colour channels 0..255, normalised texture coordinates.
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

// SDL's software rasteriser multiplies a vertex's texel coordinate by four times the triangle's
// doubled area in 32-bit integers, and reads outside the texture once that overflows. True when a
// triangle with this doubled area (pixels) and bounding box, and texel coordinates up to
// `maxTexel`, stays clear of that with a margin.
bool SafeForRasteriser(double cross, double boxWidth, double boxHeight, double maxTexel);

// The largest power-of-two cell size whose triangles are always safe for texel coordinates up to `maxTexel`.
int SafeCellSize(double maxTexel);

// Clips the triangle to the target [0,width] x [0,height]; pieces that would not be safe are cut on
// a grid of safe cells (or of `forcedCell` pixels when it is above 0). Attributes at the cuts are
// interpolated linearly over the original triangle, so the pieces draw what the whole would.
// Appends three vertices per output triangle.
void ClipAndCut(const Triangle& tri, float width, float height, int textureWidth, int textureHeight,
                std::vector<GeoVertex>& out, int forcedCell = 0);

// SDL's software rasteriser takes one texel off the top of each triangle's texel range (a corner
// at the largest texel coordinate is moved one texel back), which shrinks every drawn texture by a
// texel. For a texture stored with one extra column and row (copies of the last ones), this
// readdresses the corners in the padded texture and raises those at the top by one texel, so that
// point sampling reads the texel under each pixel centre as it should. Corners joined by a slanted
// edge at the top are left as they are. Texture coordinates end up within 0..1.
void CompensateSoftwareTexels(std::vector<GeoVertex>& triangles, int textureWidth, int textureHeight);

}  // namespace kiv::gfx::detail
