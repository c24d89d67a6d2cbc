// The SDL graphics layer's own arithmetic: strips and culling, mode order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ref/geometry.h"
#include "platform/sdl/modes.h"

namespace kiv::gfx::detail {
namespace {

// Depth stays 0, the reciprocal w 1 and the second colour word 0, so each test spells out only
// what it varies.
TLVertex V(float x, float y, uint32_t colour = 0, float u = 0, float v = 0) { return {x, y, 0, 1, colour, 0, u, v}; }

TEST(StripTest, OddTrianglesKeepTheWindingOfTheFirst) {
    // A zigzag strip of four clockwise triangles: top row at y 0, bottom row at y 10.
    const TLVertex strip[] = {V(0, 0), V(10, 0), V(0, 10), V(10, 10), V(0, 20), V(10, 20)};
    std::vector<Triangle> out;
    // A strip of n triangles reads n + 2 vertices, so these four use all six.
    AssembleStrip(strip, 4, D3DCULL_CCW, out);
    ASSERT_EQ(out.size(), 4u);
    // With y growing downwards a positive cross product is clockwise: the first triangle gives 10
    // * 10 = 100. Corners 1, 2, 3 in strip order would give -100, hence the swap in odd triangles.
    for (const Triangle& t : out) EXPECT_GT(Cross(t.v[0], t.v[1], t.v[2]), 0);
    EXPECT_EQ(out[1].v[0].x, 0);  // corners 1 and 2 of the strip, swapped
    EXPECT_EQ(out[1].v[0].y, 10);
    EXPECT_EQ(out[1].v[1].x, 10);
    EXPECT_EQ(out[1].v[1].y, 0);

    out.clear();
    // Every triangle counts as wound like the first, so the opposite cull mode drops all four, not
    // every other one.
    AssembleStrip(strip, 4, D3DCULL_CW, out);
    EXPECT_TRUE(out.empty());
    out.clear();
    const TLVertex flat[] = {V(0, 0), V(10, 0), V(20, 0), V(30, 0)};  // zero area: nothing
    // Without culling, only the zero area can leave the list empty.
    AssembleStrip(flat, 2, D3DCULL_NONE, out);
    EXPECT_TRUE(out.empty());
}

TEST(StripTest, ColourWordIsReadAsArgbAsItStands) {
    // The sum is 0x00FFC832: 255 in bits 16 to 23, 200 in bits 8 to 15, 50 in the lowest byte.
    const GeoVertex g = FromTLVertex(V(1, 2, 50 + 256 * 200 + 65536 * 255, 0.25f, 0.75f));
    EXPECT_EQ(g.r, 255);  // the B component lands in red
    EXPECT_EQ(g.g, 200);
    EXPECT_EQ(g.b, 50);
    EXPECT_EQ(g.u, 0.25f);
    EXPECT_EQ(g.v, 0.75f);
}

TEST(ModesTest, SdlFormatsMapToTheLibrarysCodes) {
    // Several SDL formats share one code, as channel order is not kept, and the unknown format
    // falls back to X8R8G8B8.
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
    // The refresh rate goes before the format in the mode, the reverse of the parameters here.
    auto mode = [](uint32_t w, uint32_t h, int32_t f, uint32_t hz) { return AdapterMode{{w, h, hz, f}, {}}; };
    std::vector<AdapterMode> modes = {mode(1024, 768, D3DFMT_X8R8G8B8, 75), mode(640, 480, D3DFMT_X8R8G8B8, 60),
                                      mode(1024, 768, D3DFMT_R5G6B5, 60),   mode(800, 600, D3DFMT_X8R8G8B8, 60),
                                      mode(1024, 600, D3DFMT_X8R8G8B8, 60), mode(1024, 768, D3DFMT_X8R8G8B8, 60),
                                      mode(640, 400, D3DFMT_R5G6B5, 70)};
    SortModes(modes);
    std::vector<std::tuple<uint32_t, uint32_t, int32_t, uint32_t>> got;
    for (const auto& m : modes) got.emplace_back(m.mode.Width, m.mode.Height, m.mode.Format, m.mode.RefreshRate);
    // Depth decides, not the format's numeric code: R5G6B5 (23) precedes X8R8G8B8 (22) at 1024 x
    // 768.
    const std::vector<std::tuple<uint32_t, uint32_t, int32_t, uint32_t>> want = {
        {640, 400, D3DFMT_R5G6B5, 70},    {640, 480, D3DFMT_X8R8G8B8, 60}, {800, 600, D3DFMT_X8R8G8B8, 60},
        {1024, 600, D3DFMT_X8R8G8B8, 60}, {1024, 768, D3DFMT_R5G6B5, 60},  {1024, 768, D3DFMT_X8R8G8B8, 60},
        {1024, 768, D3DFMT_X8R8G8B8, 75}};
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kiv::gfx::detail
