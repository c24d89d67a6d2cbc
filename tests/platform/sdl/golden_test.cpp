// Small frames of the reference device compared with reference images under
// tests/fixtures/render/golden/, each case at its own stated tolerance. Set KIV_UPDATE_FIXTURES
// to write the images afresh (the test then fails, so a rewrite is never taken for a pass).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

constexpr uint32_t kClear = 0x00CCCCFF;

struct Tolerance {
    int levels;        // largest channel difference allowed on any pixel ...
    int pixelsBeyond;  // ... except on this many
};

class GoldenTest;

struct GoldenCase {
    const char* name;
    int width, height;
    Tolerance tolerance;
    void (*draw)(GoldenTest&);
};

class GoldenTest : public GraphicsTest, public ::testing::WithParamInterface<GoldenCase> {
public:
    std::unique_ptr<Texture> Load(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& pixel,
                                  uint32_t sizeW = 0, uint32_t sizeH = 0, uint32_t key = 0) {
        std::unique_ptr<Texture> t;
        const std::string path = WriteBitmap(name, w, h, pixel);
        EXPECT_EQ(d3dx->CreateTextureFromFileEx(*device, path, sizeW, sizeH, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_POINT, key, t),
                  D3D_OK);
        return t;
    }
    void Bind(const std::unique_ptr<Texture>& t) { ASSERT_EQ(device->SetTexture(0, t.get()), D3D_OK); }
    void Unbind() { ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK); }
    void Strip(const std::vector<TLVertex>& v) {
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, uint32_t(v.size() - 2), v.data(), sizeof(TLVertex)),
                  D3D_OK);
    }
    Device& Dev() { return *device; }
    D3DX& Utility() { return *d3dx; }

protected:
    std::string GoldenPath(const char* name) const {
        return std::string(KIV_FIXTURES_DIR) + "/render/golden/" + name + ".bmp";
    }
};

// Eight-by-eight checks of two colours, opaque.
uint32_t Checks(int x, int y) { return ((x / 2 + y / 2) % 2) ? 0xFFF0E0D0U : 0xFF304050U; }

const GoldenCase kCases[] = {
    // Texture times four corner colours, interpolated over each of the two triangles.
    {"modulated_corners",
     64,
     48,
     {0, 0},
     [](GoldenTest& t) {
         auto tex = t.Load("c.bmp", 8, 8, Checks);
         t.Bind(tex);
         t.Strip(GraphicsTest::Quad(8, 6, 48, 36, 0x00FFFFFF, 0x00FF4010, 0x0020C0FF, 0x00808080));
     }},
    // No texture bound: the vertex colours alone, opaque.
    {"untextured",
     48,
     32,
     {0, 0},
     [](GoldenTest& t) {
         t.Unbind();
         t.Strip(GraphicsTest::Quad(4, 4, 40, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF));
     }},
    // A 16 x 16 keyed bitmap scaled to 16 x 16 and drawn at 9 x 9 like the ball: transparent
    // black corners show the quad beneath.
    {"keyed_ball_over_background",
     32,
     32,
     {0, 0},
     [](GoldenTest& t) {
         auto under = t.Load("u.bmp", 4, 4, [](int x, int) { return x < 2 ? 0xFF2060A0U : 0xFFA06020U; });
         auto ball = t.Load(
             "b.bmp", 16, 16,
             [](int x, int y) { return (x < 4 || x > 11) && (y < 4 || y > 11) ? 0xFF000000U : 0xFFFFFFFFU; }, 16, 16,
             0xFF000000U);
         t.Bind(under);
         t.Strip(GraphicsTest::Quad(0, 0, 32, 32, 0x00969696));
         t.Bind(ball);
         t.Strip(GraphicsTest::Quad(11, 11, 9, 9, 0x00FFFFFF));
     }},
    // A brick's 32 texel rows on 16 pixel rows and 32 columns on 32: every other row is read.
    {"brick_rows_halved",
     40,
     24,
     {0, 0},
     [](GoldenTest& t) {
         auto brick = t.Load("k.bmp", 32, 32, [](int x, int y) {
             return 0xFF000000U | uint32_t(y * 8) << 16 | uint32_t(x * 8) << 8 | uint32_t((x + y) % 3 * 100);
         });
         t.Bind(brick);
         t.Strip(GraphicsTest::Quad(4, 4, 32, 16, 0x00C8A064, 0x0064C8A0, 0x00A064C8, 0x00FFFFFF));
     }},
    // Mirrored sprites (counter-clockwise) are culled, a doubly mirrored one is drawn.
    {"culled_windings",
     64,
     32,
     {0, 0},
     [](GoldenTest& t) {
         t.Unbind();
         t.Strip(GraphicsTest::Quad(28, 4, -24, 24, 0x00FF0000));
         t.Strip(GraphicsTest::Quad(36, 4, 24, -24, 0x0000FF00));
         t.Strip(GraphicsTest::Quad(60, 28, -20, -20, 0x000000FF));
     }},
    // Quads reaching past every edge of the target are cut off there, their colours and texels
    // where the whole quad puts them.
    {"clipped_at_the_edges",
     48,
     40,
     {0, 0},
     [](GoldenTest& t) {
         auto tex = t.Load("e.bmp", 8, 8, Checks);
         t.Bind(tex);
         t.Strip(GraphicsTest::Quad(-10, -6, 30, 20, 0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF));
         t.Strip(GraphicsTest::Quad(30, 26, 30, 20, 0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF));
     }},
    // Fractional corners: pixel centres decide which pixels a quad covers.
    {"fractional_corners",
     32,
     32,
     {0, 0},
     [](GoldenTest& t) {
         t.Unbind();
         t.Strip(GraphicsTest::Quad(3.5f, 3.25f, 10.5f, 9.75f, 0x00FFA000));
         t.Strip(GraphicsTest::Quad(16.49f, 16.51f, 12.02f, 11.0f, 0x0000A0FF));
     }},
    // Text over a quad, and a quad drawn after the text covering part of it.
    {"text_between_quads",
     120,
     40,
     {0, 0},
     [](GoldenTest& t) {
         std::unique_ptr<Font> font;
         ASSERT_EQ(t.Utility().CreateFont(t.Dev(), FontHandle{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14},
                                          font),
                   D3D_OK);
         t.Unbind();
         t.Strip(GraphicsTest::Quad(0, 0, 120, 40, 0x00203040, 0x00203040, 0x00405060, 0x00405060));
         ASSERT_EQ(font->DrawText("Level 12", Rect{4, 4, 120, 28}, 0, 0xFFCCCCFF), D3D_OK);
         t.Strip(GraphicsTest::Quad(60, 0, 20, 40, 0x00A0A0A0));
     }},
};

TEST_P(GoldenTest, FrameMatchesItsReferenceImage) {
    const GoldenCase& c = GetParam();
    OpenDevice(c.width, c.height);
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 1, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    c.draw(*this);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const Frame f = Read();
    ASSERT_EQ(f.width, uint32_t(c.width));
    ASSERT_EQ(f.height, uint32_t(c.height));
    EXPECT_EQ(device->Present(), D3D_OK);

    const std::string path = GoldenPath(c.name);
    if (std::getenv("KIV_UPDATE_FIXTURES")) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(f.pixels.get(), c.width, c.height, 32, c.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        FAIL() << "reference image written to " << path;
    }
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr) << path << ": " << SDL_GetError();
    SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->w, c.width);
    ASSERT_EQ(reference->h, c.height);
    int beyond = 0, worst = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint32_t want = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(reference->pixels) +
                                                                    y * reference->pitch)[x];
            const int d = ColourDistance(f.At(uint32_t(x), uint32_t(y)), want);
            worst = std::max(worst, d);
            if (d > c.tolerance.levels && beyond++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << f.At(uint32_t(x), uint32_t(y))
                              << ", reference " << want;
        }
    SDL_FreeSurface(reference);
    EXPECT_LE(beyond, c.tolerance.pixelsBeyond) << "worst difference " << worst;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kiv::gfx::testing
