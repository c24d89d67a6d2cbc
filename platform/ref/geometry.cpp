// Strip arithmetic: which strips can be drawn, the vertex colour, strips to culled triangles.
#include "platform/ref/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiv::gfx::detail {
namespace {

// AssembleStrip needs this test because a NaN cross product compares false with everything, so
// such a triangle would slip past its zero-area and cull checks.
bool Finite(const GeoVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) &&
           std::isfinite(v.u) && std::isfinite(v.v);
}

}  // namespace

// Channels stay on the 0..255 scale: 0xFF336699 gives r 51, g 102, b 153.
GeoVertex FromTLVertex(const TLVertex& t) {
    GeoVertex v;
    v.x = t.X;
    v.y = t.Y;
    v.r = static_cast<float>((t.Color >> 16) & 0xFF);
    v.g = static_cast<float>((t.Color >> 8) & 0xFF);
    v.b = static_cast<float>(t.Color & 0xFF);
    v.u = t.TU;
    v.v = t.TV;
    return v;
}

// Widened to double before subtracting, to limit rounding near zero, where the sign decides
// culling. Corners (0,0), (10,0), (0,10) give 100.
double Cross(const GeoVertex& a, const GeoVertex& b, const GeoVertex& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// Reads primitiveCount + 2 vertices and appends to `out` without clearing it.
void AssembleStrip(const TLVertex* vertices, uint32_t primitiveCount, int32_t cullMode, std::vector<Triangle>& out) {
    for (uint32_t i = 0; i < primitiveCount; ++i) {
        Triangle t{{FromTLVertex(vertices[i]), FromTLVertex(vertices[i + 1]), FromTLVertex(vertices[i + 2])}};
        // Triangle 1 becomes corners 2, 1, 3; unswapped, its sign would flip and culling would
        // drop half of a rectangle.
        if (i % 2 == 1) std::swap(t.v[0], t.v[1]);
        if (!Finite(t.v[0]) || !Finite(t.v[1]) || !Finite(t.v[2])) continue;
        const double cross = Cross(t.v[0], t.v[1], t.v[2]);
        if (cross == 0) continue;
        if (cullMode == D3DCULL_CCW && cross < 0) continue;
        if (cullMode == D3DCULL_CW && cross > 0) continue;
        out.push_back(t);
    }
}

// Null vertices pass only with a zero count, for which AssembleStrip reads nothing.
bool IsDrawableStrip(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride) {
    return type == D3DPT_TRIANGLESTRIP && stride == sizeof(TLVertex) && (vertices || primitiveCount == 0) &&
           primitiveCount <= (1U << 20);
}

}  // namespace kiv::gfx::detail
