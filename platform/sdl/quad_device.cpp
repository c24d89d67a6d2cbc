// The reference device's quad rasteriser: quads recorded during the frame, rasterised in row
// bands on a few threads into a streaming texture, copied to the target before SDL draws on top.
#include "platform/sdl/quad_device.h"

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/sdl/geometry.h"

namespace kiv::gfx::detail {
namespace {

constexpr int32_t D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2;

std::atomic<bool> quadRaster{true};

// x / 255 rounded to nearest, for x in 0..65025.
inline uint32_t Div255(uint32_t x) { return ((x + 128) * 257) >> 16; }

// First pixel whose centre lies at or after `edge`: centres at p + 0.5, so p = ceil(edge - 0.5).
int FirstPixel(double edge, int lo, int hi) {
    const double p = std::ceil(edge - 0.5);
    if (p < lo) return lo;
    if (p > hi) return hi;
    return static_cast<int>(p);
}

int UsableThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = 1;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
    else cpus = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // A frame is a few milliseconds of work: beyond four bands, waking threads costs more than it saves.
    return std::clamp(cpus, 1, 4);
}

bool Finite(const TLVertex& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.TU) && std::isfinite(v.TV);
}

void Fill(uint32_t* pixels, int pitchWords, int width, int rowBegin, int rowEnd, uint32_t rgb) {
    const uint32_t word = 0xFF000000U | rgb;
    for (int y = rowBegin; y < rowEnd; ++y) std::fill_n(pixels + ptrdiff_t(y) * pitchWords, width, word);
}

// One segment of a row, [begin, end), with colour start and per-pixel step in 16.16 fixed point.
template <bool kBlend, bool kTextured>
void Span(uint32_t* row, const uint32_t* texRow, const int32_t* cols, int begin, int end, int32_t r, int32_t g,
          int32_t b, int32_t dr, int32_t dg, int32_t db) {
    for (int x = begin; x < end; ++x, r += dr, g += dg, b += db) {
        const uint32_t cr = uint32_t(std::clamp((r + 0x8000) >> 16, 0, 255));
        const uint32_t cg = uint32_t(std::clamp((g + 0x8000) >> 16, 0, 255));
        const uint32_t cb = uint32_t(std::clamp((b + 0x8000) >> 16, 0, 255));
        uint32_t sr = cr, sg = cg, sb = cb, a = 255;
        if constexpr (kTextured) {
            const uint32_t t = texRow[cols[x]];
            a = t >> 24;
            sr = Div255(((t >> 16) & 0xFF) * cr);
            sg = Div255(((t >> 8) & 0xFF) * cg);
            sb = Div255((t & 0xFF) * cb);
        }
        if constexpr (kBlend) {
            if (a == 0) continue;
            if (a != 255) {
                const uint32_t d = row[x], ia = 255 - a;
                sr = Div255(sr * a + ((d >> 16) & 0xFF) * ia);
                sg = Div255(sg * a + ((d >> 8) & 0xFF) * ia);
                sb = Div255(sb * a + (d & 0xFF) * ia);
            }
        }
        row[x] = 0xFF000000U | (sr << 16) | (sg << 8) | sb;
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
                const __m128i lo = Div255x8(
                    _mm_mullo_epi16(_mm_unpacklo_epi8(tex, zero), _mm_unpacklo_epi8(colour, zero)));
                const __m128i hi = Div255x8(
                    _mm_mullo_epi16(_mm_unpackhi_epi8(tex, zero), _mm_unpackhi_epi8(colour, zero)));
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
                    const __m128i a16 = _mm_packs_epi32(a, a);  // a0 a1 a2 a3 a0 a1 a2 a3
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

void DrawQuad(const QuadCommand& q, uint32_t* pixels, int pitchWords, int width, int height, int rowBegin,
              int rowEnd) {
    const double x0 = q.x0, y0 = q.y0, dx = q.dx, dy = q.dy;
    const int px0 = FirstPixel(std::min(x0, x0 + dx), 0, width), px1 = FirstPixel(std::max(x0, x0 + dx), 0, width);
    const int py0 = FirstPixel(std::min(y0, y0 + dy), std::max(0, rowBegin), std::min(height, rowEnd));
    const int py1 = FirstPixel(std::max(y0, y0 + dy), std::max(0, rowBegin), std::min(height, rowEnd));
    if (px0 >= px1 || py0 >= py1) return;

    const QuadImage* image = q.image.get();
    const bool blend = q.blend && image;  // without a texture the vertex colour is opaque
    // (the texel alpha alone decides; with blending off it is ignored)
    // The texel column under each pixel centre, shared by every row.
    thread_local std::vector<int32_t> cols;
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

bool CoversOpaquely(const QuadCommand& q, int width, int height) {
    if (q.clear || (q.image && !q.image->opaque)) return false;
    const double x0 = q.x0, y0 = q.y0, dx = q.dx, dy = q.dy;
    return FirstPixel(std::min(x0, x0 + dx), 0, width) == 0 && FirstPixel(std::max(x0, x0 + dx), 0, width) == width &&
           FirstPixel(std::min(y0, y0 + dy), 0, height) == 0 && FirstPixel(std::max(y0, y0 + dy), 0, height) == height;
}

}  // namespace

void SetQuadRasterEnabled(bool enabled) { quadRaster = enabled; }
bool QuadRasterEnabled() { return quadRaster; }

void RasteriseBand(const std::vector<QuadCommand>& commands, uint32_t* pixels, int pitchWords, int width,
                   int height, int rowBegin, int rowEnd) {
    for (size_t i = 0; i < commands.size(); ++i) {
        const QuadCommand& q = commands[i];
        if (!q.clear) {
            DrawQuad(q, pixels, pitchWords, width, height, rowBegin, rowEnd);
            continue;
        }
        // A clear that the next quad covers wholly and opaquely (the game's background) is not filled.
        if (i + 1 < commands.size() && CoversOpaquely(commands[i + 1], width, height)) continue;
        Fill(pixels, pitchWords, width, std::max(0, rowBegin), std::min(height, rowEnd), q.clearRgb);
    }
}

// ---- BandPool ----

BandPool::BandPool(int bands) : bands_(std::max(1, bands)) {
    for (int i = 1; i < bands_; ++i) workers_.emplace_back([this, i] { Work(i); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void BandPool::Work(int band) {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            job = job_;
        }
        (*job)(band);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }
}

void BandPool::Run(const std::function<void(int)>& job) {
    if (bands_ == 1) {
        job(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        pending_ = bands_ - 1;
        ++generation_;
    }
    start_.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
}

// ---- QuadDevice ----

QuadDevice::QuadDevice(std::unique_ptr<SdlDevice> inner)
    : inner_(std::move(inner)), pool_(std::make_unique<BandPool>(UsableThreads())) {}

QuadDevice::~QuadDevice() {
    for (QuadFont* f : fonts_) f->Orphan();
    DropTarget();
}

void QuadDevice::DropTarget() {
    if (target_ && inner_->Renderer()) SDL_DestroyTexture(target_);
    target_ = nullptr;
}

void QuadDevice::Forget(QuadFont* font) { fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), font), fonts_.end()); }

void QuadDevice::RememberImage(const SdlTexture* texture, std::vector<uint32_t> argb, uint32_t width,
                               uint32_t height) {
    auto image = std::make_shared<QuadImage>();
    image->argb = std::move(argb);
    image->width = width;
    image->height = height;
    image->opaque = std::all_of(image->argb.begin(), image->argb.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    images_[texture] = std::move(image);
}

HRESULT QuadDevice::SetVertexShader(uint32_t fvf) {
    const HRESULT hr = inner_->SetVertexShader(fvf);
    if (!Failed(hr)) fvfSet_ = fvf == FVF_TLVERTEX;
    return hr;
}

HRESULT QuadDevice::SetRenderState(int32_t state, int32_t value) {
    const HRESULT hr = inner_->SetRenderState(state, value);
    if (Failed(hr)) return hr;
    if (state == D3DRS_ALPHABLENDENABLE) alphaBlend_ = value != 0;
    if (state == D3DRS_SRCBLEND) srcBlend_ = value;
    if (state == D3DRS_DESTBLEND) destBlend_ = value;
    if (state == D3DRS_CULLMODE) cullMode_ = value;
    return hr;
}

HRESULT QuadDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if ((flags & D3DCLEAR_TARGET) == 0) return inner_->Clear(flags, argb, z, stencil);
    SDL_Renderer* r = inner_->Renderer();
    int w = 0, h = 0;
    if (!QuadRasterEnabled() || !r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
        // The clear covers whatever was held back.
        recording_ = false;
        commands_.clear();
        return inner_->Clear(flags, argb, z, stencil);
    }
    // A clear covers the whole target: whatever was drawn before it no longer matters.
    commands_.clear();
    QuadCommand c;
    c.clear = true;
    c.clearRgb = argb & 0xFFFFFFU;
    commands_.push_back(c);
    width_ = w;
    height_ = h;
    recording_ = true;
    return D3D_OK;
}

HRESULT QuadDevice::BeginScene() { return inner_->BeginScene(); }
HRESULT QuadDevice::EndScene() { return inner_->EndScene(); }

HRESULT QuadDevice::Present() {
    if (inner_->InScene()) return inner_->Present();  // refused there, as it should be
    const bool flushed = Flush();
    const HRESULT hr = inner_->Present();
    if (Failed(hr) || flushed) return hr;
    return E_FAIL;
}

HRESULT QuadDevice::SetTexture(uint32_t stage, Texture* texture) {
    return inner_->SetTexture(stage, texture);
}

bool QuadDevice::Record(const TLVertex* v) {
    for (int i = 0; i < 4; ++i)
        if (!Finite(v[i])) return false;
    // An axis-aligned rectangle whose texture coordinates follow its axes: all the game draws.
    if (v[0].Y != v[1].Y || v[2].Y != v[3].Y || v[0].X != v[2].X || v[1].X != v[3].X) return false;
    if (v[0].TU != v[2].TU || v[1].TU != v[3].TU || v[0].TV != v[1].TV || v[2].TV != v[3].TV) return false;
    QuadCommand q;
    q.x0 = v[0].X;
    q.y0 = v[0].Y;
    q.dx = v[1].X - v[0].X;
    q.dy = v[2].Y - v[0].Y;
    if (!std::isfinite(q.dx) || !std::isfinite(q.dy)) return false;
    // Both triangles of such a strip have the winding of the first: clockwise on screen when
    // dx * dy > 0. Zero area draws nothing in any mode.
    const double cross = double(q.dx) * double(q.dy);
    if (cross == 0) return true;
    if (cullMode_ == D3DCULL_CCW && cross < 0) return true;
    if (cullMode_ == D3DCULL_CW && cross > 0) return true;
    if (const SdlTexture* bound = inner_->Bound()) {
        auto found = images_.find(bound);
        if (found == images_.end()) return false;
        q.image = found->second;
    }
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
    q.blend = alphaBlend_ && !(srcBlend_ == D3DBLEND_ONE && destBlend_ == D3DBLEND_ZERO);
    commands_.push_back(std::move(q));
    return true;
}

HRESULT QuadDevice::DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices,
                                    uint32_t stride) {
    if (recording_ && inner_->InScene() && type == D3DPT_TRIANGLESTRIP && stride == sizeof(TLVertex) && fvfSet_ &&
        vertices && primitiveCount == 2 && inner_->Renderer() && Record(vertices))
        return D3D_OK;
    // Anything else goes through SDL, on top of what was recorded so far.
    Flush();
    return inner_->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
}

HRESULT QuadDevice::ReadBackBuffer(uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb) {
    Flush();
    return inner_->ReadBackBuffer(width, height, argb);
}

bool QuadDevice::Flush() {
    if (!recording_) return true;
    recording_ = false;
    SDL_Renderer* r = inner_->Renderer();
    if (!r) return false;
    if (!target_ || targetW_ != width_ || targetH_ != height_) {
        DropTarget();
        // The window's own format, so that the copy to the target is a plain copy.
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(r));
        const Uint32 format = windowFormat == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
        target_ = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!target_) return false;
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        targetW_ = width_;
        targetH_ = height_;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(target_, nullptr, &pixels, &pitch) != 0) return false;
    auto* words = static_cast<uint32_t*>(pixels);
    const int pitchWords = pitch / 4, bands = pool_->Bands(), w = width_, h = height_;
    const std::function<void(int)> job = [&](int band) {
        RasteriseBand(commands_, words, pitchWords, w, h, h * band / bands, h * (band + 1) / bands);
    };
    pool_->Run(job);
    SDL_UnlockTexture(target_);
    commands_.clear();
    // The whole target is replaced: clip rectangles of text drawn before belong to that frame.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(r, &clip);
        SDL_RenderSetClipRect(r, nullptr);
    }
    const int result = SDL_RenderCopy(r, target_, nullptr, nullptr);
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    return result == 0;
}

// ---- QuadFont ----

QuadFont::QuadFont(QuadDevice& device, std::unique_ptr<Font> inner) : device_(&device), inner_(std::move(inner)) {
    device.Adopt(this);
}

QuadFont::~QuadFont() {
    if (device_) device_->Forget(this);
}

HRESULT QuadFont::DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) {
    if (device_) device_->Flush();
    return inner_->DrawText(text, rect, format, argb);
}

SdlDevice* AsSdlDevice(Device& device) {
    if (auto* quads = dynamic_cast<QuadDevice*>(&device)) return &quads->Inner();
    return dynamic_cast<SdlDevice*>(&device);
}

}  // namespace kiv::gfx::detail
