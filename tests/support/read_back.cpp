/*
 * Copies what the renderer of an SDL device holds into a fresh ARGB buffer, for tests that look at
 * pixels. The three outputs are written after the last step that can fail, so a refused read
 * leaves the caller's values as they were.
 */
#include "tests/support/read_back.h"

#include <SDL.h>

#include "platform/sdl/device.h"

namespace kiv::test {

gfx::HRESULT ReadBackBuffer(gfx::Device& device, uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb) {
    auto* sdl = dynamic_cast<gfx::detail::SdlDevice*>(&device);
    if (!sdl) return gfx::D3DERR_INVALIDCALL;
    // The reference device's strips held back are drawn first.
    if (!sdl->Flush()) return gfx::D3DERR_INVALIDCALL;
    SDL_Renderer* r = sdl->Renderer();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return gfx::D3DERR_INVALIDCALL;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto pixels = std::make_unique<uint32_t[]>(count);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.get(), w * 4) != 0)
        return gfx::D3DERR_INVALIDCALL;
    // Sets the top byte to 255: 0x00102030 reads as 0xFF102030.
    for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000U;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    argb = std::move(pixels);
    return gfx::D3D_OK;
}

}  // namespace kiv::test
