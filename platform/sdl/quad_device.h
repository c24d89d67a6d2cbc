// The reference device: every strip is rasterised here on the CPU, on one thread, into one
// streaming texture that is copied to the target before text is drawn on top. Axis-aligned
// quads (all the game draws) take a fast path; any other triangle a plain one. SDL's own
// triangle rasteriser is never used: it is far too slow for a full-screen textured frame, and
// crashes on some large ones. Text still goes through SDL's renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics.h"
#include "platform/sdl/device.h"
#include "platform/ref/geometry.h"
#include "platform/ref/rasteriser.h"

namespace kiv::gfx::detail {

class QuadFont;

// The reference device: an SdlDevice on SDL's software renderer for clearing, text and
// presenting, with the rasteriser in front of it for every strip.
class QuadDevice final : public Device {
public:
    explicit QuadDevice(std::unique_ptr<SdlDevice> inner);
    ~QuadDevice() override;
    QuadDevice(const QuadDevice&) = delete;
    QuadDevice& operator=(const QuadDevice&) = delete;

    HRESULT SetVertexShader(uint32_t fvf) override;
    HRESULT SetRenderState(int32_t state, int32_t value) override;
    HRESULT Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present() override;
    HRESULT SetTexture(uint32_t stage, Texture* texture) override;
    HRESULT DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride) override;

    SdlDevice& Inner() { return *inner_; }
    // The image of a texture made on this device, for the rasteriser.
    void RememberImage(const SdlTexture* texture, std::vector<uint32_t> argb, uint32_t width, uint32_t height);
    // Draws the recorded quads into the renderer, so that what SDL draws next lies on top.
    // False when the renderer refused.
    bool Flush();

    void Adopt(QuadFont* font) { fonts_.push_back(font); }
    void Forget(QuadFont* font);

private:
    // Starts holding draws back; `fromRenderer`: on top of what the renderer shows now.
    bool StartRecording(bool fromRenderer);
    bool RecordQuad(const TLVertex* v);
    bool RecordTriangles(const TLVertex* v, uint32_t primitiveCount);
    void DropTarget();

    std::unique_ptr<SdlDevice> inner_;
    bool recording_ = false;   // draws held here, not yet in the renderer
    bool fromRenderer_ = false;  // they go on top of the renderer's pixels, not after a clear
    std::vector<QuadCommand> commands_;
    std::vector<Triangle> triangles_;  // scratch of a strip
    RasterState raster_;             // the frame, kept: the target holds its pixels
    std::vector<PixelRect> changed_;  // scratch: what reaches the target
    int width_ = 0, height_ = 0;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    uint32_t targetFormat_ = 0;
    bool fvfSet_ = false;
    bool alphaBlend_ = false;
    int32_t srcBlend_ = D3DBLEND_ONE, destBlend_ = D3DBLEND_ZERO;
    int32_t cullMode_ = D3DCULL_CCW;
    std::unordered_map<const SdlTexture*, std::shared_ptr<const QuadImage>> images_;
    std::vector<QuadFont*> fonts_;
};

// Text on the reference device: the quads drawn so far go to the renderer first.
class QuadFont final : public Font {
public:
    QuadFont(QuadDevice& device, std::unique_ptr<Font> inner);
    ~QuadFont() override;
    QuadFont(const QuadFont&) = delete;
    QuadFont& operator=(const QuadFont&) = delete;
    HRESULT DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) override;
    void Orphan() { device_ = nullptr; }

private:
    QuadDevice* device_;
    std::unique_ptr<Font> inner_;
};

// The SDL device behind a device of this library (the reference device's inner one), or null.
SdlDevice* AsSdlDevice(Device& device);

}  // namespace kiv::gfx::detail
