// Text of the SDL graphics library: colour, clipping, placement by the DT_ flags, the line cache.
#include <fstream>

#include "tests/support/graphics_fixture.h"
#include "tests/support/text_renders.h"

namespace kiv::gfx::testing {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kText = 0xFFCCCCFF;
// "Blocks Left: 110" in DejaVuSans at 14 points, 96 dpi.
constexpr int kLineWidth = 152, kLineHeight = 22;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
    bool Empty() const { return right < 0; }
};

class TextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        OpenDevice(320, 140);
        ASSERT_EQ(d3dx->CreateFont(*device, FontHandle{kFontFile, 14}, font), D3D_OK);
    }
    void TearDown() override {
        font.reset();
        GraphicsTest::TearDown();
    }

    // Draws one line on a black frame and reads the frame back.
    Frame DrawLine(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb = kText) {
        device->Clear(D3DCLEAR_TARGET, 0, 1, 0);
        device->BeginScene();
        EXPECT_EQ(font->DrawText(text, rect, format, argb), D3D_OK);
        device->EndScene();
        return Read();
    }

    static Box Ink(const Frame& f) {
        Box b;
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x)
                if (f.At(x, y) != kBlack) {
                    b.left = std::min(b.left, int(x)), b.right = std::max(b.right, int(x));
                    b.top = std::min(b.top, int(y)), b.bottom = std::max(b.bottom, int(y));
                }
        return b;
    }

    std::unique_ptr<Font> font;
};

TEST_F(TextTest, GlyphsTakeTheTextColourInsideTheRectangle) {
    const Rect rect{10, 20, 300, 80};
    Frame f = DrawLine("Blocks Left: 110", rect, DT_LEFT);
    const Box ink = Ink(f);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LT(ink.right, 10 + kLineWidth);
    EXPECT_GE(ink.top, 20);
    EXPECT_LT(ink.bottom, 20 + kLineHeight);
    int full = 0;
    for (uint32_t i = 0; i < f.width * f.height; ++i) {
        const uint32_t p = f.pixels[i];
        if (p == kText) ++full;
        // Edges are the text colour blended over black: never another hue.
        EXPECT_EQ(Channel(p, 16), Channel(p, 8)) << std::hex << p;
        EXPECT_LE(Channel(p, 16), 0xCC);
        EXPECT_GE(Channel(p, 0), Channel(p, 16));
    }
    EXPECT_GT(full, 50);
}

TEST_F(TextTest, TextIsClippedToItsRectangleAndTheClipIsRestored) {
    const Rect rect{10, 20, 60, 32};  // narrower and lower than the line
    device->Clear(D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    ASSERT_EQ(font->DrawText("Blocks Left: 110", rect, DT_LEFT, kText), D3D_OK);
    Frame f = Read();
    const Box ink = Ink(f);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 59);
    EXPECT_EQ(ink.bottom, 31);  // cut through the glyphs
    EXPECT_GE(ink.top, 20);

    // Whatever is drawn next is not clipped any more.
    std::unique_ptr<Texture> white;
    const std::string path = WriteBitmap("w.bmp", 2, 2, [](int, int) { return 0xFFFFFFFFU; });
    ASSERT_EQ(d3dx->CreateTextureFromFile(*device, path, white), D3D_OK);
    device->SetTexture(0, white.get());
    ASSERT_EQ(Draw(Quad(0, 0, 320, 140, 0x00FFFFFF)), D3D_OK);
    device->EndScene();
    f = Read();
    EXPECT_EQ(f.At(0, 0), 0xFFFFFFFFU);
    EXPECT_EQ(f.At(319, 139), 0xFFFFFFFFU);

    // An empty rectangle shows nothing; DT_NOCLIP ignores the rectangle's size.
    EXPECT_TRUE(Ink(DrawLine("Blocks Left: 110", Rect{10, 20, 10, 60}, DT_LEFT)).Empty());
    const Box free = Ink(DrawLine("Blocks Left: 110", Rect{10, 20, 10, 20}, DT_NOCLIP));
    EXPECT_GT(free.right - free.left, 100);
}

struct PlacementCase {
    uint32_t format;
    int dx, dy;  // the line's offset from its DT_LEFT | DT_TOP place in the rectangle {20, 10, 300, 110}
};

class PlacementTest : public TextTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, FormatFlagsPlaceTheLineInItsRectangle) {
    const Rect rect{20, 10, 300, 110};
    const Box reference = Ink(DrawLine("Blocks Left: 110", rect, DT_LEFT | DT_TOP));
    const Box placed = Ink(DrawLine("Blocks Left: 110", rect, GetParam().format));
    ASSERT_FALSE(reference.Empty());
    EXPECT_EQ(placed.left - reference.left, GetParam().dx);
    EXPECT_EQ(placed.right - reference.right, GetParam().dx);
    EXPECT_EQ(placed.top - reference.top, GetParam().dy);
    EXPECT_EQ(placed.bottom - reference.bottom, GetParam().dy);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PlacementTest,
    ::testing::Values(PlacementCase{DT_RIGHT, 280 - kLineWidth, 0}, PlacementCase{DT_CENTER, (280 - kLineWidth) / 2, 0},
                      PlacementCase{DT_BOTTOM, 0, 100 - kLineHeight},
                      PlacementCase{DT_VCENTER, 0, (100 - kLineHeight) / 2},
                      PlacementCase{DT_BOTTOM | DT_RIGHT | DT_SINGLELINE, 280 - kLineWidth, 100 - kLineHeight}));

TEST_F(TextTest, BottomFlagPutsTheLinesBottomOnTheRectanglesBottom) {
    // Descenders reach down to the line's bottom edge, which sits on the rectangle's.
    const Box ink = Ink(DrawLine("gjpqy", Rect{0, 0, 320, 124}, DT_BOTTOM));
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.bottom, 123);
    EXPECT_GE(ink.bottom, 119);
    EXPECT_GE(ink.top, 124 - kLineHeight);
}

TEST_F(TextTest, UnchangedLinesAreNotRasterisedAgain) {
    const Rect rect{0, 0, 320, 40};
    const uint64_t start = test::TextRenders();
    const Box first = Ink(DrawLine("Score 120", rect, DT_LEFT));
    EXPECT_EQ(test::TextRenders() - start, 1u);
    EXPECT_EQ(Ink(DrawLine("Score 120", rect, DT_LEFT)).right, first.right);  // drawn from the cache
    EXPECT_EQ(test::TextRenders() - start, 1u);
    DrawLine("Score 1200", rect, DT_LEFT);  // a changed string
    EXPECT_EQ(test::TextRenders() - start, 2u);
    DrawLine("Score 120", rect, DT_BOTTOM);  // placement does not matter
    EXPECT_EQ(test::TextRenders() - start, 2u);
    DrawLine("Score 120", rect, DT_LEFT, 0xFFFF0000);  // the colour does
    EXPECT_EQ(test::TextRenders() - start, 3u);

    // The cache is bounded: after many other lines the first one has gone.
    device->BeginScene();
    for (int i = 0; i < 100; ++i) font->DrawText("Line " + std::to_string(i), rect, DT_LEFT, kText);
    device->EndScene();
    EXPECT_EQ(test::TextRenders() - start, 103u);
    DrawLine("Score 1200", rect, DT_LEFT);
    EXPECT_EQ(test::TextRenders() - start, 104u);
    DrawLine("Line 99", rect, DT_LEFT);  // recently drawn: still there
    EXPECT_EQ(test::TextRenders() - start, 104u);
}

TEST_F(TextTest, TextOutsideASceneOrEmptyDrawsNothing) {
    EXPECT_EQ(font->DrawText("Level 1", Rect{0, 0, 100, 30}, DT_LEFT, kText), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Ink(DrawLine("", Rect{0, 0, 100, 30}, DT_LEFT)).Empty());
}

TEST_F(TextTest, FontsFromMissingOrBrokenFilesFail) {
    std::unique_ptr<Font> other;
    EXPECT_EQ(d3dx->CreateFont(*device, FontHandle{ScratchPath("absent.ttf"), 14}, other), E_FILENOTFOUND);
    const std::string broken = ScratchPath("broken.ttf");
    std::ofstream(broken) << "not a font";
    EXPECT_EQ(d3dx->CreateFont(*device, FontHandle{broken, 14}, other), D3DXERR_INVALIDDATA);
    EXPECT_EQ(d3dx->CreateFont(*device, FontHandle{kFontFile, 0}, other), D3DERR_INVALIDCALL);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
}  // namespace kiv::gfx::testing
