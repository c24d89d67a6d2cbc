// The sprite passes on the scripted library: vertices and colours built from the sprite table,
// slots skipped and kept, the draw order, texture binds and the texture table's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "core/error.h"
#include "render/dx.h"
#include "render/sprites.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_graphics.h"

namespace kiv {
namespace {

Sprite MakeSprite(int16_t kind, int16_t x, int16_t y, int16_t w, int16_t h, CornerColor c0, CornerColor c1,
                  CornerColor c2, CornerColor c3) {
    Sprite s;
    s.Kind = kind;
    s.X = x, s.Y = y, s.W = w, s.H = h;
    s.Colors[0] = c0, s.Colors[1] = c1, s.Colors[2] = c2, s.Colors[3] = c3;
    return s;
}

void ExpectVertex(const TLVertex& v, float x, float y, uint32_t color, float u, float tv) {
    EXPECT_EQ(v.X, x);
    EXPECT_EQ(v.Y, y);
    EXPECT_EQ(v.Z, 0.0f);
    EXPECT_EQ(v.RHW, 1.0f);
    EXPECT_EQ(v.Color, color);
    EXPECT_EQ(v.Specular, 0u);
    EXPECT_EQ(v.TU, u);
    EXPECT_EQ(v.TV, tv);
}

TEST(UpdateSprites, CornersPositionsAndTextureCoordinates) {
    auto g = std::make_unique<GameState>();
    g->Sprites[3] = MakeSprite(KIND_BRICK, 34, 16, 32, 16, {50, 60, 70}, {200, 100, 50}, {1, 2, 3}, {0, 0, 255});
    UpdateSprites(*g);
    const TLVertex* v = g->Sprites[3].Verts;
    ExpectVertex(v[0], 34, 16, 50 + 256 * 60 + 65536 * 70, 0, 0);
    ExpectVertex(v[1], 66, 16, 200 + 256 * 100 + 65536 * 50, 1, 0);
    ExpectVertex(v[2], 34, 32, 1 + 256 * 2 + 65536 * 3, 0, 1);
    ExpectVertex(v[3], 66, 32, 0x00FF0000u, 1, 1);
}

// The paddle's components R 255, 200, 150, 50 with G and B 255 reach the device as ARGB words
// whose blue channel carries R: white at the top left shading to yellow at the bottom right.
TEST(UpdateSprites, PaddleShadesFromWhiteToYellow) {
    auto g = std::make_unique<GameState>();
    g->Sprites[SLOT_PADDLE] =
        MakeSprite(KIND_PADDLE, 256, 464, 64, 8, {255, 255, 255}, {200, 255, 255}, {150, 255, 255}, {50, 255, 255});
    UpdateSprites(*g);
    const TLVertex* v = g->Sprites[SLOT_PADDLE].Verts;
    EXPECT_EQ(v[0].Color, 0x00FFFFFFu);
    EXPECT_EQ(v[1].Color, 0x00FFFFC8u);
    EXPECT_EQ(v[2].Color, 0x00FFFF96u);
    EXPECT_EQ(v[3].Color, 0x00FFFF32u);
}

TEST(UpdateSprites, NegativeAndZeroSizesAreUsedAsTheyAre) {
    auto g = std::make_unique<GameState>();
    g->Sprites[SLOT_PADDLE] = MakeSprite(KIND_PADDLE, 100, 50, -3, 8, {}, {}, {}, {});
    g->Sprites[SLOT_BALL] = MakeSprite(KIND_BALL, -32768, 32767, 0, 32767, {}, {}, {}, {});
    UpdateSprites(*g);
    EXPECT_EQ(g->Sprites[SLOT_PADDLE].Verts[1].X, 97.0f);
    EXPECT_EQ(g->Sprites[SLOT_PADDLE].Verts[3].Y, 58.0f);
    // Sums beyond the 16-bit range are formed wide, not wrapped.
    EXPECT_EQ(g->Sprites[SLOT_BALL].Verts[0].X, -32768.0f);
    EXPECT_EQ(g->Sprites[SLOT_BALL].Verts[3].Y, 65534.0f);
}

TEST(UpdateSprites, SlotsNotInUseKeepTheirOldVertices) {
    auto g = std::make_unique<GameState>();
    const TLVertex old = MakeTLVertex(1, 2, 3, 4, 5, 6, 7, 8);
    for (int slot : {0, 5, 6, 7}) {
        g->Sprites[slot] = MakeSprite(KIND_BRICK, 10, 10, 32, 16, {9, 9, 9}, {}, {}, {});
        for (TLVertex& v : g->Sprites[slot].Verts) v = old;
    }
    g->Sprites[5].Kind = KIND_EMPTY;  // a knocked-out brick
    g->Sprites[6].Kind = -1;
    g->Sprites[1000] = MakeSprite(KIND_BALL, 7, 8, 9, 9, {}, {}, {}, {});
    UpdateSprites(*g);
    for (int slot : {0, 5, 6}) {
        for (const TLVertex& v : g->Sprites[slot].Verts) {
            EXPECT_EQ(v.X, 1.0f) << "slot " << slot;
            EXPECT_EQ(v.Color, 5u) << "slot " << slot;
        }
    }
    EXPECT_EQ(g->Sprites[7].Verts[3].X, 42.0f);
    EXPECT_EQ(g->Sprites[1000].Verts[3].X, 16.0f);  // the last slot is built too

    // The brick grows back: rebuilt from its kept fields on the next pass.
    g->Sprites[5].Kind = KIND_BRICK;
    UpdateSprites(*g);
    ExpectVertex(g->Sprites[5].Verts[0], 10, 10, 9 + 256 * 9 + 65536 * 9, 0, 0);
    ExpectVertex(g->Sprites[5].Verts[3], 42, 26, 0, 1, 1);
}

TEST(UpdateSprites, ColourBeyondThirtyTwoBitsIsAnOverflow) {
    auto g = std::make_unique<GameState>();
    g->Sprites[3] = MakeSprite(KIND_BRICK, 0, 0, 1, 1, {32767, 32767, 32767}, {}, {}, {});
    const std::optional<RuntimeError> e = test::Raised([&] { UpdateSprites(*g); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->Number(), err::Overflow);
    // Nothing was built, so the next pass meets the same error; mended, the brick is built.
    EXPECT_THROW(UpdateSprites(*g), RuntimeError);
    g->Sprites[3].Colors[0] = {1, 2, 3};
    UpdateSprites(*g);
    ExpectVertex(g->Sprites[3].Verts[0], 0, 0, 1 + 256 * 2 + 65536 * 3, 0, 0);
    // Negative components pack as the signed value's bits.
    EXPECT_EQ(PackCornerColor({-1, 0, 0}), -1);
}

// Every pass rebuilds every sprite in use, however its fields were reached: through a reference
// kept from an earlier pass, a const read, or vertices written by hand in between.
TEST(UpdateSprites, EveryPassRebuildsEverySpriteInUseFromItsFields) {
    auto g = std::make_unique<GameState>();
    g->Sprites[SLOT_BALL] = MakeSprite(KIND_BALL, 100, 200, 9, 9, {1, 1, 1}, {}, {}, {});
    Sprite& kept = g->Sprites[SLOT_BALL];
    UpdateSprites(*g);
    kept.X = 50;  // written through the reference taken before the last pass
    UpdateSprites(*g);
    ExpectVertex(g->Sprites[SLOT_BALL].Verts[0], 50, 200, 1 + 256 + 65536, 0, 0);
    ExpectVertex(g->Sprites[SLOT_BALL].Verts[3], 59, 209, 0, 1, 1);

    kept.Verts[1].X = 1234;  // stray vertices do not survive the next pass
    kept.Y = 10;
    UpdateSprites(*g);
    ExpectVertex(std::as_const(g->Sprites)[SLOT_BALL].Verts[1], 59, 10, 0, 1, 0);
}

// Slots outside 0..1000 are a subscript error, for writing, reading and runs alike.
TEST(SpriteTable, IndexOutsideTheSlotsIsSubscriptOutOfRange) {
    auto g = std::make_unique<GameState>();
    const std::function<void()> accesses[] = {
        [&] { g->Sprites[SPRITE_SLOTS].Kind = KIND_BALL; },
        [&] { (void)std::as_const(g->Sprites)[size_t(-1)]; },
        [&] { (void)g->Sprites.Slots(900, SPRITE_SLOTS); },
        [&] { (void)std::as_const(g->Sprites).Slots(5, 4); },
    };
    for (size_t i = 0; i < std::size(accesses); ++i) {
        try {
            accesses[i]();
            ADD_FAILURE() << "access " << i << ": no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), err::SubscriptOutOfRange) << "access " << i;
        }
    }
    // The last slot is one like the others.
    g->Sprites[SPRITE_SLOTS - 1].Kind = KIND_BALL;
    EXPECT_EQ(std::as_const(g->Sprites)[SPRITE_SLOTS - 1].Kind, KIND_BALL);
}

class RenderSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_->adapters.push_back(gfx::ScriptedAdapter::Named("Test", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8}}));
        script_->fileExists = [](const std::string&) { return true; };
        dx_ = gfx::CreateScriptedGraphics(script_);
        d3d_ = dx_->Direct3DCreate();
        d3dx_ = dx_->CreateD3DX();
        gfx::PresentParameters pp{};
        pp.Windowed = 1;
        ASSERT_EQ(d3d_->CreateDevice(0, gfx::D3DDEVTYPE_HAL, nullptr, 0x20, pp, device_), gfx::D3D_OK);
        // Serial numbers 1..4 for entries 1..4.
        for (int i = 1; i <= 4; ++i) {
            std::string name = "t";  // appended, not "t" + ...: GCC 12 at -O3 warns falsely on that
            name += std::to_string(i);
            ASSERT_EQ(d3dx_->CreateTextureFromFile(*device_, name, textures_(i)), gfx::D3D_OK);
        }
        ASSERT_EQ(device_->BeginScene(), gfx::D3D_OK);
        script_->ClearLog();
    }

    std::shared_ptr<gfx::Script> script_ = std::make_shared<gfx::Script>();
    std::unique_ptr<gfx::DirectX> dx_;
    std::unique_ptr<gfx::Direct3D> d3d_;
    std::unique_ptr<gfx::D3DX> d3dx_;
    std::unique_ptr<gfx::Device> device_;
    TextureTable textures_;
};

TEST_F(RenderSpritesTest, OneBindAndOneStripPerSpriteInSlotOrder) {
    auto g = std::make_unique<GameState>();
    g->Sprites[0] = MakeSprite(KIND_BALL, 0, 0, 9, 9, {}, {}, {}, {});  // slot 0 is never drawn
    g->Sprites[SLOT_BACKGROUND] = MakeSprite(KIND_BACKGROUND, 0, 0, 640, 480, {}, {}, {}, {});
    g->Sprites[SLOT_PADDLE] = MakeSprite(KIND_PADDLE, 256, 464, 64, 8, {}, {}, {}, {});
    g->Sprites[3] = MakeSprite(KIND_BRICK, 34, 16, 32, 16, {}, {}, {}, {});
    g->Sprites[4] = MakeSprite(KIND_BRICK, 68, 16, 32, 16, {}, {}, {}, {});
    g->Sprites[5] = MakeSprite(KIND_EMPTY, 102, 16, 32, 16, {}, {}, {}, {});
    g->Sprites[SLOT_BALL] = MakeSprite(KIND_BALL, 288, 462, 9, 9, {1, 2, 3}, {}, {}, {});
    UpdateSprites(*g);
    RenderSprites(*device_, *g, textures_);

    EXPECT_EQ(script_->Described(),
              (std::vector<std::string>{"SetTexture(0,2)", "DrawPrimitiveUP(5,2,32,2)", "SetTexture(0,1)",
                                        "DrawPrimitiveUP(5,2,32,1)", "SetTexture(0,3)", "DrawPrimitiveUP(5,2,32,3)",
                                        "SetTexture(0,3)", "DrawPrimitiveUP(5,2,32,3)", "SetTexture(0,4)",
                                        "DrawPrimitiveUP(5,2,32,4)"}));
    // The device reads the slot's own vertices.
    const gfx::ScriptedCall* ball = script_->Last("DrawPrimitiveUP");
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ball->vertices[i].X, g->Sprites[SLOT_BALL].Verts[i].X);
        EXPECT_EQ(ball->vertices[i].Y, g->Sprites[SLOT_BALL].Verts[i].Y);
        EXPECT_EQ(ball->vertices[i].Color, g->Sprites[SLOT_BALL].Verts[i].Color);
    }
    EXPECT_EQ(ball->vertices[0].Color, 1u + 256 * 2 + 65536 * 3);
}

// The passes stop where the table's slots were last handed out: a sprite put far past the ball
// after some passes is built and drawn on top from the next pass on.
TEST_F(RenderSpritesTest, ASlotFirstUsedAfterEarlierPassesIsBuiltAndDrawnLast) {
    auto g = std::make_unique<GameState>();
    g->Sprites[SLOT_BACKGROUND] = MakeSprite(KIND_BACKGROUND, 0, 0, 640, 480, {}, {}, {}, {});
    g->Sprites[SLOT_BALL] = MakeSprite(KIND_BALL, 288, 462, 9, 9, {}, {}, {}, {});
    UpdateSprites(*g);
    RenderSprites(*device_, *g, textures_);
    EXPECT_EQ(script_->Count("DrawPrimitiveUP"), 2);

    g->Sprites[700] = MakeSprite(KIND_PADDLE, 5, 6, 64, 8, {7, 0, 0}, {}, {}, {});
    script_->ClearLog();
    UpdateSprites(*g);
    RenderSprites(*device_, *g, textures_);
    EXPECT_EQ(script_->Described(),
              (std::vector<std::string>{"SetTexture(0,2)", "DrawPrimitiveUP(5,2,32,2)", "SetTexture(0,4)",
                                        "DrawPrimitiveUP(5,2,32,4)", "SetTexture(0,1)", "DrawPrimitiveUP(5,2,32,1)"}));
    ExpectVertex(g->Sprites[700].Verts[0], 5, 6, 7, 0, 0);
    ExpectVertex(g->Sprites[700].Verts[3], 69, 14, 0, 1, 1);
}

TEST_F(RenderSpritesTest, KindBeyondTheTextureTableIsAnErrorAfterTheSlotsBefore) {
    auto g = std::make_unique<GameState>();
    g->Sprites[1] = MakeSprite(KIND_BACKGROUND, 0, 0, 640, 480, {}, {}, {}, {});
    g->Sprites[2] = MakeSprite(5, 0, 0, 1, 1, {}, {}, {}, {});
    g->Sprites[3] = MakeSprite(KIND_BRICK, 0, 0, 1, 1, {}, {}, {}, {});
    const std::optional<RuntimeError> e = test::Raised([&] { RenderSprites(*device_, *g, textures_); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->Number(), err::SubscriptOutOfRange);
    EXPECT_EQ(script_->Count("DrawPrimitiveUP"), 1);
}

TEST_F(RenderSpritesTest, AFailingDrawIsAnErrorWithTheLibrarysCode) {
    auto g = std::make_unique<GameState>();
    g->Sprites[1] = MakeSprite(KIND_BACKGROUND, 0, 0, 640, 480, {}, {}, {}, {});
    script_->Fail("DrawPrimitiveUP", gfx::D3DERR_DEVICELOST, 1);
    const std::optional<RuntimeError> e = test::Raised([&] { RenderSprites(*device_, *g, textures_); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->Number(), gfx::D3DERR_DEVICELOST);
}

TEST_F(RenderSpritesTest, ReleaseTexturesEmptiesEntriesOneToFourInOrder) {
    ReleaseTextures(textures_);
    EXPECT_EQ(script_->Described(), (std::vector<std::string>{"ReleaseTexture(1)", "ReleaseTexture(2)",
                                                              "ReleaseTexture(3)", "ReleaseTexture(4)"}));
    for (const auto& t : textures_.Entries) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(script_->live.textures, 0);
    EXPECT_THROW(textures_(5), RuntimeError);
    EXPECT_THROW(textures_(-1), RuntimeError);
}

}  // namespace
}  // namespace kiv
