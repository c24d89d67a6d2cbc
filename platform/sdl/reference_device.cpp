// The reference device: strips recorded during the frame, rasterised on one thread into a
// streaming texture, copied to the target before SDL draws text on top.
#include "platform/sdl/reference_device.h"

#include <algorithm>
#include <cmath>

namespace kiv::gfx::detail {
ReferenceDevice::ReferenceDevice(std::unique_ptr<SdlDevice> inner) : inner_(std::move(inner)) {}

ReferenceDevice::~ReferenceDevice() {
    for (ReferenceFont* f : fonts_) f->Orphan();
    DropTarget();
}

void ReferenceDevice::DropTarget() {
    if (target_ && inner_->Renderer()) SDL_DestroyTexture(target_);
    target_ = nullptr;
}

void ReferenceDevice::Forget(ReferenceFont* font) { fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), font), fonts_.end()); }

void ReferenceDevice::RememberImage(const SdlTexture* texture, std::vector<uint32_t> argb, uint32_t width,
                               uint32_t height) {
    images_[texture] = MakeRasterImage(std::move(argb), width, height);
}

HRESULT ReferenceDevice::SetVertexShader(uint32_t fvf) {
    const HRESULT hr = inner_->SetVertexShader(fvf);
    if (!Failed(hr)) fvfSet_ = fvf == FVF_TLVERTEX;
    return hr;
}

HRESULT ReferenceDevice::SetRenderState(int32_t state, int32_t value) {
    const HRESULT hr = inner_->SetRenderState(state, value);
    if (Failed(hr)) return hr;
    if (state == D3DRS_ALPHABLENDENABLE) alphaBlend_ = value != 0;
    if (state == D3DRS_SRCBLEND) srcBlend_ = value;
    if (state == D3DRS_DESTBLEND) destBlend_ = value;
    if (state == D3DRS_CULLMODE) cullMode_ = value;
    return hr;
}

HRESULT ReferenceDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if ((flags & D3DCLEAR_TARGET) == 0) return inner_->Clear(flags, argb, z, stencil);
    // A clear outside a scene starts a frame: the back buffer is chosen for the window's size.
    if (!inner_->InScene()) inner_->ChooseTarget();
    // A clear covers the whole target: whatever was drawn before it no longer matters.
    commands_.clear();
    recording_ = false;
    if (!StartRecording(false)) return inner_->Clear(flags, argb, z, stencil);
    DrawCommand c;
    c.kind = DrawCommand::kClear;
    c.clearRgb = argb & 0xFFFFFFU;
    commands_.push_back(c);
    return D3D_OK;
}

bool ReferenceDevice::StartRecording(bool fromRenderer) {
    SDL_Renderer* r = inner_->Renderer();
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    width_ = w;
    height_ = h;
    recording_ = true;
    fromRenderer_ = fromRenderer;
    return true;
}

HRESULT ReferenceDevice::BeginScene() { return inner_->BeginScene(); }
HRESULT ReferenceDevice::EndScene() { return inner_->EndScene(); }

HRESULT ReferenceDevice::Present() {
    if (inner_->InScene()) return inner_->Present();  // refused there, as it should be
    const bool flushed = Flush();
    const HRESULT hr = inner_->Present();
    if (Failed(hr) || flushed) return hr;
    return E_FAIL;
}

HRESULT ReferenceDevice::SetTexture(uint32_t stage, Texture* texture) {
    return inner_->SetTexture(stage, texture);
}

StripState ReferenceDevice::CurrentStripState() const {
    StripState s;
    s.cullMode = cullMode_;
    s.blend = Blends(alphaBlend_, srcBlend_, destBlend_);
    if (const SdlTexture* bound = inner_->Bound()) {
        s.textured = true;
        if (auto found = images_.find(bound); found != images_.end()) s.image = found->second;
    }
    return s;
}

HRESULT ReferenceDevice::DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices,
                                    uint32_t stride) {
    if (!inner_->InScene() || !fvfSet_ || !IsDrawableStrip(type, primitiveCount, vertices, stride))
        return D3DERR_INVALIDCALL;
    if (!inner_->Renderer()) return D3DERR_DEVICELOST;
    if (primitiveCount == 0) return D3D_OK;
    // After text, or with no clear before: on top of what the renderer holds.
    if (!recording_ && !StartRecording(true)) return D3DERR_INVALIDCALL;
    const StripState state = CurrentStripState();
    if (primitiveCount == 2 && RecordRectangle(vertices, state, commands_)) return D3D_OK;
    return RecordTriangles(vertices, primitiveCount, state, triangles_, commands_) ? D3D_OK : D3DERR_INVALIDCALL;
}

bool ReferenceDevice::Flush() {
    if (!recording_) return true;
    recording_ = false;
    SDL_Renderer* r = inner_->Renderer();
    if (!r) return false;
    if (!target_ || targetW_ != width_ || targetH_ != height_) {
        DropTarget();
        const Uint32 format = FrameFormat(SDL_RenderGetWindow(r));
        target_ = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!target_) return false;
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        targetFormat_ = format;
        targetW_ = width_;
        targetH_ = height_;
        ResizeFrame(raster_, width_, height_);
    }
    // Drawing that does not start with a clear starts from the frame as it stands.
    if (fromRenderer_) {
        raster_.overBackdrop = false;
        if (SDL_RenderReadPixels(r, nullptr, targetFormat_, raster_.pixels.data(), width_ * 4) != 0) return false;
    }
    Rasterise(commands_, raster_, changed_);
    // The target keeps its pixels between frames: only what changed is copied to it.
    for (const PixelRect& c : changed_) {
        const SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
        if (SDL_UpdateTexture(target_, &rect, raster_.pixels.data() + ptrdiff_t(c.y0) * width_ + c.x0, width_ * 4) != 0) {
            raster_.overBackdrop = false;  // the target no longer matches: all of it next time
            return false;
        }
    }
    commands_.clear();
    // The whole target is replaced: clip rectangles of text drawn before belong to that frame.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(r, &clip);
        SDL_RenderSetClipRect(r, nullptr);
    }
    const int result = SDL_RenderCopy(r, target_, nullptr, nullptr);
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    return result == 0;
}

// ---- ReferenceFont ----

ReferenceFont::ReferenceFont(ReferenceDevice& device, std::unique_ptr<Font> inner) : device_(&device), inner_(std::move(inner)) {
    device.Adopt(this);
}

ReferenceFont::~ReferenceFont() {
    if (device_) device_->Forget(this);
}

HRESULT ReferenceFont::DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) {
    if (device_) device_->Flush();
    return inner_->DrawText(text, rect, format, argb);
}

SdlDevice* AsSdlDevice(Device& device) {
    if (auto* quads = dynamic_cast<ReferenceDevice*>(&device)) return &quads->Inner();
    return dynamic_cast<SdlDevice*>(&device);
}

}  // namespace kiv::gfx::detail
