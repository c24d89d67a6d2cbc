// The reference device's fast path: SDL's generic triangle rasteriser is far too slow for a
// full-screen textured frame, so axis-aligned quads (all the game draws) are rasterised here on
// the CPU, split in row bands over a few threads, into one streaming texture that is copied to
// the target once per frame. Anything else, and all text, still goes through SDL's renderer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/graphics.h"
#include "platform/sdl/device.h"

namespace kiv::gfx::detail {

// Tests turn the fast path off to compare it with SDL's own rasteriser. On by default.
void SetQuadRasterEnabled(bool enabled);
bool QuadRasterEnabled();

// A texture's image as the rasteriser reads it: ARGB words, row by row.
struct QuadImage {
    std::vector<uint32_t> argb;
    uint32_t width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
};

// One axis-aligned quad of a two-triangle strip, corners 0..3 at (x0, y0), (x0 + dx, y0),
// (x0, y0 + dy), (x0 + dx, y0 + dy); u runs with x and v with y.
struct QuadCommand {
    bool clear = false;
    uint32_t clearRgb = 0;
    float x0 = 0, y0 = 0, dx = 0, dy = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    float rgb[4][3] = {};  // corner colours, channels 0..255
    std::shared_ptr<const QuadImage> image;  // null: the vertex colour alone, opaque
    bool blend = false;
};

// Rasterises `commands` in order into rows [rowBegin, rowEnd) of a width x height XRGB target.
// Pixel centres decide coverage; the texel under each pixel centre is read; colours are
// interpolated over each of the quad's two triangles (split along corners 1 and 2).
void RasteriseBand(const std::vector<QuadCommand>& commands, uint32_t* pixels, int pitchWords, int width,
                   int height, int rowBegin, int rowEnd);

// Runs a job over row bands on the calling thread and a few workers.
class BandPool {
public:
    explicit BandPool(int bands);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;
    int Bands() const { return bands_; }
    // job(band) for every band in 0..Bands()-1; returns when all are done.
    void Run(const std::function<void(int)>& job);

private:
    void Work(int band);
    int bands_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(int)>* job_ = nullptr;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
};

class QuadFont;

// The reference device: an SdlDevice on SDL's software renderer with the quad fast path in front.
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
    HRESULT ReadBackBuffer(uint32_t& width, uint32_t& height, std::unique_ptr<uint32_t[]>& argb) override;

    SdlDevice& Inner() { return *inner_; }
    // The image of a texture made on this device, for the rasteriser.
    void RememberImage(const SdlTexture* texture, std::vector<uint32_t> argb, uint32_t width, uint32_t height);
    // Draws the recorded quads into the renderer, so that what SDL draws next lies on top.
    // False when the renderer refused.
    bool Flush();

    void Adopt(QuadFont* font) { fonts_.push_back(font); }
    void Forget(QuadFont* font);

private:
    bool Record(const TLVertex* v);
    void DropTarget();

    std::unique_ptr<SdlDevice> inner_;
    std::unique_ptr<BandPool> pool_;
    bool recording_ = false;  // a cleared frame whose quads are held here, not yet in the renderer
    std::vector<QuadCommand> commands_;
    int width_ = 0, height_ = 0;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool fvfSet_ = false;
    bool alphaBlend_ = false;
    int32_t srcBlend_ = 2, destBlend_ = 1;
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
