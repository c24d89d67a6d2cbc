// The reference device's recording: strips to the rasteriser's commands, held until drawn.
#include "platform/ref/commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiv::gfx::detail {
namespace {

bool Finite(const TLVertex& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.TU) && std::isfinite(v.TV);
}

}  // namespace

// Scans the alphas once here so that drawing can skip blending for an opaque image.
std::shared_ptr<const RasterImage> MakeRasterImage(std::vector<uint32_t> argb, uint32_t width, uint32_t height) {
    auto image = std::make_shared<RasterImage>();
    image->argb = std::move(argb);
    image->width = width;
    image->height = height;
    image->opaque = std::all_of(image->argb.begin(), image->argb.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    return image;
}

// True means the strip is dealt with, even when culling or zero area appended nothing; false
// leaves `out` untouched.
bool RecordRectangle(const TLVertex* v, const StripState& s, std::vector<DrawCommand>& out) {
    for (int i = 0; i < 4; ++i)
        if (!Finite(v[i])) return false;
    // Corners 0 and 1 share one horizontal edge, 2 and 3 the other. The comparisons are exact, and
    // dx or dy may come out negative for a mirrored rectangle.
    if (v[0].Y != v[1].Y || v[2].Y != v[3].Y || v[0].X != v[2].X || v[1].X != v[3].X) return false;
    if (v[0].TU != v[2].TU || v[1].TU != v[3].TU || v[0].TV != v[1].TV || v[2].TV != v[3].TV) return false;
    DrawCommand q;
    q.x0 = v[0].X;
    q.y0 = v[0].Y;
    q.dx = v[1].X - v[0].X;
    q.dy = v[2].Y - v[0].Y;
    // Finite corners can still overflow when subtracted: 3e38 - (-3e38) is infinite as a float.
    if (!std::isfinite(q.dx) || !std::isfinite(q.dy)) return false;
    // Both triangles of such a strip have the winding of the first: clockwise on screen when
    // dx * dy > 0. Zero area draws nothing in any mode.
    const double cross = double(q.dx) * double(q.dy);
    if (cross == 0) return true;
    // With dx = 10 and dy = -5, cross is -50: dropped under D3DCULL_CCW, kept under D3DCULL_CW.
    if (s.cullMode == D3DCULL_CCW && cross < 0) return true;
    if (s.cullMode == D3DCULL_CW && cross > 0) return true;
    // Tested after culling, so a strip that would draw nothing succeeds even when its image is
    // unknown.
    if (s.textured && !s.image) return false;
    q.image = s.image;
    q.u0 = v[0].TU;
    q.u1 = v[1].TU;
    q.v0 = v[0].TV;
    q.v1 = v[2].TV;
    for (int i = 0; i < 4; ++i) {
        const GeoVertex g = FromTLVertex(v[i]);
        q.rgb[i][0] = g.r;
        q.rgb[i][1] = g.g;
        q.rgb[i][2] = g.b;
    }
    q.blend = s.blend;
    out.push_back(std::move(q));
    return true;
}

void Recording::Clear(uint32_t rgb, int width, int height) {
    commands_.clear();
    active_ = true;
    overShown_ = false;
    width_ = width;
    height_ = height;
    DrawCommand c;
    c.kind = DrawCommand::kClear;
    c.clearRgb = rgb & 0xFFFFFFU;
    commands_.push_back(c);
}

// Leaves commands_ alone: anything not yet dropped stays ahead of the strips recorded next.
void Recording::Resume(int width, int height) {
    active_ = true;
    overShown_ = true;
    width_ = width;
    height_ = height;
}

bool Recording::Record(const TLVertex* v, uint32_t primitiveCount, const StripState& s) {
    // The count is tested first, so four vertices are read only for a two-triangle strip.
    return primitiveCount == 2 && RecordRectangle(v, s, commands_);
}

// The commands stay until Shown, Drop or Clear removes them, and the returned rows are overwritten
// by the next Draw.
const std::vector<PixelRect>& Recording::Draw() {
    Rasterise(commands_, frame_, changed_);
    return changed_;
}

}  // namespace kiv::gfx::detail
