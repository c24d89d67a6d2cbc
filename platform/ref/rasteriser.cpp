// The reference device's rasteriser: axis-aligned quads drawn on the CPU, on the calling thread,
// into an XRGB frame. No library here.
#include "platform/ref/rasteriser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kiv::gfx::detail {
namespace {

// x / 255 rounded to nearest, for x in 0..65025.
inline uint32_t Div255(uint32_t x) { return ((x + 128) * 257) >> 16; }

// First pixel whose centre lies at or after `edge`: centres at p + 0.5, so p = ceil(edge - 0.5).
int FirstPixel(double edge, int lo, int hi) {
    const double p = std::ceil(edge - 0.5);
    if (p < lo) return lo;
    if (p > hi) return hi;
    return static_cast<int>(p);
}

// Drawing is cut to the rows [top, bottom): each row of every command is drawn from its own
// numbers alone, so a row drawn again alone comes out as it did with the rest.
void Fill(uint32_t* pixels, int pitchWords, int width, int top, int bottom, uint32_t rgb) {
    const uint32_t word = 0xFF000000U | rgb;
    for (int y = top; y < bottom; ++y) std::fill_n(pixels + ptrdiff_t(y) * pitchWords, width, word);
}

// One pixel: the texel (when textured) times the colour, blended over what lies beneath.
template <bool kBlend, bool kTextured>
inline void Shade(uint32_t& pixel, uint32_t texel, uint32_t cr, uint32_t cg, uint32_t cb) {
    uint32_t sr = cr, sg = cg, sb = cb, a = 255;
    if constexpr (kTextured) {
        a = texel >> 24;
        sr = Div255(((texel >> 16) & 0xFF) * cr);
        sg = Div255(((texel >> 8) & 0xFF) * cg);
        sb = Div255((texel & 0xFF) * cb);
    }
    if constexpr (kBlend) {
        if (a == 0) return;
        if (a != 255) {
            const uint32_t d = pixel, ia = 255 - a;
            sr = Div255(sr * a + ((d >> 16) & 0xFF) * ia);
            sg = Div255(sg * a + ((d >> 8) & 0xFF) * ia);
            sb = Div255(sb * a + (d & 0xFF) * ia);
        }
    }
    pixel = 0xFF000000U | (sr << 16) | (sg << 8) | sb;
}

// One segment of a row, [begin, end), with colour start and per-pixel step in 16.16 fixed point.
template <bool kBlend, bool kTextured>
void Span(uint32_t* row, const uint32_t* texRow, const int32_t* cols, int begin, int end, int32_t r, int32_t g,
          int32_t b, int32_t dr, int32_t dg, int32_t db) {
    for (int x = begin; x < end; ++x, r += dr, g += dg, b += db) {
        const uint32_t cr = uint32_t(std::clamp((r + 0x8000) >> 16, 0, 255));
        const uint32_t cg = uint32_t(std::clamp((g + 0x8000) >> 16, 0, 255));
        const uint32_t cb = uint32_t(std::clamp((b + 0x8000) >> 16, 0, 255));
        Shade<kBlend, kTextured>(row[x], kTextured ? texRow[cols[x]] : 0, cr, cg, cb);
    }
}

#if defined(__SSE2__)
// round(x / 255) in every 16-bit lane, for x up to 65025.
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels at a time: colours from the fixed-point steps, packed with saturation (which also
// clamps them), times the texels, blended over the row. The scalar loop takes the rest.
template <bool kBlend, bool kTextured>
void SpanSse2(uint32_t* row, const uint32_t* texRow, const int32_t* cols, int begin, int end, int32_t r, int32_t g,
              int32_t b, int32_t dr, int32_t dg, int32_t db) {
    int x = begin;
    if (end - begin >= 4) {
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
        auto ramp = [&](int32_t start, int32_t step) {
            const __m128i s = _mm_set1_epi32(step);
            // start + lane * step, multiplication by 0..3 done with adds (SSE2 has no 32-bit mullo).
            __m128i v = _mm_set1_epi32(start);
            const __m128i one = _mm_and_si128(_mm_cmpgt_epi32(lanes, _mm_setzero_si128()), s);
            const __m128i two = _mm_and_si128(_mm_cmpgt_epi32(lanes, _mm_set1_epi32(1)), s);
            const __m128i three = _mm_and_si128(_mm_cmpgt_epi32(lanes, _mm_set1_epi32(2)), s);
            return _mm_add_epi32(v, _mm_add_epi32(one, _mm_add_epi32(two, three)));
        };
        __m128i vr = ramp(r, dr), vg = ramp(g, dg), vb = ramp(b, db);
        const __m128i sr = _mm_set1_epi32(dr * 4), sg = _mm_set1_epi32(dg * 4), sb = _mm_set1_epi32(db * 4);
        const __m128i half = _mm_set1_epi32(0x8000), alpha = _mm_set1_epi32(255), zero = _mm_setzero_si128();
        const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000U));
        const __m128i c255 = _mm_set1_epi16(255);
        for (; x + 4 <= end; x += 4) {
            const __m128i cr = _mm_srai_epi32(_mm_add_epi32(vr, half), 16);
            const __m128i cg = _mm_srai_epi32(_mm_add_epi32(vg, half), 16);
            const __m128i cb = _mm_srai_epi32(_mm_add_epi32(vb, half), 16);
            vr = _mm_add_epi32(vr, sr);
            vg = _mm_add_epi32(vg, sg);
            vb = _mm_add_epi32(vb, sb);
            // b0..b3 r0..r3 g0..g3 a0..a3, then transposed to b g r a per pixel.
            const __m128i v = _mm_packus_epi16(_mm_packs_epi32(cb, cr), _mm_packs_epi32(cg, alpha));
            const __m128i t1 = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));
            const __m128i colour = _mm_unpacklo_epi16(t1, _mm_srli_si128(t1, 8));
            __m128i src = colour;
            if constexpr (kTextured) {
                const __m128i tex = _mm_set_epi32(int32_t(texRow[cols[x + 3]]), int32_t(texRow[cols[x + 2]]),
                                                  int32_t(texRow[cols[x + 1]]), int32_t(texRow[cols[x]]));
                const __m128i lo =
                    Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(tex, zero), _mm_unpacklo_epi8(colour, zero)));
                const __m128i hi =
                    Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(tex, zero), _mm_unpackhi_epi8(colour, zero)));
                src = _mm_packus_epi16(lo, hi);
            }
            __m128i* out = reinterpret_cast<__m128i*>(row + x);
            if constexpr (kBlend) {
                const __m128i a = _mm_srli_epi32(src, 24);
                const int full = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha));
                if (full != 0xFFFF) {
                    const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
                    if (none == 0xFFFF) continue;
                    const __m128i dst = _mm_loadu_si128(out);
                    // Each pixel's alpha in all four of its 16-bit lanes.
                    const __m128i a16 = _mm_packs_epi32(a, a);         // a0 a1 a2 a3 a0 a1 a2 a3
                    const __m128i aLo = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
                    const __m128i a01 = _mm_unpacklo_epi32(aLo, aLo), a23 = _mm_unpackhi_epi32(aLo, aLo);
                    const __m128i lo = Div255x8(
                        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), a01),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(c255, a01))));
                    const __m128i hi = Div255x8(
                        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), a23),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(c255, a23))));
                    _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
                    continue;
                }
            }
            _mm_storeu_si128(out, _mm_or_si128(src, opaque));
        }
        const int done = x - begin;
        r += dr * done;
        g += dg * done;
        b += db * done;
    }
    Span<kBlend, kTextured>(row, texRow, cols, x, end, r, g, b, dr, dg, db);
}
#define KIV_SPAN SpanSse2
#else
#define KIV_SPAN Span
#endif

using SpanFn = void (*)(uint32_t*, const uint32_t*, const int32_t*, int, int, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t);

void DrawQuad(const DrawCommand& q, uint32_t* pixels, int pitchWords, int width, int top, int bottom,
              std::vector<int32_t>& cols) {
    const double x0 = q.x0, y0 = q.y0, dx = q.dx, dy = q.dy;
    const int px0 = FirstPixel(std::min(x0, x0 + dx), 0, width), px1 = FirstPixel(std::max(x0, x0 + dx), 0, width);
    const int py0 = FirstPixel(std::min(y0, y0 + dy), top, bottom);
    const int py1 = FirstPixel(std::max(y0, y0 + dy), top, bottom);
    if (px0 >= px1 || py0 >= py1) return;

    const RasterImage* image = q.image.get();
    const bool blend = q.blend && image;  // without a texture the vertex colour is opaque
    // (the texel alpha alone decides; with blending off it is ignored)
    // The texel column under each pixel centre, shared by every row.
    if (image) {
        cols.resize(size_t(width));
        const double tw = image->width;
        for (int x = px0; x < px1; ++x) {
            const double s = (x + 0.5 - x0) / dx;
            const double u = q.u0 + (double(q.u1) - q.u0) * s;
            cols[size_t(x)] = static_cast<int32_t>(std::clamp(std::floor(u * tw), 0.0, tw - 1));
        }
    }
    const bool mixes = blend && !image->opaque;  // an opaque image replaces what lies beneath
    SpanFn span = image ? (mixes ? KIV_SPAN<true, true> : KIV_SPAN<false, true>) : KIV_SPAN<false, false>;
    const double ds = 1.0 / dx;  // s per pixel
    auto fixed = [](double c) { return static_cast<int32_t>(std::lround(c * 65536.0)); };

    for (int y = py0; y < py1; ++y) {
        const double t = (y + 0.5 - y0) / dy;
        const uint32_t* texRow = nullptr;
        if (image) {
            const double v = q.v0 + (double(q.v1) - q.v0) * t;
            const double th = image->height;
            texRow = image->argb.data() + size_t(std::clamp(std::floor(v * th), 0.0, th - 1)) * image->width;
        }
        // Triangle A (corners 0, 1, 2) holds s + t <= 1, triangle B (corners 2, 1, 3) the rest.
        const double limit = 1.0 - t;
        const double cut = x0 + limit * dx - 0.5;  // pixel position where s reaches the limit
        int aBegin, aEnd, bBegin, bEnd;
        if (dx > 0) {
            const int split = std::clamp(static_cast<int>(std::floor(std::clamp(cut, -1e9, 1e9))) + 1, px0, px1);
            aBegin = px0, aEnd = split, bBegin = split, bEnd = px1;
        } else {
            const int split = std::clamp(static_cast<int>(std::ceil(std::clamp(cut, -1e9, 1e9))), px0, px1);
            bBegin = px0, bEnd = split, aBegin = split, aEnd = px1;
        }
        uint32_t* row = pixels + ptrdiff_t(y) * pitchWords;
        for (int tri = 0; tri < 2; ++tri) {
            const int begin = tri == 0 ? aBegin : bBegin, end = tri == 0 ? aEnd : bEnd;
            if (begin >= end) continue;
            const double s = (begin + 0.5 - x0) / dx;
            int32_t start[3], step[3];
            for (int c = 0; c < 3; ++c) {
                const double c0 = q.rgb[0][c], c1 = q.rgb[1][c], c2 = q.rgb[2][c], c3 = q.rgb[3][c];
                double base, slope;
                if (tri == 0) {
                    base = c0 + (c2 - c0) * t;
                    slope = c1 - c0;
                } else {
                    base = c2 + (c1 - c3) * (1.0 - t);
                    slope = c3 - c2;
                }
                start[c] = fixed(base + slope * s);
                step[c] = fixed(slope * ds);
            }
            span(row, texRow, cols.data(), begin, end, start[0], start[1], start[2], step[0], step[1], step[2]);
        }
    }
}

bool CoversOpaquely(const DrawCommand& q, int width, int height) {
    if (q.kind != DrawCommand::kQuad || (q.image && !q.image->opaque)) return false;
    const double x0 = q.x0, y0 = q.y0, dx = q.dx, dy = q.dy;
    return FirstPixel(std::min(x0, x0 + dx), 0, width) == 0 && FirstPixel(std::max(x0, x0 + dx), 0, width) == width &&
           FirstPixel(std::min(y0, y0 + dy), 0, height) == 0 && FirstPixel(std::max(y0, y0 + dy), 0, height) == height;
}

// Commands that draw the same pixels: the same kind, place, texture coordinates, colours and
// image (an image is never changed once made, and the kept command holds it, so its address is
// not reused).
bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.kind != b.kind || a.image != b.image || a.blend != b.blend) return false;
    switch (a.kind) {
        case DrawCommand::kClear:
            return a.clearRgb == b.clearRgb;
        case DrawCommand::kQuad:
            return a.x0 == b.x0 && a.y0 == b.y0 && a.dx == b.dx && a.dy == b.dy && a.u0 == b.u0 && a.u1 == b.u1 &&
                   a.v0 == b.v0 && a.v1 == b.v1 && std::equal(&a.rgb[0][0], &a.rgb[0][0] + 12, &b.rgb[0][0]);
    }
    return false;
}

// The rows [top, bottom) a command can draw: the bounds its drawing loops use.
std::pair<int, int> Rows(const DrawCommand& q, int height) {
    switch (q.kind) {
        case DrawCommand::kQuad: {
            const double y0 = q.y0, dy = q.dy;
            return {FirstPixel(std::min(y0, y0 + dy), 0, height), FirstPixel(std::max(y0, y0 + dy), 0, height)};
        }
        case DrawCommand::kClear:
            break;
    }
    return {0, height};
}

void Draw(const DrawCommand& q, RasterState& s, int top, int bottom) {
    uint32_t* pixels = s.pixels.data();
    switch (q.kind) {
        case DrawCommand::kQuad:
            DrawQuad(q, pixels, s.width, s.width, top, bottom, s.columns);
            break;
        case DrawCommand::kClear:
            Fill(pixels, s.width, s.width, top, bottom, q.clearRgb);
            break;
    }
}

void CopyRows(const std::vector<uint32_t>& from, std::vector<uint32_t>& to, int width, int top, int bottom) {
    std::copy(from.begin() + ptrdiff_t(top) * width, from.begin() + ptrdiff_t(bottom) * width,
              to.begin() + ptrdiff_t(top) * width);
}

// Adds the rows to the bands, kept sorted and apart (touching bands merge).
void AddRows(std::vector<PixelRect>& bands, int width, int top, int bottom) {
    if (top >= bottom) return;
    auto at = bands.begin();
    while (at != bands.end() && at->y1 < top) ++at;
    if (at == bands.end() || at->y0 > bottom) {
        bands.insert(at, PixelRect{0, top, width, bottom});
        return;
    }
    at->y0 = std::min(at->y0, top);
    at->y1 = std::max(at->y1, bottom);
    auto next = at + 1;
    while (next != bands.end() && next->y0 <= at->y1) {
        at->y1 = std::max(at->y1, next->y1);
        next = bands.erase(next);
    }
}

}  // namespace

void ResizeFrame(RasterState& state, int width, int height) {
    state.width = width;
    state.height = height;
    state.pixels.assign(size_t(width) * size_t(height), 0);
    state.backdrop.clear();
    state.backdrop.shrink_to_fit();
    state.after.clear();
    state.overBackdrop = false;
}

void Rasterise(const std::vector<DrawCommand>& commands, RasterState& state, std::vector<PixelRect>& changed) {
    changed.clear();
    const int w = state.width, h = state.height;
    // Whatever comes before the last quad that covers the whole frame opaquely is hidden by it
    // (the clear before the game's background is never filled).
    size_t first = 0;
    const DrawCommand* backdrop = nullptr;
    for (size_t i = commands.size(); i-- > 0;)
        if (CoversOpaquely(commands[i], w, h)) {
            backdrop = &commands[i];
            first = i + 1;
            break;
        }
    const size_t count = commands.size() - first;
    const bool kept = backdrop && !state.backdrop.empty() && SameCommand(state.backdropQuad, *backdrop);
    if (kept && state.overBackdrop) {
        // Only the rows where a command differs from last time's are drawn again, over the backdrop.
        for (size_t k = 0; k < std::max(count, state.after.size()); ++k) {
            const bool had = k < state.after.size(), has = k < count;
            if (had && has && SameCommand(state.after[k], commands[first + k])) continue;
            if (had) AddRows(changed, w, Rows(state.after[k], h).first, Rows(state.after[k], h).second);
            if (has) AddRows(changed, w, Rows(commands[first + k], h).first, Rows(commands[first + k], h).second);
        }
        for (const PixelRect& band : changed) {
            CopyRows(state.backdrop, state.pixels, w, band.y0, band.y1);
            for (size_t i = first; i < commands.size(); ++i) Draw(commands[i], state, band.y0, band.y1);
        }
    } else {
        if (kept) {
            CopyRows(state.backdrop, state.pixels, w, 0, h);
        } else if (backdrop) {
            Draw(*backdrop, state, 0, h);
            state.backdrop = state.pixels;
            state.backdropQuad = *backdrop;
        }
        for (size_t i = first; i < commands.size(); ++i) Draw(commands[i], state, 0, h);
        changed.push_back({0, 0, w, h});
    }
    state.overBackdrop = backdrop != nullptr;
    state.after.assign(commands.begin() + ptrdiff_t(first), commands.end());
}

}  // namespace kiv::gfx::detail
