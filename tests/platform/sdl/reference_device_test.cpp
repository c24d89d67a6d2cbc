// The reference device's rasteriser: it draws axis-aligned rectangles and refuses any other
// strip; text lies over what was drawn before it and under what comes after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/random.h"
#include "game/game.h"
#include "render/sprites.h"
#include "render/textures.h"
#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

using ReferenceDeviceTest = GraphicsTest;

// The reference device draws what the game draws, axis-aligned rectangles: any other strip (a
// slanted one, the same rectangle with its corners in another order, a single triangle) fails
// with D3DERR_INVALIDCALL and draws nothing, and the quads before and after it are drawn.
TEST_F(ReferenceDeviceTest, AStripThatIsNoAxisAlignedRectangleFailsAndDrawsNothing) {
    OpenDevice(64, 64);
    const std::vector<TLVertex> quad = Quad(0, 0, 64, 40, 0x00FF0000);
    const std::vector<TLVertex> slanted{{0, 0, 0, 1, 0x00FF0000, 0, 0, 0},
                                        {64, 0, 0, 1, 0x00FF0000, 0, 1, 0},
                                        {0, 40, 0, 1, 0x00FF0000, 0, 0, 1},
                                        {64, 30, 0, 1, 0x00FF0000, 0, 1, 1}};
    const std::vector<TLVertex> turned{quad[1], quad[3], quad[0], quad[2]};
    for (int32_t cull : {D3DCULL_CCW, D3DCULL_NONE}) {
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, cull), D3D_OK);
        device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
        device->BeginScene();
        ASSERT_EQ(Draw(Quad(0, 0, 64, 64, 0x000000FF)), D3D_OK);  // blue everywhere
        EXPECT_EQ(Draw(slanted), D3DERR_INVALIDCALL);
        EXPECT_EQ(Draw(turned), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, quad.data(), sizeof(TLVertex)), D3DERR_INVALIDCALL);
        ASSERT_EQ(Draw(Quad(8, 8, 8, 8, 0x0000FF00)), D3D_OK);  // a green square after them
        device->EndScene();
        const Frame f = Read();
        EXPECT_EQ(f.At(12, 12), 0xFF00FF00U) << "cull mode " << cull;
        EXPECT_EQ(f.At(40, 4), 0xFF0000FFU) << "cull mode " << cull;
        EXPECT_EQ(f.At(40, 60), 0xFF0000FFU) << "cull mode " << cull;
        EXPECT_EQ(device->Present(), D3D_OK);
    }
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
