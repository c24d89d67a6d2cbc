// The SDL graphics layer's own arithmetic: strips and culling, clipping and cutting, pacing, mode order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "platform/sdl/geometry.h"
#include "platform/sdl/modes.h"
#include "platform/sdl/pacing.h"
#include "tests/support/manual_clock.h"

namespace kiv::gfx::detail {
namespace {

TLVertex V(float x, float y, uint32_t colour = 0, float u = 0, float v = 0) { return {x, y, 0, 1, colour, 0, u, v}; }

TEST(StripTest, OddTrianglesKeepTheWindingOfTheFirst) {
    // A zigzag strip of four clockwise triangles: top row at y 0, bottom row at y 10.
    const TLVertex strip[] = {V(0, 0), V(10, 0), V(0, 10), V(10, 10), V(0, 20), V(10, 20)};
    std::vector<Triangle> out;
    AssembleStrip(strip, 4, D3DCULL_CCW, out);
    ASSERT_EQ(out.size(), 4u);
    for (const Triangle& t : out) EXPECT_GT(Cross(t.v[0], t.v[1], t.v[2]), 0);
    EXPECT_EQ(out[1].v[0].x, 0);  // corners 1 and 2 of the strip, swapped
    EXPECT_EQ(out[1].v[0].y, 10);
    EXPECT_EQ(out[1].v[1].x, 10);
    EXPECT_EQ(out[1].v[1].y, 0);

    out.clear();
    AssembleStrip(strip, 4, D3DCULL_CW, out);
    EXPECT_TRUE(out.empty());
    out.clear();
    const TLVertex flat[] = {V(0, 0), V(10, 0), V(20, 0), V(30, 0)};  // zero area: nothing
    AssembleStrip(flat, 2, D3DCULL_NONE, out);
    EXPECT_TRUE(out.empty());
}

TEST(StripTest, ColourWordIsReadAsArgbAsItStands) {
    const GeoVertex g = FromTLVertex(V(1, 2, 50 + 256 * 200 + 65536 * 255, 0.25f, 0.75f));
    EXPECT_EQ(g.r, 255);  // the B component lands in red
    EXPECT_EQ(g.g, 200);
    EXPECT_EQ(g.b, 50);
    EXPECT_EQ(g.u, 0.25f);
    EXPECT_EQ(g.v, 0.75f);
}

struct RasteriserCase {
    int w, h;
    bool safe;
};

class RasteriserLimitTest : public ::testing::TestWithParam<RasteriserCase> {};

TEST_P(RasteriserLimitTest, FullWindowTriangleOfA512TextureAgainstTheOverflow) {
    const auto c = GetParam();
    EXPECT_EQ(SafeForRasteriser(double(c.w) * c.h, c.w, c.h, 512), c.safe);
}

// Sizes where one whole quad crashed SDL 2.26.5 are unsafe; those that drew fine at 640x480 and
// 1024x768 are safe and are handed to SDL uncut.
INSTANTIATE_TEST_SUITE_P(Sizes, RasteriserLimitTest,
                         ::testing::Values(RasteriserCase{640, 480, true}, RasteriserCase{800, 600, true},
                                           RasteriserCase{1024, 768, true}, RasteriserCase{1280, 960, false},
                                           RasteriserCase{1440, 900, false}, RasteriserCase{1600, 1200, false},
                                           RasteriserCase{1920, 1080, false}, RasteriserCase{2560, 1440, false}));

TEST(CutTest, SafeCellsShrinkWithTheTexture) {
    EXPECT_EQ(SafeCellSize(0), 1024);
    EXPECT_EQ(SafeCellSize(512), 512);
    int previous = 1024;
    for (double texel : {64.0, 512.0, 2048.0, 8192.0, 16384.0}) {
        const int cell = SafeCellSize(texel);
        EXPECT_LE(cell, previous);
        EXPECT_TRUE(SafeForRasteriser(double(cell) * cell, cell, cell, texel)) << texel;
        previous = cell;
    }
}

double PlaneAt(const Triangle& t, float GeoVertex::*attr, double x, double y) {
    const double area = Cross(t.v[0], t.v[1], t.v[2]);
    const GeoVertex p{float(x), float(y)};
    const double w0 = Cross(t.v[1], t.v[2], p) / area, w1 = Cross(t.v[2], t.v[0], p) / area;
    return w0 * (t.v[0].*attr) + w1 * (t.v[1].*attr) + (1 - w0 - w1) * (t.v[2].*attr);
}

struct CutCase {
    const char* name;
    Triangle tri;
    float width, height;
    int textureSize;
    double expectedArea;  // twice the area inside the target
};

class ClipAndCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(ClipAndCutTest, PiecesCoverTheVisiblePartSafelyWithTheSameInterpolation) {
    const CutCase c = GetParam();
    std::vector<GeoVertex> out;
    ClipAndCut(c.tri, c.width, c.height, c.textureSize, c.textureSize, out);
    ASSERT_EQ(out.size() % 3, 0u);
    double covered = 0;
    for (size_t i = 0; i < out.size(); i += 3) {
        const double cross = std::fabs(Cross(out[i], out[i + 1], out[i + 2]));
        covered += cross;
        double maxTexel = 0, minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
        for (size_t k = i; k < i + 3; ++k) {
            const GeoVertex& v = out[k];
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, c.width);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, c.height);
            minX = std::min<double>(minX, v.x), maxX = std::max<double>(maxX, v.x);
            minY = std::min<double>(minY, v.y), maxY = std::max<double>(maxY, v.y);
            maxTexel = std::max({maxTexel, std::fabs(double(v.u)) * c.textureSize, std::fabs(double(v.v)) * c.textureSize});
            for (auto attr : {&GeoVertex::r, &GeoVertex::g, &GeoVertex::b})
                EXPECT_NEAR(v.*attr, PlaneAt(c.tri, attr, v.x, v.y), 0.05) << c.name;
            for (auto attr : {&GeoVertex::u, &GeoVertex::v})
                EXPECT_NEAR(v.*attr, PlaneAt(c.tri, attr, v.x, v.y), 1e-4) << c.name;
        }
        EXPECT_TRUE(SafeForRasteriser(cross, maxX - minX, maxY - minY, std::ceil(maxTexel))) << c.name;
    }
    EXPECT_NEAR(covered, c.expectedArea, c.expectedArea * 1e-5 + 1e-3) << c.name;
}

Triangle T(GeoVertex a, GeoVertex b, GeoVertex c) { return Triangle{{a, b, c}}; }

INSTANTIATE_TEST_SUITE_P(
    Triangles, ClipAndCutTest,
    ::testing::Values(
        CutCase{"small, inside: as it is", T({10, 10, 255, 0, 0, 0, 0}, {42, 10, 0, 255, 0, 1, 0}, {10, 42, 0, 0, 255, 0, 1}),
                640, 480, 32, 32.0 * 32},
        CutCase{"half of a 2560x1440 background",
                T({0, 0, 255, 255, 255, 0, 0}, {2560, 0, 255, 200, 0, 1, 0}, {0, 1440, 50, 100, 150, 0, 1}), 2560,
                1440, 512, 2560.0 * 1440},
        CutCase{"the other half, reordered",
                T({0, 1440, 50, 100, 150, 0, 1}, {2560, 0, 255, 200, 0, 1, 0}, {2560, 1440, 0, 0, 0, 1, 1}), 2560,
                1440, 512, 2560.0 * 1440},
        CutCase{"partly off screen on every side",
                T({-500, -300, 0, 0, 0, 0, 0}, {900, -300, 255, 0, 0, 1, 0}, {-500, 1100, 0, 255, 0, 0, 1}), 640,
                480, 512, 345600},  // the part of the screen with x + y <= 600
        CutCase{"far outside", T({5000, 5000, 0, 0, 0, 0, 0}, {6000, 5000, 0, 0, 0, 1, 0}, {5000, 6000, 0, 0, 0, 0, 1}),
                640, 480, 512, 0},
        CutCase{"huge coordinates across the screen",
                T({-1e7f, -1e7f, 0, 0, 0, 0, 0}, {3e7f, -1e7f, 255, 0, 0, 1, 0}, {-1e7f, 3e7f, 0, 255, 0, 0, 1}),
                1920, 1080, 4096, 1920.0 * 1080 * 2}));

TEST(CutTest, ForcedCellsCutEvenSafeTriangles) {
    const Triangle t = T({0, 0, 0, 0, 0, 0, 0}, {300, 0, 0, 0, 0, 1, 0}, {0, 300, 0, 0, 0, 0, 1});
    std::vector<GeoVertex> whole, cut;
    ClipAndCut(t, 640, 480, 16, 16, whole);
    ClipAndCut(t, 640, 480, 16, 16, cut, 100);
    EXPECT_EQ(whole.size(), 3u);
    EXPECT_GT(cut.size(), 3u * 6);
    for (const GeoVertex& v : cut) {
        // Corners of the pieces lie on the grid or on the triangle's own edges.
        const bool onGrid = std::fmod(v.x, 100.0f) == 0 || std::fmod(v.y, 100.0f) == 0;
        const bool onEdge = std::fabs(v.x + v.y - 300) < 1e-3;
        EXPECT_TRUE(onGrid || onEdge) << v.x << "," << v.y;
    }
}

TEST(PacerTest, WaitsForTheFirstBoundaryStrictlyAfterNow) {
    ManualClock clock(7'000'000);
    PresentPacer pacer(clock, 50);  // 20 ms
    pacer.WaitForNextRefresh();
    EXPECT_EQ(clock.NowMicros(), 7'020'000u);
    clock.AdvanceMicros(19'999);
    pacer.WaitForNextRefresh();
    EXPECT_EQ(clock.NowMicros(), 7'040'000u);
    clock.AdvanceMicros(20'000);  // exactly on a boundary: the next one
    pacer.WaitForNextRefresh();
    EXPECT_EQ(clock.NowMicros(), 7'080'000u);
    clock.AdvanceMicros(65'000);  // three boundaries missed: the grid stays
    pacer.WaitForNextRefresh();
    EXPECT_EQ(clock.NowMicros(), 7'160'000u);
}

TEST(PacerTest, UnknownRateIsSixtyHertzRoundedUpNeverEarly) {
    ManualClock clock(0);
    PresentPacer pacer(clock, 0);
    EXPECT_EQ(pacer.RefreshHz(), 60u);
    for (int k = 1; k <= 120; ++k) {
        pacer.WaitForNextRefresh();
        const double boundary = k * 1e6 / 60;
        EXPECT_GE(double(clock.NowMicros()), boundary) << k;
        EXPECT_LT(double(clock.NowMicros()), boundary + 1) << k;
    }
}

TEST(ModesTest, SdlFormatsMapToTheLibrarysCodes) {
    const std::pair<uint32_t, int32_t> cases[] = {
        {SDL_PIXELFORMAT_RGB888, D3DFMT_X8R8G8B8},   {SDL_PIXELFORMAT_XRGB8888, D3DFMT_X8R8G8B8},
        {SDL_PIXELFORMAT_ARGB8888, D3DFMT_A8R8G8B8}, {SDL_PIXELFORMAT_RGB24, D3DFMT_R8G8B8},
        {SDL_PIXELFORMAT_BGR24, D3DFMT_R8G8B8},      {SDL_PIXELFORMAT_RGB565, D3DFMT_R5G6B5},
        {SDL_PIXELFORMAT_RGB555, D3DFMT_X1R5G5B5},   {SDL_PIXELFORMAT_ARGB1555, D3DFMT_A1R5G5B5},
        {SDL_PIXELFORMAT_BGR888, D3DFMT_X8R8G8B8},   {SDL_PIXELFORMAT_BGR565, D3DFMT_R5G6B5},
        {SDL_PIXELFORMAT_UNKNOWN, D3DFMT_X8R8G8B8}};
    for (const auto& [sdl, code] : cases) {
        EXPECT_EQ(FormatFromSdl(sdl), code) << SDL_GetPixelFormatName(sdl);
        EXPECT_TRUE(IsDisplayFormat(code));
    }
    EXPECT_FALSE(IsDisplayFormat(D3DFMT_UNKNOWN));
}

TEST(ModesTest, ModesSortByWidthHeightDepthThenRefresh) {
    auto mode = [](uint32_t w, uint32_t h, int32_t f, uint32_t hz) { return AdapterMode{{w, h, hz, f}, {}}; };
    std::vector<AdapterMode> modes = {
        mode(1024, 768, D3DFMT_X8R8G8B8, 75), mode(640, 480, D3DFMT_X8R8G8B8, 60), mode(1024, 768, D3DFMT_R5G6B5, 60),
        mode(800, 600, D3DFMT_X8R8G8B8, 60),  mode(1024, 600, D3DFMT_X8R8G8B8, 60), mode(1024, 768, D3DFMT_X8R8G8B8, 60),
        mode(640, 400, D3DFMT_R5G6B5, 70)};
    SortModes(modes);
    std::vector<std::tuple<uint32_t, uint32_t, int32_t, uint32_t>> got;
    for (const auto& m : modes) got.emplace_back(m.mode.Width, m.mode.Height, m.mode.Format, m.mode.RefreshRate);
    const std::vector<std::tuple<uint32_t, uint32_t, int32_t, uint32_t>> want = {
        {640, 400, D3DFMT_R5G6B5, 70},    {640, 480, D3DFMT_X8R8G8B8, 60},  {800, 600, D3DFMT_X8R8G8B8, 60},
        {1024, 600, D3DFMT_X8R8G8B8, 60}, {1024, 768, D3DFMT_R5G6B5, 60},   {1024, 768, D3DFMT_X8R8G8B8, 60},
        {1024, 768, D3DFMT_X8R8G8B8, 75}};
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kiv::gfx::detail
