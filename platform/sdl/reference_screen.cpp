// The reference device's frames on the screen: the recording rasterised into memory, the rows
// that changed copied into a streaming texture, the texture copied onto the target.
#include "platform/sdl/reference_screen.h"

#include <cstddef>

#include "platform/sdl/device.h"

namespace kiv::gfx::detail {

ReferenceScreen::~ReferenceScreen() { DropTexture(); }

void ReferenceScreen::DropTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

bool ReferenceScreen::TargetSize(int& width, int& height) const {
    return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0;
}

bool ReferenceScreen::Clear(uint32_t argb) {
    recording_.Drop();
    int w = 0, h = 0;
    if (!TargetSize(w, h)) return false;
    recording_.Clear(argb, w, h);
    return true;
}

bool ReferenceScreen::Record(const TLVertex* v, uint32_t primitiveCount, const StripState& s) {
    if (!recording_.Active()) {
        // After text, or with no clear before: on top of what the target holds.
        int w = 0, h = 0;
        if (!TargetSize(w, h)) return false;
        recording_.Resume(w, h);
    }
    return recording_.Record(v, primitiveCount, s);
}

bool ReferenceScreen::Flush() {
    if (!recording_.Active()) return true;
    recording_.Stop();
    const int width = recording_.Width(), height = recording_.Height();
    RasterState& frame = recording_.Frame();
    if (!texture_ || textureW_ != width || textureH_ != height) {
        DropTexture();
        const Uint32 format = FrameFormat(SDL_RenderGetWindow(renderer_));
        texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureFormat_ = format;
        textureW_ = width;
        textureH_ = height;
        ResizeFrame(frame, width, height);
    }
    // Drawing that does not start with a clear starts from the frame as it stands.
    if (recording_.OverShown()) {
        frame.overBackdrop = false;
        if (SDL_RenderReadPixels(renderer_, nullptr, textureFormat_, frame.pixels.data(), width * 4) != 0) return false;
    }
    // The texture keeps its pixels between frames: only what changed is copied to it.
    for (const PixelRect& c : recording_.Draw()) {
        const SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
        if (SDL_UpdateTexture(texture_, &rect, frame.pixels.data() + ptrdiff_t(c.y0) * width + c.x0, width * 4) != 0) {
            frame.overBackdrop = false;  // the texture no longer matches: all of it next time
            return false;
        }
    }
    recording_.Shown();
    // The whole target is replaced: clip rectangles of text drawn before belong to that frame.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    const int result = SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    return result == 0;
}

}  // namespace kiv::gfx::detail
