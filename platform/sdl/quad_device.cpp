// The reference device: strips recorded during the frame, rasterised on one thread into a
// streaming texture, copied to the target before SDL draws text on top.
#include "platform/sdl/quad_device.h"

#include <algorithm>
#include <cmath>

namespace kiv::gfx::detail {
namespace {

bool Finite(const TLVertex& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.TU) && std::isfinite(v.TV);
}

}  // namespace

QuadDevice::QuadDevice(std::unique_ptr<SdlDevice> inner) : inner_(std::move(inner)) {}

QuadDevice::~QuadDevice() {
    for (QuadFont* f : fonts_) f->Orphan();
    DropTarget();
}

void QuadDevice::DropTarget() {
    if (target_ && inner_->Renderer()) SDL_DestroyTexture(target_);
    target_ = nullptr;
}

void QuadDevice::Forget(QuadFont* font) { fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), font), fonts_.end()); }

void QuadDevice::RememberImage(const SdlTexture* texture, std::vector<uint32_t> argb, uint32_t width,
                               uint32_t height) {
    auto image = std::make_shared<QuadImage>();
    image->argb = std::move(argb);
    image->width = width;
    image->height = height;
    image->opaque = std::all_of(image->argb.begin(), image->argb.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    images_[texture] = std::move(image);
}

HRESULT QuadDevice::SetVertexShader(uint32_t fvf) {
    const HRESULT hr = inner_->SetVertexShader(fvf);
    if (!Failed(hr)) fvfSet_ = fvf == FVF_TLVERTEX;
    return hr;
}

HRESULT QuadDevice::SetRenderState(int32_t state, int32_t value) {
    const HRESULT hr = inner_->SetRenderState(state, value);
    if (Failed(hr)) return hr;
    if (state == D3DRS_ALPHABLENDENABLE) alphaBlend_ = value != 0;
    if (state == D3DRS_SRCBLEND) srcBlend_ = value;
    if (state == D3DRS_DESTBLEND) destBlend_ = value;
    if (state == D3DRS_CULLMODE) cullMode_ = value;
    return hr;
}

HRESULT QuadDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    if ((flags & D3DCLEAR_TARGET) == 0) return inner_->Clear(flags, argb, z, stencil);
    // A clear outside a scene starts a frame: the back buffer is chosen for the window's size.
    if (!inner_->InScene()) inner_->ChooseTarget();
    // A clear covers the whole target: whatever was drawn before it no longer matters.
    commands_.clear();
    recording_ = false;
    if (!StartRecording(false)) return inner_->Clear(flags, argb, z, stencil);
    QuadCommand c;
    c.kind = QuadCommand::kClear;
    c.clearRgb = argb & 0xFFFFFFU;
    commands_.push_back(c);
    return D3D_OK;
}

bool QuadDevice::StartRecording(bool fromRenderer) {
    SDL_Renderer* r = inner_->Renderer();
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    width_ = w;
    height_ = h;
    recording_ = true;
    fromRenderer_ = fromRenderer;
    return true;
}

HRESULT QuadDevice::BeginScene() { return inner_->BeginScene(); }
HRESULT QuadDevice::EndScene() { return inner_->EndScene(); }

HRESULT QuadDevice::Present() {
    if (inner_->InScene()) return inner_->Present();  // refused there, as it should be
    const bool flushed = Flush();
    const HRESULT hr = inner_->Present();
    if (Failed(hr) || flushed) return hr;
    return E_FAIL;
}

HRESULT QuadDevice::SetTexture(uint32_t stage, Texture* texture) {
    return inner_->SetTexture(stage, texture);
}

bool QuadDevice::RecordQuad(const TLVertex* v) {
    for (int i = 0; i < 4; ++i)
        if (!Finite(v[i])) return false;
    // An axis-aligned rectangle whose texture coordinates follow its axes: all the game draws.
    if (v[0].Y != v[1].Y || v[2].Y != v[3].Y || v[0].X != v[2].X || v[1].X != v[3].X) return false;
    if (v[0].TU != v[2].TU || v[1].TU != v[3].TU || v[0].TV != v[1].TV || v[2].TV != v[3].TV) return false;
    QuadCommand q;
    q.x0 = v[0].X;
    q.y0 = v[0].Y;
    q.dx = v[1].X - v[0].X;
    q.dy = v[2].Y - v[0].Y;
    if (!std::isfinite(q.dx) || !std::isfinite(q.dy)) return false;
    // Both triangles of such a strip have the winding of the first: clockwise on screen when
    // dx * dy > 0. Zero area draws nothing in any mode.
    const double cross = double(q.dx) * double(q.dy);
    if (cross == 0) return true;
    if (cullMode_ == D3DCULL_CCW && cross < 0) return true;
    if (cullMode_ == D3DCULL_CW && cross > 0) return true;
    if (const SdlTexture* bound = inner_->Bound()) {
        auto found = images_.find(bound);
        if (found == images_.end()) return false;
        q.image = found->second;
    }
    q.u0 = v[0].TU;
    q.u1 = v[1].TU;
    q.v0 = v[0].TV;
    q.v1 = v[2].TV;
    for (int i = 0; i < 4; ++i) {
        const GeoVertex g = FromTLVertex(v[i]);
        q.rgb[i][0] = g.r;
        q.rgb[i][1] = g.g;
        q.rgb[i][2] = g.b;
    }
    q.blend = Blends(alphaBlend_, srcBlend_, destBlend_);
    commands_.push_back(std::move(q));
    return true;
}

bool QuadDevice::RecordTriangles(const TLVertex* v, uint32_t primitiveCount) {
    std::shared_ptr<const QuadImage> image;
    if (const SdlTexture* bound = inner_->Bound()) {
        auto found = images_.find(bound);
        if (found == images_.end()) return false;
        image = found->second;
    }
    triangles_.clear();
    AssembleStrip(v, primitiveCount, cullMode_, triangles_);
    for (const Triangle& t : triangles_) {
        QuadCommand q;
        q.kind = QuadCommand::kTriangle;
        std::copy(std::begin(t.v), std::end(t.v), std::begin(q.corners));
        q.image = image;
        q.blend = Blends(alphaBlend_, srcBlend_, destBlend_);
        commands_.push_back(std::move(q));
    }
    return true;
}

HRESULT QuadDevice::DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices,
                                    uint32_t stride) {
    if (!inner_->InScene() || !fvfSet_ || !IsDrawableStrip(type, primitiveCount, vertices, stride))
        return D3DERR_INVALIDCALL;
    if (!inner_->Renderer()) return D3DERR_DEVICELOST;
    if (primitiveCount == 0) return D3D_OK;
    // After text, or with no clear before: on top of what the renderer holds.
    if (!recording_ && !StartRecording(true)) return D3DERR_INVALIDCALL;
    if (primitiveCount == 2 && RecordQuad(vertices)) return D3D_OK;
    return RecordTriangles(vertices, primitiveCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

bool QuadDevice::Flush() {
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

// ---- QuadFont ----

QuadFont::QuadFont(QuadDevice& device, std::unique_ptr<Font> inner) : device_(&device), inner_(std::move(inner)) {
    device.Adopt(this);
}

QuadFont::~QuadFont() {
    if (device_) device_->Forget(this);
}

HRESULT QuadFont::DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) {
    if (device_) device_->Flush();
    return inner_->DrawText(text, rect, format, argb);
}

SdlDevice* AsSdlDevice(Device& device) {
    if (auto* quads = dynamic_cast<QuadDevice*>(&device)) return &quads->Inner();
    return dynamic_cast<SdlDevice*>(&device);
}

}  // namespace kiv::gfx::detail
