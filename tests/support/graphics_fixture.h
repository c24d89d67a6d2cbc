// Shared fixture of the SDL graphics tests: a hidden SDL window, the library on it with a
// manual clock, a device made on request, whole frames read back, bitmaps written to a scratch folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "platform/graphics.h"
#include "platform/sdl/graphics.h"
#include "tests/support/manual_clock.h"
#include "tests/support/read_back.h"

namespace kiv::gfx::testing {

struct Frame {
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint32_t[]> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

inline int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Largest difference of the red, green and blue channels.
inline int ColourDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    return worst;
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        scratch_ = std::filesystem::temp_directory_path() / ("kiv_gfx_" + name + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch_);
        dx = CreateSdlGraphics(clock);
        d3d = dx->Direct3DCreate();
        d3dx = dx->CreateD3DX();
    }

    void TearDown() override {
        device.reset();
        d3dx.reset();
        d3d.reset();
        dx.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }

    SDL_Window* MakeWindow(int w, int h) {
        window = SDL_CreateWindow("graphics test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        return window;
    }

    // A windowed reference device on a new window of w x h, set up as the game sets it up.
    void OpenDevice(int w, int h) {
        MakeWindow(w, h);
        PresentParameters params;
        params.Windowed = 1;
        params.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, device),
                  D3D_OK);
        ASSERT_EQ(device->SetVertexShader(FVF_TLVERTEX), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, -1), D3D_OK);
    }

    Frame Read() {
        Frame f;
        EXPECT_EQ(kiv::test::ReadBackBuffer(*device, f.width, f.height, f.pixels), D3D_OK);
        return f;
    }

    // A 32-bit bitmap of w x h whose pixel (x, y) is pixel(x, y) as ARGB.
    std::string WriteBitmap(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = pixel(x, y);
        std::string path = (scratch_ / name).string();
        EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    std::string ScratchPath(const std::string& name) const { return (scratch_ / name).string(); }

public:
    // The four corners of a sprite as the game builds them, one colour word each.
    static std::vector<TLVertex> Quad(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2,
                                      uint32_t c3) {
        return {{x, y, 0, 1, c0, 0, 0, 0},
                {x + w, y, 0, 1, c1, 0, 1, 0},
                {x, y + h, 0, 1, c2, 0, 0, 1},
                {x + w, y + h, 0, 1, c3, 0, 1, 1}};
    }
    static std::vector<TLVertex> Quad(float x, float y, float w, float h, uint32_t colour) {
        return Quad(x, y, w, h, colour, colour, colour, colour);
    }

protected:
    HRESULT Draw(const std::vector<TLVertex>& quad) {
        return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(TLVertex));
    }

    ManualClock clock{1'000'000};
    std::unique_ptr<DirectX> dx;
    std::unique_ptr<Direct3D> d3d;
    std::unique_ptr<D3DX> d3dx;
    std::unique_ptr<Device> device;
    SDL_Window* window = nullptr;

private:
    std::filesystem::path scratch_;
};

}  // namespace kiv::gfx::testing
