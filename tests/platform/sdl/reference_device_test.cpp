// The reference device's rasteriser: its two paths (axis-aligned quads, and any other triangle)
// agree on the same rectangle; drawing order holds across them; text lies over what was drawn
// before it and under what comes after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/random.h"
#include "game/game.h"
#include "platform/sdl/reference_device.h"
#include "render/sprites.h"
#include "render/textures.h"
#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

using ReferenceDeviceTest = GraphicsTest;

// The same rectangle as a sprite's strip and with its corners in another order (which only the
// plain triangle path draws): the same pixels, within one level of colour rounding. Colours vary
// along X alone, so either diagonal split interpolates the same; the 8 x 8 texture lies on whole
// multiples of its size, so no pixel centre falls on a texel edge.
TEST_F(ReferenceDeviceTest, BothPathsDrawARectangleAlike) {
    OpenDevice(64, 48);
    std::unique_ptr<Texture> tex;
    const std::string path = WriteBitmap("c.bmp", 8, 8, [](int x, int y) {
        return 0xFF404040U + (uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | uint32_t((x ^ y) * 20));
    });
    ASSERT_EQ(d3dx->CreateTextureFromFileEx(*device, path, 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                            D3DX_FILTER_POINT, D3DX_FILTER_POINT, 0, tex),
              D3D_OK);
    const std::vector<TLVertex> quad = Quad(8, 8, 48, 32, 0x00FF2010, 0x0010C0FF, 0x00FF2010, 0x0010C0FF);
    Frame frames[2];
    for (int i = 0; i < 2; ++i) {
        device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
        device->BeginScene();
        device->SetTexture(0, tex.get());
        ASSERT_EQ(Draw(i == 0 ? quad : std::vector<TLVertex>{quad[1], quad[3], quad[0], quad[2]}), D3D_OK);
        device->EndScene();
        frames[i] = Read();
    }
    int worst = 0, lit = 0;
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            worst = std::max(worst, ColourDistance(frames[0].At(x, y), frames[1].At(x, y)));
            lit += frames[0].At(x, y) != 0xFF000000U;
        }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(lit, 48 * 32);
}

// A slanted strip wound counter-clockwise is culled like a quad; with culling off it is drawn.
TEST_F(ReferenceDeviceTest, SlantedStripsAreCulledByWinding) {
    OpenDevice(64, 64);
    const std::vector<TLVertex> ccw{{0, 0, 0, 1, 0x00FF0000, 0, 0, 0},
                                    {0, 40, 0, 1, 0x00FF0000, 0, 0, 1},
                                    {64, 0, 0, 1, 0x00FF0000, 0, 1, 0},
                                    {64, 30, 0, 1, 0x00FF0000, 0, 1, 1}};
    for (int32_t mode : {D3DCULL_CCW, D3DCULL_NONE}) {
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, mode), D3D_OK);
        device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
        device->BeginScene();
        ASSERT_EQ(Draw(ccw), D3D_OK);
        device->EndScene();
        EXPECT_EQ(Read().At(30, 10), mode == D3DCULL_CCW ? 0xFF000000U : 0xFFFF0000U) << "cull mode " << mode;
    }
}

// A slanted strip (the plain path) lands between the quads before and after it.
TEST_F(ReferenceDeviceTest, DrawingOrderHoldsAcrossAFallback) {
    OpenDevice(64, 64);
    device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
    device->BeginScene();
    ASSERT_EQ(Draw(Quad(0, 0, 64, 64, 0x000000FF)), D3D_OK);  // blue everywhere
    const std::vector<TLVertex> slanted{{0, 0, 0, 1, 0x00FF0000, 0, 0, 0},
                                        {64, 0, 0, 1, 0x00FF0000, 0, 1, 0},
                                        {0, 40, 0, 1, 0x00FF0000, 0, 0, 1},
                                        {64, 30, 0, 1, 0x00FF0000, 0, 1, 1}};
    ASSERT_EQ(Draw(slanted), D3D_OK);  // red over the top, not a rectangle
    ASSERT_EQ(Draw(Quad(8, 8, 8, 8, 0x0000FF00)), D3D_OK);  // green square on the red
    device->EndScene();
    const Frame f = Read();
    EXPECT_EQ(f.At(12, 12), 0xFF00FF00U);
    EXPECT_EQ(f.At(40, 4), 0xFFFF0000U);
    EXPECT_EQ(f.At(40, 60), 0xFF0000FFU);
}

// Text drawn after quads stays on top of them; a quad drawn after the text covers it.
TEST_F(ReferenceDeviceTest, TextLiesOverTheQuadsDrawnBeforeIt) {
    OpenDevice(200, 60);
    std::unique_ptr<Font> font;
    ASSERT_EQ(d3dx->CreateFont(*device, FontHandle{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14}, font),
              D3D_OK);
    device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
    device->BeginScene();
    ASSERT_EQ(Draw(Quad(0, 0, 200, 60, 0x00202020)), D3D_OK);
    ASSERT_EQ(font->DrawText("MMMMMMMM", Rect{0, 0, 200, 28}, 0, 0xFFFFFFFF), D3D_OK);
    ASSERT_EQ(Draw(Quad(100, 0, 100, 60, 0x00202020)), D3D_OK);
    device->EndScene();
    const Frame f = Read();
    int bright = 0, coveredBright = 0;
    for (uint32_t y = 0; y < 28; ++y)
        for (uint32_t x = 0; x < 200; ++x) {
            const bool lit = Channel(f.At(x, y), 8) > 200;
            (x < 100 ? bright : coveredBright) += lit;
        }
    EXPECT_GT(bright, 50);
    EXPECT_EQ(coveredBright, 0);
    font.reset();
}

}  // namespace
}  // namespace kiv::gfx::testing
