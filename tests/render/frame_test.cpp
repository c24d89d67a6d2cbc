// Whole frames on the SDL graphics layer (software renderer, no display), read back and checked
// for what the player sees: the clear colour, the shaded background, tinted bricks, the ball's
// transparent corners, culled sprites, the text, and a reference first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <unistd.h>
#include "core/error.h"
#include "game/game.h"
#include "platform/sdl/graphics.h"
#include "render/dx.h"
#include "render/status_lines.h"
#include "support.h"
#include "tests/support/raised.h"
#include "tests/support/read_back.h"
#include "tests/support/unprivileged.h"
#include "tools/bmp.h"

namespace kiv {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Frame {
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint32_t[]> argb;

    Rgb At(int x, int y) const {
        const uint32_t p = argb[static_cast<size_t>(y) * width + x];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
    double RowMean(int y, int x0, int x1) const {
        double sum = 0;
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
        return sum / (x1 - x0);
    }
};

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kClear{0xCC, 0xCC, 0xFF};

Sprite MakeSprite(int16_t kind, int16_t x, int16_t y, int16_t w, int16_t h, CornerColor all) {
    Sprite s;
    s.Kind = kind;
    s.X = x, s.Y = y, s.W = w, s.H = h;
    for (CornerColor& c : s.Colors) c = all;
    return s;
}

class FrameTest : public ::testing::Test {
protected:
    // A windowed device at the mode, on the software renderer, with the textures loaded.
    void Start(int16_t width, int16_t height) {
        modes_.ModeWidth[0] = width;
        modes_.ModeHeight[0] = height;
        modes_.ModeBpp[0] = 32;
        gfx_.SetSetupLists(choices_.Lists());
        gfx_.Initialize(form_, 0);
        ASSERT_NE(gfx_.D3DDevice, nullptr);
        LoadTextures(gfx_, textures_);
        game_->ScreenWidth = width;
        game_->ScreenHeight = height;
    }

    // One frame as the main loop draws it, read back before it is presented.
    Frame Draw(const std::function<void()>& overlay = {}) {
        UpdateSprites(*game_);
        gfx_.ClearDevice();
        gfx_.Begin3D();
        RenderSprites(gfx_, *game_, textures_);
        if (overlay) overlay();
        gfx_.End3D();
        Frame f;
        EXPECT_EQ(test::ReadBackBuffer(*gfx_.D3DDevice, f.width, f.height, f.argb), gfx::D3D_OK);
        gfx_.FlipPrimary();
        return f;
    }

    // The four status lines of a pass.
    void StatusLines() { DrawStatusLines(gfx_, *game_); }

    void Background(CornerColor top, CornerColor bottom) {
        Sprite& s = game_->Sprites[SLOT_BACKGROUND];
        s = MakeSprite(KIND_BACKGROUND, 0, 0, game_->ScreenWidth, game_->ScreenHeight, top);
        s.Colors[2] = s.Colors[3] = bottom;
    }

    test::Harness harness_;
    // The window outlives the device made on it.
    Window form_{*harness_.tk, test::GameWindowDesign()};
    ModeTables modes_;
    ClsKiv gfx_{*harness_.tk, [] { return gfx::CreateSdlGraphics(); }, modes_};
    // The software renderer is the one that exists without a display.
    test::Choices choices_{1, 0, kReferenceItem, 1, 0};
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    TextureTable textures_;
};

TEST_F(FrameTest, ClearColourShowsWhereNoSpriteCovers) {
    Start(640, 480);
    game_->Sprites[3] = MakeSprite(KIND_BRICK, 100, 50, 32, 16, {200, 200, 200});
    const Frame f = Draw();
    ASSERT_EQ(f.width, 640u);  // the back buffer is the whole mode
    ASSERT_EQ(f.height, 480u);
    int clear = 0, other = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inBrick = x >= 100 && x < 132 && y >= 50 && y < 66;
            if (inBrick)
                other += !Near(f.At(x, y), kClear, 0);
            else
                clear += Near(f.At(x, y), kClear, 0);
        }
    EXPECT_EQ(clear, 640 * 480 - 32 * 16);
    EXPECT_GT(other, 32 * 16 * 9 / 10);
}

TEST_F(FrameTest, BackgroundIsShadedDarkAtTheTopAndLightAtTheBottom) {
    Start(640, 480);
    Background({50, 50, 50}, {150, 150, 150});
    const Frame f = Draw();
    // The light texture times the vertex grey: about 50/255 of it at the top, 150/255 at the bottom.
    const double top = f.RowMean(0, 0, 640), middle = f.RowMean(240, 0, 640), bottom = f.RowMean(479, 0, 640);
    EXPECT_NEAR(top, 222 * 50 / 255.0, 12);
    EXPECT_NEAR(bottom, 222 * 150 / 255.0, 15);
    EXPECT_LT(top, middle);
    EXPECT_LT(middle, bottom);
    // Grey, not the clear colour, in every corner.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}}) {
        const Rgb c = f.At(x, y);
        EXPECT_LE(std::abs(c.r - c.b), 12) << x << "," << y;
    }
}

// Each corner's colour reaches the device with R and B swapped: R lands in the blue channel.
TEST_F(FrameTest, BrickIsTintedByItsFourCornerColours) {
    Start(640, 480);
    Sprite& brick = game_->Sprites[3];
    brick = MakeSprite(KIND_BRICK, 200, 100, 64, 64, {});
    brick.Colors[0] = {230, 40, 40};    // top left: blue on screen
    brick.Colors[1] = {40, 230, 40};    // top right: green
    brick.Colors[2] = {40, 40, 230};    // bottom left: red
    brick.Colors[3] = {230, 230, 230};  // bottom right: light grey
    const Frame f = Draw();
    const Rgb tl = f.At(204, 104), tr = f.At(259, 104), bl = f.At(204, 159), br = f.At(259, 159);
    EXPECT_GT(tl.b, tl.r + 80);
    EXPECT_GT(tl.b, tl.g + 80);
    EXPECT_GT(tr.g, tr.r + 80);
    EXPECT_GT(tr.g, tr.b + 80);
    EXPECT_GT(bl.r, bl.g + 80);
    EXPECT_GT(bl.r, bl.b + 80);
    EXPECT_LE(std::max({br.r, br.g, br.b}) - std::min({br.r, br.g, br.b}), 12);
    EXPECT_GT(br.r, 120);
    // Blended in between: the middle of the top edge mixes blue and green.
    const Rgb top = f.At(232, 106);
    EXPECT_GT(top.b, top.r + 30);
    EXPECT_GT(top.g, top.r + 30);
}

TEST_F(FrameTest, BallCornersShowWhatLiesBeneath) {
    Start(640, 480);
    Background({50, 50, 50}, {150, 150, 150});
    const Frame without = Draw();
    game_->Sprites[SLOT_BALL] = MakeSprite(KIND_BALL, 288, 200, 9, 9, {255, 255, 255});
    const Frame with = Draw();
    for (auto [x, y] : {std::pair{288, 200}, {296, 200}, {288, 208}, {296, 208}})
        EXPECT_TRUE(Near(with.At(x, y), without.At(x, y), 2)) << x << "," << y;
    // The ball itself is light over the dark background.
    const Rgb centre = with.At(292, 204);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r - without.At(292, 204).r, 80);
}

TEST_F(FrameTest, SpriteWithNegativeWidthIsNotDrawn) {
    Start(640, 480);
    Background({50, 50, 50}, {50, 50, 50});
    const Frame without = Draw();
    game_->Sprites[SLOT_PADDLE] = MakeSprite(KIND_PADDLE, 300, 400, 64, 8, {255, 255, 255});
    const Frame drawn = Draw();
    EXPECT_FALSE(Near(drawn.At(330, 403), without.At(330, 403), 40));  // the control: it shows
    game_->Sprites[SLOT_PADDLE].W = -40;  // narrowed past zero: spans 260..300 in the opposite winding
    const Frame culled = Draw();
    for (int y = 398; y < 410; ++y)
        for (int x = 255; x < 305; ++x) ASSERT_TRUE(Near(culled.At(x, y), without.At(x, y), 0)) << x << "," << y;
}

// Ink of the text lies in the colour's hue: every pixel mixes black and 0xCCCCFF.
TEST_F(FrameTest, TextIsDrawnInItsFixedColourWhateverTheMode) {
    Start(640, 480);
    Background({0, 0, 0}, {0, 0, 0});
    for (int32_t mode : {0, 8}) {
        const Frame f = Draw([&] { gfx_.DrawText(0, 200, "Blocks Left: 110", mode); });
        int ink = 0;
        Rgb brightest;
        for (int y = 200; y < 228; ++y)
            for (int x = 0; x < 224; ++x) {
                const Rgb c = f.At(x, y);
                if (c.b < 8) continue;
                ++ink;
                EXPECT_LE(std::abs(c.r - c.g), 3) << x << "," << y;
                EXPECT_NEAR(c.b, c.r * 255.0 / 204.0, 4) << x << "," << y;
                if (c.b > brightest.b) brightest = c;
            }
        EXPECT_GT(ink, 150) << "mode " << mode;
        EXPECT_TRUE(Near(brightest, {204, 204, 255}, 3)) << "mode " << mode;
        // Nothing outside the rectangle.
        for (int x = 0; x < 640; ++x) EXPECT_LT(f.At(x, 199).b, 8);
    }
}

TEST_F(FrameTest, ScoreLineIsAlignedToTheBottomOfItsRectangle) {
    Start(640, 480);
    Background({0, 0, 0}, {0, 0, 0});
    auto inkRows = [&](int32_t mode) {
        const Frame f = Draw([&] { gfx_.DrawText(0, 96, "Score 120", mode); });
        int first = -1, last = -1;
        for (int y = 90; y < 130; ++y)
            for (int x = 0; x < 126; ++x)
                if (f.At(x, y).b >= 8) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    const auto [topFirst, topLast] = inkRows(0);
    const auto [bottomFirst, bottomLast] = inkRows(8);
    ASSERT_GE(topFirst, 96);
    ASSERT_GT(bottomFirst, 0);
    // The line is lower by the rectangle's height (28) less the line's (22), and stays inside.
    EXPECT_NEAR(bottomFirst - topFirst, 6, 1);
    EXPECT_NEAR(bottomLast - topLast, 6, 1);
    EXPECT_LT(bottomLast, 124);
}

std::string FixturePath() { return std::string(KIV_FIXTURES_DIR) + "/render/first_frame_640x480.bmp"; }

// Level 1 from the program's own random sequence, after the first pass's update, with the
// status lines: compared with the reference image within a few levels per channel.
TEST_F(FrameTest, FirstFrameMatchesTheReferenceImage) {
    Start(640, 480);
    NewLevel(*game_, harness_.random);
    UpdateGame(*game_, harness_.random);
    const Frame f = Draw([&] { StatusLines(); });
    bmp::Image image(int32_t(f.width), int32_t(f.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = f.At(x, y);
            image.Set(x, y, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
        }
    if (std::getenv("KIV_UPDATE_FIXTURES")) {
        std::filesystem::create_directories(std::filesystem::path(FixturePath()).parent_path());
        ASSERT_TRUE(bmp::WriteFile(FixturePath(), image));
        GTEST_SKIP() << "reference image written to " << FixturePath();
    }
    const std::optional<bmp::Image> reference = bmp::ReadFile(FixturePath());
    ASSERT_TRUE(reference) << FixturePath();
    ASSERT_EQ(reference->width, image.width);
    ASSERT_EQ(reference->height, image.height);
    int differing = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* a = image.At(x, y);
            const uint8_t* b = reference->At(x, y);
            if (!Near({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, 4) && differing++ < 10)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(a[0]) << "," << int(a[1]) << ","
                              << int(a[2]) << ", reference " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
        }
    EXPECT_EQ(differing, 0);
}

class LargeFrameTest : public FrameTest, public ::testing::WithParamInterface<std::pair<int16_t, int16_t>> {};

TEST_P(LargeFrameTest, WholeFrameDrawsAtTheMode) {
    const auto [w, h] = GetParam();
    Start(w, h);
    NewLevel(*game_, harness_.random);
    UpdateGame(*game_, harness_.random);
    const Frame f = Draw([&] { StatusLines(); });
    ASSERT_EQ(f.width, uint32_t(w));
    ASSERT_EQ(f.height, uint32_t(h));
    // The background reaches every edge of the playfield: grey, lighter at the bottom.
    for (auto [x, y] : {std::pair{w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
        EXPECT_FALSE(Near(f.At(x, y), kClear, 10)) << x << "," << y;
    EXPECT_LT(f.RowMean(0, w - 200, w), f.RowMean(h - 1, w - 200, w));
    // The paddle shows at its place.
    const Sprite& paddle = game_->Sprites[SLOT_PADDLE];
    EXPECT_GT(f.At(paddle.X + 32, paddle.Y + 2).r, 180);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LargeFrameTest,
    ::testing::Values(std::pair<int16_t, int16_t>{1280, 960}, std::pair<int16_t, int16_t>{1440, 900},
                      std::pair<int16_t, int16_t>{1920, 1080}, std::pair<int16_t, int16_t>{2560, 1440}),
    [](const auto& param) { return std::to_string(param.param.first) + "x" + std::to_string(param.param.second); });

// Bitmaps as the real loader reads them: missing and broken files name themselves.
TEST(FrameBitmaps, MissingOrBrokenBitmapIsAnErrorNamingTheFile) {
    test::TempDir folder;
    std::filesystem::create_directories(folder.Path() + "/Bitmaps");
    for (const char* f : {"Paddle.bmp", "Background.bmp", "Ball.bmp"})
        std::filesystem::copy_file(std::string(KIV_SOURCE_DIR) + "/Bitmaps/" + f, folder.Path() + "/Bitmaps/" + f);
    test::Harness harness(folder.Path());
    ModeTables modes;
    modes.ModeWidth[0] = 640;
    modes.ModeHeight[0] = 480;
    Window form(*harness.tk, test::GameWindowDesign());
    ClsKiv gfx(
        *harness.tk, [] { return gfx::CreateSdlGraphics(); }, modes);
    test::Choices choices(1, 0, kReferenceItem, 1, 0);
    gfx.SetSetupLists(choices.Lists());
    gfx.Initialize(form, 0);
    ASSERT_NE(gfx.D3DDevice, nullptr);
    TextureTable textures;
    const std::string brick = folder.Path() + "/Bitmaps/Brick.bmp";
    const std::optional<RuntimeError> missing = test::Raised([&] { LoadTextures(gfx, textures); });
    ASSERT_TRUE(missing) << "no error";
    EXPECT_EQ(missing->Number(), err::FileNotFound);
    EXPECT_EQ(missing->Description(), "File not found: " + brick);
    std::ofstream(brick, std::ios::binary) << "BM not really a bitmap";
    const std::optional<RuntimeError> broken = test::Raised([&] { LoadTextures(gfx, textures); });
    ASSERT_TRUE(broken) << "no error";
    EXPECT_EQ(broken->Number(), err::InvalidPicture);
    EXPECT_EQ(broken->Description(), "Invalid picture: " + brick);
    // A good bitmap the player may not read: the folders open to all, the file to nobody.
    std::filesystem::copy_file(std::string(KIV_SOURCE_DIR) + "/Bitmaps/Brick.bmp", brick,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder.Path() + "/Bitmaps", std::filesystem::perms(0755));
    std::filesystem::permissions(brick, std::filesystem::perms(0));
    const int unreadable = test::WherePermissionsApply([&] {
        if (::access(brick.c_str(), R_OK) == 0) return 1;  // the permission does not hold here
        try {
            LoadTextures(gfx, textures);
            return 2;
        } catch (const RuntimeError& e) {
            if (e.Number() != err::PermissionDenied) return 3;
            if (FormatError(e) != "Error 70: Permission denied: " + brick) return 4;
        }
        return 0;
    });
    EXPECT_EQ(unreadable, 0);
    std::filesystem::permissions(brick, std::filesystem::perms(0644));
    ReleaseTextures(textures);
    EXPECT_NO_THROW(LoadTextures(gfx, textures)) << "the same file, readable";
    ReleaseTextures(textures);
}

}  // namespace
}  // namespace kiv
