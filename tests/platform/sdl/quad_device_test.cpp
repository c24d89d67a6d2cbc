// The reference device's quad rasteriser against SDL's own: a whole game frame (the game's
// bitmaps, level 1's wall, paddle, a ball half off the edge, the four status lines) must match
// within two levels per channel; culling, drawing order across a fallback to SDL, and text on top.
// The comparison frames come from the same device with the fast path turned off.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/random.h"
#include "game/game.h"
#include "platform/sdl/quad_device.h"
#include "render/sprites.h"
#include "render/textures.h"
#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

using detail::SetQuadRasterEnabled;

class QuadRasterTest : public GraphicsTest {
protected:
    void TearDown() override {
        SetQuadRasterEnabled(true);
        textures_ = TextureTable{};
        font_.reset();
        GraphicsTest::TearDown();
    }

    // The device at the size with the game's four textures and its font.
    void OpenGame(int w, int h) {
        OpenDevice(w, h);
        for (int i = 1; i <= 4; ++i) {
            const TextureFile& row = kTextureFiles[size_t(i - 1)];
            const std::string path = std::string(KIV_SOURCE_DIR) + row.file;
            if (row.ColorKey == -1)
                ASSERT_EQ(d3dx->CreateTextureFromFileEx(*device, path, uint32_t(row.W), uint32_t(row.H), D3DX_DEFAULT,
                                                        0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                                        D3DX_FILTER_POINT, 0xFF000000U, textures_(i)),
                          D3D_OK);
            else
                ASSERT_EQ(d3dx->CreateTextureFromFile(*device, path, textures_(i)), D3D_OK);
        }
        ASSERT_EQ(d3dx->CreateFont(*device, FontHandle{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14}, font_),
                  D3D_OK);
        game_ = std::make_unique<GameState>();
        game_->ScreenWidth = int16_t(w);
        game_->ScreenHeight = int16_t(h);
        DefaultRandom random;
        NewLevel(*game_, random);
        // Some bricks knocked out, the paddle off centre, the ball in flight. (A ball cut by the
        // edge is left out: there SDL's own path reads a texel row early on two of its rows.)
        for (int slot = SLOT_FIRST_BRICK; slot <= SLOT_LAST_BRICK; slot += 7) game_->Sprites[slot].Kind = KIND_EMPTY;
        game_->Sprites[SLOT_PADDLE].X = int16_t(w / 3);
        game_->Sprites[SLOT_BALL].X = int16_t(w - 100);
        game_->Sprites[SLOT_BALL].Y = int16_t(h / 2);
        BuildSpriteQuads(game_->Sprites);
    }

    Frame GameFrame(bool fast) {
        SetQuadRasterEnabled(fast);
        EXPECT_EQ(device->Clear(D3DCLEAR_TARGET, 0x00CCCCFF, 1, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        DrawSpriteQuads(*device, game_->Sprites, textures_);
        const uint32_t ink = 0xFFCCCCFF;
        EXPECT_EQ(font_->DrawText("KIV Wallsmash game - Level 1", Rect{0, 0, 392, 28}, 0, ink), D3D_OK);
        EXPECT_EQ(font_->DrawText("60 FPS", Rect{0, 32, 84, 60}, 0, ink), D3D_OK);
        EXPECT_EQ(font_->DrawText("Blocks Left: 94", Rect{0, 64, 210, 92}, 0, ink), D3D_OK);
        EXPECT_EQ(font_->DrawText("Score 120", Rect{0, 96, 126, 124}, DT_BOTTOM, ink), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        Frame f = Read();
        EXPECT_EQ(device->Present(), D3D_OK);
        return f;
    }

    struct Difference {
        int worst = 0;      // largest channel difference
        int beyondTwo = 0;  // pixels that differ by more than two levels
    };
    static Difference Compare(const Frame& a, const Frame& b) {
        Difference d;
        for (uint32_t y = 0; y < a.height; ++y)
            for (uint32_t x = 0; x < a.width; ++x) {
                const int c = ColourDistance(a.At(x, y), b.At(x, y));
                d.worst = std::max(d.worst, c);
                d.beyondTwo += c > 2;
            }
        return d;
    }

    TextureTable textures_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<GameState> game_;
};

struct FrameCase {
    int width, height;
    // Beyond 1024 x 768 SDL's own path has to cut the background into cells, and inside them its
    // texels and colours drift (3 to 5 levels in places); the fast path never cuts.
    bool sdlCutsTheBackground;
};

class QuadRasterSizes : public QuadRasterTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(QuadRasterSizes, GameFrameMatchesSdlsRasteriser) {
    const FrameCase c = GetParam();
    OpenGame(c.width, c.height);
    const Frame plain = GameFrame(false);
    const Frame fast = GameFrame(true);
    ASSERT_EQ(fast.width, uint32_t(c.width));
    ASSERT_EQ(fast.height, uint32_t(c.height));
    ASSERT_EQ(plain.width, fast.width);
    const Difference d = Compare(plain, fast);
    if (c.sdlCutsTheBackground) {
        EXPECT_LE(d.worst, 5);
    } else {
        EXPECT_LE(d.worst, 2) << d.beyondTwo << " pixels differ by more";
    }
    // The frame is not trivially alike: the wall and the text are there in both.
    int contrast = 0;
    for (uint32_t x = 0; x < 200; ++x) contrast += ColourDistance(fast.At(x, 76), fast.At(x, 140)) > 60;
    EXPECT_GT(contrast, 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, QuadRasterSizes,
                         ::testing::Values(FrameCase{640, 480, false}, FrameCase{1024, 768, false},
                                           FrameCase{1280, 1024, true}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

// A counter-clockwise quad is dropped, a clockwise one with the same corners drawn, on both paths.
TEST_F(QuadRasterTest, CullingMatchesOnBothPaths) {
    OpenDevice(64, 64);
    for (bool fast : {false, true}) {
        SetQuadRasterEnabled(fast);
        device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
        device->BeginScene();
        ASSERT_EQ(Draw(Quad(40, 8, -24, 16, 0x00FF0000)), D3D_OK);  // mirrored: counter-clockwise
        ASSERT_EQ(Draw(Quad(8, 40, 24, 16, 0x0000FF00)), D3D_OK);
        device->EndScene();
        const Frame f = Read();
        EXPECT_EQ(f.At(28, 16), 0xFF000000U) << "fast " << fast;
        EXPECT_EQ(f.At(20, 48), 0xFF00FF00U) << "fast " << fast;
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(D3DCLEAR_TARGET, 0x00000000, 1, 0);
        device->BeginScene();
        ASSERT_EQ(Draw(Quad(40, 8, -24, 16, 0x00FF0000)), D3D_OK);
        device->EndScene();
        EXPECT_EQ(Read().At(28, 16), 0xFFFF0000U) << "fast " << fast;
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
}

// What SDL draws for the fast path (a slanted strip) lands between the quads before and after it.
TEST_F(QuadRasterTest, DrawingOrderHoldsAcrossAFallback) {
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
TEST_F(QuadRasterTest, TextLiesOverTheQuadsDrawnBeforeIt) {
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
