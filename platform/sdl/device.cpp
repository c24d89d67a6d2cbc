// The device on an SDL renderer: clear, scenes, textured strips (SDL's, or the reference
// rasteriser's), present; and its textures.
#include "platform/sdl/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/reference_screen.h"
#include "platform/x11/mode_guardian.h"

namespace kiv::gfx::detail {
namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Uint32 FrameFormat(SDL_Window* window) {
    return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                      : SDL_PIXELFORMAT_ARGB8888;
}

// ---- SdlTexture ----

SdlTexture::SdlTexture(SdlDevice& device, SDL_Texture* texture, uint32_t width, uint32_t height,
                       std::shared_ptr<const RasterImage> image)
    : device_(device), texture_(texture), width_(width), height_(height), image_(std::move(image)) {}

SdlTexture::~SdlTexture() {
    device_.Released(*this);
    SDL_DestroyTexture(texture_);
}

// ---- SdlDevice ----

SdlDevice::SdlDevice(Clock& clock, const DeviceSetup& setup)
    : setup_(setup), playfield_{setup.backBufferWidth, setup.backBufferHeight}, clock_(clock), pacer_(clock) {
    SetPlayfield(setup_.window, &playfield_);
    // SDL made the renderer asked to wait for the retrace; whether it does is up to the display.
    SDL_RendererInfo info{};
    vsync_ = setup_.vsyncCapable && SDL_GetRendererInfo(setup_.renderer, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (setup_.reference) reference_ = std::make_unique<ReferenceScreen>(setup_.renderer);
    FollowDisplayRate();
    ChooseTarget();
}

uint32_t SdlDevice::DisplayRate() const {
    const int display = SDL_GetWindowDisplayIndex(setup_.window);
    SDL_DisplayMode mode{};
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
               ? static_cast<uint32_t>(mode.refresh_rate)
               : 0;
}

void SdlDevice::FollowDisplayRate() {
    if (!setup_.vsyncCapable) return;
    const uint32_t hz = DisplayRate();
    const bool wanted = PresentsWithVsync(hz) && slowRetraceHz_ != hz;
    if (wanted == vsync_ || SDL_RenderSetVSync(setup_.renderer, wanted ? 1 : 0) != 0) return;
    vsync_ = wanted;
    retraceWatch_.Reset();
}

SdlDevice::~SdlDevice() {
    // Its textures and fonts are gone by now, and its window is still there.
    reference_.reset();
    DropBacking();
    ForgetPlayfield(setup_.window, &playfield_);
    SDL_DestroyRenderer(setup_.renderer);
    // Giving up the device gives the display back its desktop mode, and the pointer its freedom.
    if (setup_.fullscreen) {
        SDL_SetWindowMouseGrab(setup_.window, SDL_FALSE);
        SDL_SetWindowFullscreen(setup_.window, 0);
        x11::DesktopModeGivenBack();
    }
}

bool SdlDevice::Flush() { return !reference_ || reference_->Flush(); }

void SdlDevice::DropBacking() {
    if (!backing_) return;
    SDL_SetRenderTarget(setup_.renderer, nullptr);
    SDL_DestroyTexture(backing_);
    backing_ = nullptr;
}

void SdlDevice::ChooseTarget() {
    SDL_Renderer* r = setup_.renderer;
    if (setup_.backBufferWidth <= 0 || setup_.backBufferHeight <= 0) return;
    int w = 0, h = 0;
    SDL_SetRenderTarget(r, nullptr);
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0) return;
    if (w == setup_.backBufferWidth && h == setup_.backBufferHeight) {
        DropBacking();
        return;
    }
    if (!backing_) {
        backing_ = SDL_CreateTexture(r, FrameFormat(setup_.window), SDL_TEXTUREACCESS_TARGET, setup_.backBufferWidth,
                                     setup_.backBufferHeight);
        if (!backing_) return;  // then the frame is drawn into the window as it is, cut off
        SDL_SetTextureBlendMode(backing_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backing_, SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(r, backing_);
}

HRESULT SdlDevice::SetVertexShader(uint32_t fvf) {
    if (fvf != FVF_TLVERTEX) return D3DERR_INVALIDCALL;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT SdlDevice::SetRenderState(int32_t state, int32_t value) {
    switch (state) {
        case D3DRS_ALPHABLENDENABLE:
            alphaBlend_ = value != 0;
            break;
        case D3DRS_SRCBLEND:
            srcBlend_ = value;
            break;
        case D3DRS_DESTBLEND:
            destBlend_ = value;
            break;
        case D3DRS_CULLMODE:
            if (value != D3DCULL_NONE && value != D3DCULL_CW && value != D3DCULL_CCW) return D3DERR_INVALIDCALL;
            cullMode_ = value;
            break;
        default:
            // Lighting and the like mean nothing to pre-transformed, pre-lit vertices: kept only.
            otherStates_[state] = value;
            break;
    }
    return D3D_OK;
}

SDL_BlendMode SdlDevice::BlendMode() const {
    return Blends(alphaBlend_, srcBlend_, destBlend_) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
}

HRESULT SdlDevice::Clear(uint32_t flags, uint32_t argb, float /*z*/, uint32_t /*stencil*/) {
    SDL_Renderer* r = setup_.renderer;
    if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;  // there is no depth or stencil buffer to clear
    // A clear outside a scene starts a frame: the back buffer is chosen for the window's size.
    if (!inScene_) ChooseTarget();
    if (reference_ && reference_->Clear(argb)) return D3D_OK;
    // The back buffer has no alpha channel: the colour's alpha plays no part.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, 0xFF);
    return SDL_RenderClear(r) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT SdlDevice::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT SdlDevice::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT SdlDevice::Present() {
    if (inScene_) return D3DERR_INVALIDCALL;
    // The reference device's strips first; a present whose strips were refused fails after it.
    const bool flushed = Flush();
    SDL_Renderer* r = setup_.renderer;
    // A full-screen device whose window had the focus and lost it has given its mode back (a
    // window manager minimises the window; with none, it stays as it was): like a lost device it
    // stays lost. So does one whose renderer SDL had to reset.
    if (setup_.fullscreen) {
        const Uint32 flags = SDL_GetWindowFlags(setup_.window);
        if (flags & SDL_WINDOW_INPUT_FOCUS)
            focused_ = true;
        else if (focused_)
            lost_ = true;
        if (flags & SDL_WINDOW_MINIMIZED) lost_ = true;
    }
    if (SDL_HasEvent(SDL_RENDER_DEVICE_RESET)) lost_ = true;
    if (lost_) return D3DERR_DEVICELOST;
    if (backing_) {
        // The whole back buffer over the whole client area, whatever its size now.
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderCopy(r, backing_, nullptr, nullptr);
    }
    FollowDisplayRate();
    SDL_RenderPresent(r);
    ChooseTarget();
    // Whatever the retrace did, the clock keeps the game at its pace: a driver's vsync can be
    // a pretence (presents at 63 a second on a 60 Hz display), and above 60 Hz it is too quick.
    pacer_.WaitForNextPass();
    if (vsync_) {
        retraceWatch_.PassStarted(clock_.NowMicros());
        if (retraceWatch_.HoldsBack() && SDL_RenderSetVSync(r, 0) == 0) {
            vsync_ = false;
            slowRetraceHz_ = DisplayRate();
        }
    }
    return flushed ? D3D_OK : E_FAIL;
}

HRESULT SdlDevice::SetTexture(uint32_t stage, Texture* texture) {
    if (stage >= 8) return D3DERR_INVALIDCALL;
    if (stage > 0) return D3D_OK;  // a single texture stage is drawn; others stay unused
    if (!texture) {
        bound_ = nullptr;
        return D3D_OK;
    }
    // The library's textures are all SdlTextures (see OwnDevice in graphics.cpp); one made on
    // another device is refused.
    const auto* t = static_cast<const SdlTexture*>(texture);
    if (&t->Owner() != this) return D3DERR_INVALIDCALL;
    bound_ = t;
    return D3D_OK;
}

HRESULT SdlDevice::DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const TLVertex* vertices, uint32_t stride) {
    if (!inScene_ || fvf_ != FVF_TLVERTEX || !IsDrawableStrip(type, primitiveCount, vertices, stride))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    if (!reference_) return DrawWithSdl(primitiveCount, vertices);
    StripState state;
    state.cullMode = cullMode_;
    state.blend = Blends(alphaBlend_, srcBlend_, destBlend_);
    if (bound_) {
        state.textured = true;
        state.image = bound_->Image();
    }
    return reference_->Record(vertices, primitiveCount, state) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT SdlDevice::DrawWithSdl(uint32_t primitiveCount, const TLVertex* vertices) {
    SDL_Renderer* r = setup_.renderer;
    triangles_.clear();
    AssembleStrip(vertices, primitiveCount, cullMode_, triangles_);
    if (triangles_.empty()) return D3D_OK;
    sdlVertices_.clear();
    for (const Triangle& t : triangles_)
        for (const GeoVertex& g : t.v)
            // SDL multiplies the texture's alpha by the vertex alpha; the texture's alone must count.
            // SDL refuses texture coordinates outside 0..1 (the game's lie within).
            sdlVertices_.push_back(SDL_Vertex{{g.x, g.y},
                                              {Channel(g.r), Channel(g.g), Channel(g.b), 255},
                                              {std::clamp(g.u, 0.0f, 1.0f), std::clamp(g.v, 0.0f, 1.0f)}});
    SDL_Texture* texture = bound_ ? bound_->Sdl() : nullptr;
    const SDL_BlendMode blend = BlendMode();
    if (texture)
        SDL_SetTextureBlendMode(texture, blend);
    else
        SDL_SetRenderDrawBlendMode(r, blend);  // without a texture the vertex colour is drawn opaque
    if (SDL_RenderGeometry(r, texture, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()), nullptr, 0) != 0)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace kiv::gfx::detail
