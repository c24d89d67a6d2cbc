// The reference device drawn headless: whole frames read back.
#include <fstream>

#include "platform/ref/geometry.h"
#include "platform/sdl/device.h"
#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

constexpr uint32_t kClear = 0x00CCCCFF;
constexpr uint32_t kClearRead = 0xFFCCCCFF;

using DeviceTest = GraphicsTest;

std::unique_ptr<Texture> Load(D3DX& d3dx, Device& device, const std::string& path, uint32_t w, uint32_t h,
                              uint32_t key) {
    std::unique_ptr<Texture> t;
    EXPECT_EQ(d3dx.CreateTextureFromFileEx(device, path, w, h, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_FILTER_POINT, D3DX_FILTER_POINT, key, t),
              D3D_OK);
    return t;
}

TEST_F(DeviceTest, ClearFillsTheWholeFrameAndIgnoresTheColoursAlpha) {
    OpenDevice(64, 48);
    ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 1.0f, 0), D3D_OK);
    Frame f = Read();
    ASSERT_EQ(f.width, 64u);
    ASSERT_EQ(f.height, 48u);
    for (uint32_t i = 0; i < 64 * 48; ++i) ASSERT_EQ(f.pixels[i], kClearRead) << "pixel " << i;
}

struct ModulateCase {
    uint32_t texel;     // the bitmap's colour
    uint32_t vertex;    // the colour word of all four corners
    uint32_t expected;  // what the frame shows
};

class ModulateTest : public GraphicsTest, public ::testing::WithParamInterface<ModulateCase> {};

TEST_P(ModulateTest, TexturedQuadIsTextureTimesVertexColour) {
    const ModulateCase c = GetParam();
    OpenDevice(64, 64);
    auto texture = Load(*d3dx, *device, WriteBitmap("t.bmp", 8, 8, [&](int, int) { return c.texel; }), 8, 8, 0);
    ASSERT_TRUE(texture);
    device->Clear(D3DCLEAR_TARGET, kClear, 1, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture.get()), D3D_OK);
    ASSERT_EQ(Draw(Quad(16, 16, 32, 32, c.vertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    Frame f = Read();
    EXPECT_LE(ColourDistance(f.At(32, 32), c.expected), 1) << std::hex << f.At(32, 32);
    EXPECT_LE(ColourDistance(f.At(17, 46), c.expected), 1) << std::hex << f.At(17, 46);
    EXPECT_EQ(f.At(15, 32), kClearRead);
    EXPECT_EQ(f.At(48, 32), kClearRead);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ModulateTest,
    ::testing::Values(
        // The vertex word's alpha byte is 0 as the game packs it: the texture's alpha alone counts.
        ModulateCase{0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF},
        // R 50, G 255, B 255 packed as R + 256 G + 65536 B reads as red 255, green 255, blue 50.
        ModulateCase{0xFFFFFFFF, 50 + 256 * 255 + 65536 * 255, 0xFFFFFF32},
        ModulateCase{0xFFC86432, 0x00804020, 0xFF641906}, ModulateCase{0xFF80FF40, 0x00000000, 0xFF000000}));

struct CullCase {
    float w, h;
    int32_t cullMode;  // 0: the device's default
    bool drawn;
};

class CullTest : public GraphicsTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, CounterClockwiseStripsAreCulledByDefault) {
    const CullCase c = GetParam();
    OpenDevice(64, 64);
    auto white = Load(*d3dx, *device, WriteBitmap("w.bmp", 4, 4, [](int, int) { return 0xFFFFFFFFU; }), 4, 4, 0);
    if (c.cullMode != 0) {
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, c.cullMode), D3D_OK);
    }
    device->Clear(D3DCLEAR_TARGET, kClear, 1, 0);
    device->BeginScene();
    device->SetTexture(0, white.get());
    // Corners at 20 and 40 whichever way the sprite's size points.
    ASSERT_EQ(Draw(Quad(c.w > 0 ? 20.0f : 40.0f, c.h > 0 ? 20.0f : 40.0f, c.w, c.h, 0x00FFFFFF)), D3D_OK);
    device->EndScene();
    Frame f = Read();
    EXPECT_EQ(f.At(30, 30), c.drawn ? 0xFFFFFFFFU : kClearRead);
    EXPECT_EQ(f.At(22, 22), c.drawn ? 0xFFFFFFFFU : kClearRead);  // one triangle of the strip
    EXPECT_EQ(f.At(38, 38), c.drawn ? 0xFFFFFFFFU : kClearRead);  // the other
}

INSTANTIATE_TEST_SUITE_P(Windings, CullTest,
                         ::testing::Values(CullCase{20, 20, 0, true}, CullCase{-20, 20, 0, false},
                                           CullCase{20, -20, 0, false}, CullCase{-20, -20, 0, true},
                                           CullCase{-20, 20, D3DCULL_NONE, true}, CullCase{20, 20, D3DCULL_CW, false},
                                           CullCase{-20, 20, D3DCULL_CW, true}));

TEST_F(DeviceTest, TransparentBlackCornersShowWhatLiesBeneath) {
    OpenDevice(64, 64);
    auto red = Load(*d3dx, *device, WriteBitmap("r.bmp", 4, 4, [](int, int) { return 0xFFFF0000U; }), 4, 4, 0);
    // White with opaque black 4 x 4 corners, as the ball and paddle bitmaps have.
    const std::string ballPath = WriteBitmap("b.bmp", 16, 16, [](int x, int y) {
        const bool corner = (x < 4 || x >= 12) && (y < 4 || y >= 12);
        return corner ? 0xFF000000U : 0xFFFFFFFFU;
    });
    auto keyed = Load(*d3dx, *device, ballPath, 16, 16, 0xFF000000);
    std::unique_ptr<Texture> plain;
    ASSERT_EQ(d3dx->CreateTextureFromFile(*device, ballPath, plain), D3D_OK);
    EXPECT_EQ(plain->Width(), 16u);

    device->Clear(D3DCLEAR_TARGET, kClear, 1, 0);
    device->BeginScene();
    device->SetTexture(0, red.get());
    Draw(Quad(0, 0, 64, 64, 0x00FFFFFF));
    device->SetTexture(0, keyed.get());
    Draw(Quad(8, 8, 16, 16, 0x00FFFFFF));
    device->SetTexture(0, plain.get());
    Draw(Quad(40, 8, 16, 16, 0x00FFFFFF));
    device->EndScene();
    Frame f = Read();
    EXPECT_EQ(f.At(9, 9), 0xFFFF0000U);  // keyed corner: the background
    EXPECT_EQ(f.At(22, 22), 0xFFFF0000U);
    EXPECT_EQ(f.At(16, 16), 0xFFFFFFFFU);  // middle of the sprite
    EXPECT_EQ(f.At(16, 9), 0xFFFFFFFFU);
    EXPECT_EQ(f.At(41, 9), 0xFF000000U);  // without a colour key the corner stays opaque black
    EXPECT_EQ(f.At(48, 16), 0xFFFFFFFFU);
}

TEST_F(DeviceTest, TexturesAreScaledWithPointSampling) {
    OpenDevice(64, 32);
    const uint32_t colours[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00},
                                    {0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF400000}};
    auto t = Load(*d3dx, *device, WriteBitmap("s.bmp", 4, 2, [&](int x, int y) { return colours[y][x]; }), 8, 4, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 8u);
    EXPECT_EQ(t->Height(), 4u);
    // Magnified eight times, each texel is read in the middle of its block: every source pixel
    // must fill exactly two by two texels, with no blend of its neighbours.
    device->BeginScene();
    device->SetTexture(0, t.get());
    Draw(Quad(0, 0, 64, 32, 0x00FFFFFF));
    device->EndScene();
    Frame f = Read();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(f.At(x * 8 + 4, y * 8 + 4), colours[y / 2][x / 2]) << x << "," << y;
}

TEST_F(DeviceTest, MissingAndBrokenBitmapsFailWithTheirCodes) {
    OpenDevice(16, 16);
    const std::string garbage = ScratchPath("garbage.bmp");
    std::ofstream(garbage) << "this is not a bitmap at all";
    const std::string truncated = ScratchPath("truncated.bmp");
    {
        const std::string whole = WriteBitmap("whole.bmp", 8, 8, [](int, int) { return 0xFF123456U; });
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 40);
    }
    const struct {
        std::string path;
        HRESULT expected;
    } cases[] = {{ScratchPath("absent.bmp"), E_FILENOTFOUND},
                 {garbage, D3DXERR_INVALIDDATA},
                 {truncated, D3DXERR_INVALIDDATA},
                 {ScratchPath(""), E_NOTREGULARFILE}};  // a folder
    for (const auto& c : cases) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(d3dx->CreateTextureFromFile(*device, c.path, t), c.expected) << c.path;
        EXPECT_EQ(d3dx->CreateTextureFromFileEx(*device, c.path, 16, 16, D3DX_DEFAULT, 0, 0, D3DPOOL_MANAGED,
                                                D3DX_FILTER_POINT, D3DX_FILTER_POINT, 0xFF000000, t),
                  c.expected)
            << c.path;
        EXPECT_EQ(t, nullptr);
    }
}

TEST_F(DeviceTest, DrawingBelongsInsideOneSceneAtATime) {
    OpenDevice(16, 16);
    const auto quad = Quad(0, 0, 8, 8, 0x00FFFFFF);
    EXPECT_EQ(Draw(quad), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Present(), D3DERR_INVALIDCALL);
    EXPECT_EQ(Draw(quad), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(4, 2, quad.data(), sizeof(TLVertex)), D3DERR_INVALIDCALL);  // a list
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), 28), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShader(0x142), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(D3DRS_CULLMODE, 7), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);
}

TEST_F(DeviceTest, PresentsAreSixtyASecondOnTheSoftwareRenderer) {
    OpenDevice(32, 32);
    const double interval = 1e6 / 60;
    auto present = [&] {
        device->Clear(D3DCLEAR_TARGET, kClear, 1, 0);
        device->BeginScene();
        device->EndScene();
        ASSERT_EQ(device->Present(), D3D_OK);
    };
    present();  // the schedule starts here
    const uint64_t start = clock.NowMicros() - uint64_t(interval + 1);
    auto slots = [&] { return double(clock.NowMicros() - start) / interval; };
    EXPECT_NEAR(slots(), 1.0, 1.0 / interval);

    clock.AdvanceMicros(5000);  // a quick frame waits for its slot
    present();
    EXPECT_NEAR(slots(), 2.0, 1.0 / interval);

    clock.AdvanceMicros(40000);  // a slow frame, past slots 3 and 4: the next ones catch up
    const uint64_t before = clock.SleptMicros();
    present();
    present();
    EXPECT_EQ(clock.SleptMicros(), before);
    present();
    EXPECT_NEAR(slots(), 5.0, 1.0 / interval);
    const auto& sdl = static_cast<const detail::SdlDevice&>(*device);
    EXPECT_FALSE(sdl.Vsync()) << "the software renderer never waits for the retrace";
}

// What the window shows, as ARGB words (the software renderer draws into the window's surface).
Frame Shown(SDL_Window* window) {
    Frame f;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return f;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return f;
    f.width = static_cast<uint32_t>(argb->w);
    f.height = static_cast<uint32_t>(argb->h);
    f.pixels = std::make_unique<uint32_t[]>(size_t(f.width) * f.height);
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x)
            f.pixels[size_t(y) * f.width + x] =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x] |
                0xFF000000U;
    SDL_FreeSurface(argb);
    return f;
}

// A window made smaller (or larger) keeps the device's back buffer at the mode's size: the frame
// is drawn whole at that size and presenting stretches it over the client area, so the paddle at
// the bottom right of the playfield stays in view. Back at its own size the window shows it 1:1.
TEST_F(DeviceTest, AResizedWindowShowsTheWholeBackBufferStretched) {
    OpenDevice(64, 48);
    constexpr uint32_t kRed = 0xFFFF0000;
    auto frame = [&] {
        ASSERT_EQ(device->Clear(D3DCLEAR_TARGET, kClear, 1, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(Draw(Quad(32, 24, 32, 24, kRed)), D3D_OK);  // the bottom-right quarter
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(), D3D_OK);
    };
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{32, 24}, Size{96, 72}, Size{64, 48}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        SDL_SetWindowSize(window, size.w, size.h);
        frame();
        const Frame back = Read();
        ASSERT_EQ(back.width, 64u);
        ASSERT_EQ(back.height, 48u);
        EXPECT_EQ(back.At(63, 47), kRed);  // drawn beyond a smaller window's client area
        EXPECT_EQ(back.At(31, 23), kClearRead);
        const Frame shown = Shown(window);
        ASSERT_EQ(shown.width, uint32_t(size.w));
        ASSERT_EQ(shown.height, uint32_t(size.h));
        EXPECT_EQ(shown.At(shown.width - 1, shown.height - 1), kRed);
        EXPECT_EQ(shown.At(shown.width * 3 / 4, shown.height * 3 / 4), kRed);
        EXPECT_EQ(shown.At(shown.width / 4, shown.height / 4), kClearRead);
        EXPECT_EQ(shown.At(shown.width / 2 - 2, shown.height / 2 - 2), kClearRead);
    }
}

// A texture released while bound unbinds itself; what is drawn then has the vertex colour.
// Textures and fonts then go before their device, as the program releases them.
TEST_F(DeviceTest, ATextureReleasedWhileBoundIsNoLongerDrawn) {
    OpenDevice(32, 32);
    const std::string path = WriteBitmap("c.bmp", 4, 4, [](int, int) { return 0xFF00FF00U; });
    auto bound = Load(*d3dx, *device, path, 4, 4, 0);
    auto kept = Load(*d3dx, *device, path, 4, 4, 0);
    std::unique_ptr<Font> font;
    ASSERT_EQ(d3dx->CreateFont(*device, FontHandle{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14}, font),
              D3D_OK);
    device->BeginScene();
    ASSERT_EQ(font->DrawText("cached", Rect{0, 0, 32, 32}, DT_LEFT, 0xFFCCCCFF), D3D_OK);
    device->SetTexture(0, bound.get());
    bound.reset();  // released while bound: the device forgets it and draws the vertex colour
    device->Clear(D3DCLEAR_TARGET, kClear, 1, 0);
    ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0x000000FF)), D3D_OK);
    device->SetTexture(0, kept.get());
    ASSERT_EQ(Draw(Quad(8, 8, 8, 8, 0x00FFFFFF)), D3D_OK);
    device->EndScene();
    const Frame f = Read();
    EXPECT_EQ(f.At(4, 4), 0xFF0000FFU);
    EXPECT_EQ(f.At(12, 12), 0xFF00FF00U);
    kept.reset();
    font.reset();
    device.reset();
}

// Full-window strips with a 512 x 512 texture at the sizes where SDL's software rasteriser
// crashes on one such quad: the reference device draws them itself, every pixel the texel under it.
class LargeStripTest : public GraphicsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LargeStripTest, FullWindowBackgroundDrawsEveryPixel) {
    const auto [w, h] = GetParam();
    OpenDevice(w, h);
    auto gradient = [](int x, int y) { return 0xFF000080U | uint32_t(x / 2) << 16 | uint32_t(y / 2) << 8; };
    auto background = Load(*d3dx, *device, WriteBitmap("bg.bmp", 512, 512, gradient), 512, 512, 0);
    const std::vector<TLVertex> quad = Quad(0, 0, float(w), float(h), 0x00FFFFFF);
    // Twice: the second frame is drawn over the one kept from the first.
    for (int pass = 0; pass < 2; ++pass) {
        device->Clear(D3DCLEAR_TARGET, 0x0000FF00, 1, 0);  // green: the gradient never has it
        device->BeginScene();
        device->SetTexture(0, background.get());
        ASSERT_EQ(Draw(quad), D3D_OK);
        device->EndScene();
        Frame f = Read();
        ASSERT_EQ(f.width, uint32_t(w));
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x) {
                const uint32_t p = f.At(x, y);
                ASSERT_EQ(p & 0xFF, 0x80u) << x << "," << y << " pass " << pass;
                if (x % 61 == 0 && y % 53 == 0) {
                    const int tx = int((x + 0.5) * 512 / w), ty = int((y + 0.5) * 512 / h);
                    ASSERT_LE(ColourDistance(p, gradient(tx, ty)), 1) << x << "," << y << std::hex << " " << p;
                }
            }
        EXPECT_EQ(device->Present(), D3D_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LargeStripTest,
                         ::testing::Values(std::make_pair(1280, 960), std::make_pair(1440, 900),
                                           std::make_pair(1920, 1080), std::make_pair(2560, 1440)));

}  // namespace
}  // namespace kiv::gfx::testing
