// The device, textures and fonts of the graphics library on an SDL renderer. Each object
// points at what it was made from, which outlives it: textures and fonts go before their
// device, and the device before its window (see Device in platform/graphics.h).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "platform/graphics.h"
#include "platform/ref/commands.h"
#include "platform/ref/geometry.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/playfield.h"

namespace kiv::gfx::detail {

// One reference to SDL's video subsystem (SDL counts them), so the layer works whether or not
// someone else initialised video first.
class VideoRef {
public:
    VideoRef() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoRef() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoRef(const VideoRef&) = delete;
    VideoRef& operator=(const VideoRef&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// One reference to SDL_ttf (it counts them too).
class TtfRef {
public:
    TtfRef() : ok_(TTF_Init() == 0) {}
    ~TtfRef() {
        if (ok_) TTF_Quit();
    }
    TtfRef(const TtfRef&) = delete;
    TtfRef& operator=(const TtfRef&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

class SdlDevice;

class SdlTexture final : public Texture {
public:
    // Takes ownership of `texture`. `image`: the texels the reference device's rasteriser reads,
    // null on the hardware device.
    SdlTexture(SdlDevice& device, SDL_Texture* texture, uint32_t width, uint32_t height,
               std::shared_ptr<const RasterImage> image);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    uint32_t Width() const override { return width_; }
    uint32_t Height() const override { return height_; }

    SDL_Texture* Sdl() const { return texture_; }
    const SdlDevice& Owner() const { return device_; }
    const std::shared_ptr<const RasterImage>& Image() const { return image_; }

private:
    SdlDevice& device_;
    SDL_Texture* texture_;
    uint32_t width_, height_;
    std::shared_ptr<const RasterImage> image_;
};

class SdlFont final : public Font {
public:
    // Takes ownership of `font`.
    SdlFont(SdlDevice& device, TTF_Font* font);
    ~SdlFont() override;
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;
    HRESULT DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) override;

    // Rendered lines kept; least recently drawn ones go first beyond this.
    static constexpr size_t kCacheLines = 64;

private:
    // A fixed table searched line by line: four lines a pass.
    struct Line {
        std::string text;
        uint32_t argb = 0;
        SDL_Texture* texture = nullptr;  // null: a free entry
        int width = 0, height = 0;
        uint64_t lastDrawn = 0;
    };
    const Line* Rasterise(std::string_view text, uint32_t argb);

    TtfRef ttf_;
    SdlDevice& device_;
    TTF_Font* font_;
    std::array<Line, kCacheLines> lines_;
    uint64_t draws_ = 0;
};

// The format of a texture a whole frame goes through on its way to the window: the window's
// own where it is the usual XRGB, so that copying it there is a plain copy; else ARGB.
Uint32 FrameFormat(SDL_Window* window);

struct DeviceSetup {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool fullscreen = false;
    int backBufferWidth = 0, backBufferHeight = 0;  // the mode's size, whatever the window's
    bool vsyncCapable = false;                      // the renderer can wait for the retrace (SDL_RenderSetVSync)
    bool reference = false;                         // strips drawn by the reference rasteriser, not by SDL
};

class ReferenceScreen;

class SdlDevice final : public Device {
public:
    SdlDevice(Clock& clock, const DeviceSetup& setup);
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    HRESULT SetVertexShader(uint32_t fvf) override;
    HRESULT SetRenderState(int32_t state, int32_t value) override;
    HRESULT Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present() override;
    HRESULT SetTexture(uint32_t stage, Texture* texture) override;
    HRESULT DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride) override;

    SDL_Renderer* Renderer() const { return setup_.renderer; }
    bool InScene() const { return inScene_; }
    // The reference device: strips go to its rasteriser, and textures bring their images.
    bool Reference() const { return reference_ != nullptr; }
    // Draws the strips the reference device holds back onto the target, so that what SDL draws
    // next (text) lies on top. False when the renderer refused.
    bool Flush();
    // Whether presents wait for the retrace now.
    bool Vsync() const { return vsync_; }
    // A released texture unbinds itself from stage 0.
    void Released(const SdlTexture& texture) {
        if (bound_ == &texture) bound_ = nullptr;
    }
    // Frames are drawn at the back buffer's size: straight into the window while its client area
    // has that size, else into a texture that Present stretches over the client area. Chosen
    // at the start of each frame (a clear outside a scene) and after each present.
    void ChooseTarget();

private:
    SDL_BlendMode BlendMode() const;
    HRESULT DrawWithSdl(uint32_t primitiveCount, const TLVertex* vertices);
    void DropBacking();
    // Waits for the retrace where the window's display refreshes at 60 Hz or more, not below,
    // and not where the retrace proved to hold the game back at that rate; followed every pass,
    // so a window moved to another monitor, or a mode switched under the game, keeps the pace.
    void FollowDisplayRate();
    // The rate of the window's display; 0 when unknown.
    uint32_t DisplayRate() const;

    VideoRef video_;  // first: released last
    DeviceSetup setup_;
    Playfield playfield_;  // the back buffer's size, for the pointer in a resized window
    Clock& clock_;
    PassPacer pacer_;
    RetraceWatch retraceWatch_;
    bool vsync_ = false;
    // The display rate at which the retrace held the game back; no retrace there any more.
    std::optional<uint32_t> slowRetraceHz_;
    bool inScene_ = false;
    bool lost_ = false;
    bool focused_ = false;  // a full-screen window has had the focus
    uint32_t fvf_ = 0;
    bool alphaBlend_ = false;
    int32_t srcBlend_ = D3DBLEND_ONE, destBlend_ = D3DBLEND_ZERO;
    int32_t cullMode_ = D3DCULL_CCW;
    std::unordered_map<int32_t, int32_t> otherStates_;
    SDL_Texture* backing_ = nullptr;  // the back buffer of a resized window
    const SdlTexture* bound_ = nullptr;
    std::unique_ptr<ReferenceScreen> reference_;  // the reference device's; none on the hardware one
    std::vector<Triangle> triangles_;             // scratch of each draw
    std::vector<SDL_Vertex> sdlVertices_;
};

}  // namespace kiv::gfx::detail
