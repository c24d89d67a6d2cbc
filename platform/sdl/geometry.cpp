// Strips to culled triangles, clipped to the target and cut where SDL's software rasteriser would fail.
#include "platform/sdl/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kiv::gfx::detail {
namespace {

using Polygon = std::vector<GeoVertex>;

float& Coord(GeoVertex& v, int axis) { return axis == 0 ? v.x : v.y; }
float Coord(const GeoVertex& v, int axis) { return axis == 0 ? v.x : v.y; }

GeoVertex Lerp(const GeoVertex& a, const GeoVertex& b, float t) {
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.u, b.u), mix(a.v, b.v)};
}

// Splits a convex polygon by the line coordinate(axis) == c. Each crossing point is computed once
// and given to both sides, so neighbouring pieces share their edge exactly (no cracks).
void Split(const Polygon& p, int axis, float c, Polygon& below, Polygon& above) {
    below.clear();
    above.clear();
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const GeoVertex& a = p[i];
        const GeoVertex& b = p[(i + 1) % n];
        const float da = Coord(a, axis) - c, db = Coord(b, axis) - c;
        if (da <= 0) below.push_back(a);
        if (da >= 0) above.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // Measured from the lower end, so that the triangle on the other side of a shared edge
            // computes the very same point; the other coordinate is snapped to 1/1024 pixel so that
            // rounding noise (17.99999 for 18) cannot move the pixel SDL truncates it to.
            GeoVertex m = da < 0 ? Lerp(a, b, da / (da - db)) : Lerp(b, a, db / (db - da));
            Coord(m, axis) = c;
            Coord(m, 1 - axis) = std::round(Coord(m, 1 - axis) * 1024.0f) / 1024.0f;
            below.push_back(m);
            above.push_back(m);
        }
    }
    if (below.size() < 3) below.clear();
    if (above.size() < 3) above.clear();
}

void KeepBelow(Polygon& p, int axis, float c, Polygon& scratch) {
    Polygon above;
    Split(p, axis, c, scratch, above);
    p.swap(scratch);
}

void KeepAbove(Polygon& p, int axis, float c, Polygon& scratch) {
    Polygon below;
    Split(p, axis, c, below, scratch);
    p.swap(scratch);
}

void Fan(const Polygon& p, std::vector<GeoVertex>& out) {
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        if (Cross(p[0], p[i], p[i + 1]) == 0) continue;
        out.push_back(p[0]);
        out.push_back(p[i]);
        out.push_back(p[i + 1]);
    }
}

// Cuts along grid lines k * cell on one axis; each strip goes to `emit`.
template <typename Emit>
void CutAlong(const Polygon& p, int axis, int cell, Emit&& emit) {
    float lo = Coord(p[0], axis), hi = lo;
    for (const GeoVertex& v : p) {
        lo = std::min(lo, Coord(v, axis));
        hi = std::max(hi, Coord(v, axis));
    }
    Polygon rest = p, part, remainder;
    for (double line = (std::floor(lo / cell) + 1) * cell; line < hi && !rest.empty(); line += cell) {
        Split(rest, axis, static_cast<float>(line), part, remainder);
        if (!part.empty()) emit(part);
        rest.swap(remainder);
    }
    if (!rest.empty()) emit(rest);
}

bool Finite(const GeoVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.r) && std::isfinite(v.g) &&
           std::isfinite(v.b) && std::isfinite(v.u) && std::isfinite(v.v);
}

}  // namespace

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

double Cross(const GeoVertex& a, const GeoVertex& b, const GeoVertex& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

void AssembleStrip(const TLVertex* vertices, uint32_t primitiveCount, int32_t cullMode, std::vector<Triangle>& out) {
    for (uint32_t i = 0; i < primitiveCount; ++i) {
        Triangle t{{FromTLVertex(vertices[i]), FromTLVertex(vertices[i + 1]), FromTLVertex(vertices[i + 2])}};
        if (i % 2 == 1) std::swap(t.v[0], t.v[1]);
        if (!Finite(t.v[0]) || !Finite(t.v[1]) || !Finite(t.v[2])) continue;
        const double cross = Cross(t.v[0], t.v[1], t.v[2]);
        if (cross == 0) continue;
        if (cullMode == D3DCULL_CCW && cross < 0) continue;
        if (cullMode == D3DCULL_CW && cross > 0) continue;
        out.push_back(t);
    }
}

bool SafeForRasteriser(double cross, double boxWidth, double boxHeight, double maxTexel) {
    // SDL truncates corners to whole pixels before it forms the area, which can grow it by up to
    // the box's perimeter; its fixed point adds a factor of 4. Keep 10% below the int range.
    const double area = 4.0 * (std::fabs(cross) + 2.0 * (boxWidth + boxHeight) + 4.0);
    return area * (maxTexel + 1.0) < 0.9 * 2147483648.0;
}

int SafeCellSize(double maxTexel) {
    int cell = 1024;
    // A triangle inside a cell x cell square has a doubled area of at most cell * cell.
    while (cell > 16 && !SafeForRasteriser(double(cell) * cell, cell, cell, maxTexel)) cell /= 2;
    return cell;
}

void ClipAndCut(const Triangle& tri, float width, float height, int textureWidth, int textureHeight,
                std::vector<GeoVertex>& out, int forcedCell) {
    Polygon p{tri.v[0], tri.v[1], tri.v[2]};
    Polygon scratch;
    float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    if (maxX <= 0 || maxY <= 0 || minX >= width || minY >= height) return;
    if (minX < 0) KeepAbove(p, 0, 0, scratch);
    if (!p.empty() && maxX > width) KeepBelow(p, 0, width, scratch);
    if (!p.empty() && minY < 0) KeepAbove(p, 1, 0, scratch);
    if (!p.empty() && maxY > height) KeepBelow(p, 1, height, scratch);
    if (p.empty()) return;

    double maxTexel = 0;
    minX = maxX = p[0].x;
    minY = maxY = p[0].y;
    for (const GeoVertex& v : p) {
        maxTexel = std::max({maxTexel, std::fabs(double(v.u)) * textureWidth, std::fabs(double(v.v)) * textureHeight});
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // A clipped polygon is safe as a fan when every fan triangle is; its doubled area bounds theirs.
    double polygonCross = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i) polygonCross += std::fabs(Cross(p[0], p[i], p[i + 1]));
    if (forcedCell <= 0 && SafeForRasteriser(polygonCross, maxX - minX, maxY - minY, std::ceil(maxTexel))) {
        Fan(p, out);
        return;
    }
    const int cell = forcedCell > 0 ? forcedCell : SafeCellSize(std::ceil(maxTexel));
    CutAlong(p, 0, cell, [&](const Polygon& column) {
        CutAlong(column, 1, cell, [&](const Polygon& piece) { Fan(piece, out); });
    });
}

void CompensateSoftwareTexels(std::vector<GeoVertex>& triangles, int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        GeoVertex* t = &triangles[i];
        for (int axis = 0; axis < 2; ++axis) {
            const int size = axis == 0 ? textureWidth : textureHeight;
            float GeoVertex::*coord = axis == 0 ? &GeoVertex::u : &GeoVertex::v;
            int texel[3], top = INT_MIN, bottom = INT_MAX;
            for (int k = 0; k < 3; ++k) {
                // As SDL forms them: truncated toward zero, here within the texture.
                texel[k] = std::clamp(static_cast<int>(std::clamp(t[k].*coord, 0.0f, 1.0f) * size), 0, size);
                top = std::max(top, texel[k]);
                bottom = std::min(bottom, texel[k]);
            }
            bool raise[3] = {false, false, false};
            if (top != bottom) {
                int atTop[3], n = 0;
                for (int k = 0; k < 3; ++k)
                    if (texel[k] == top) atTop[n++] = k;
                // Two corners at the top: the edge between them must be upright or level in whole
                // pixels, where no pixel centre lies on it.
                const bool slanted = n == 2 && int(t[atTop[0]].x) != int(t[atTop[1]].x) &&
                                     int(t[atTop[0]].y) != int(t[atTop[1]].y);
                for (int k = 0; k < n && !slanted; ++k) raise[atTop[k]] = true;
            }
            // Addressed in the padded texture, one texel larger than the image.
            for (int k = 0; k < 3; ++k)
                t[k].*coord = std::min(1.0f, (float(texel[k] + (raise[k] ? 1 : 0)) + 0.5f) / float(size + 1));
        }
    }
}

}  // namespace kiv::gfx::detail
