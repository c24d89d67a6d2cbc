// The SDL side of the reference device: its recorded frames (platform/ref) shown through one
// streaming texture, copied onto the renderer's target before SDL draws text on top. SDL's own
// triangle rasteriser is never used: it is far too slow for a full-screen textured frame, and
// crashes on some large ones.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/ref/commands.h"

namespace kiv::gfx::detail {

class ReferenceScreen {
public:
    explicit ReferenceScreen(SDL_Renderer* renderer) : renderer_(renderer) {}
    // Frees the texture: the renderer still exists (the device that owns both goes first).
    ~ReferenceScreen();
    ReferenceScreen(const ReferenceScreen&) = delete;
    ReferenceScreen& operator=(const ReferenceScreen&) = delete;

    // A clear of the whole target, recorded; false when the target's size is not known, and the
    // renderer has to clear it itself.
    bool Clear(uint32_t argb);
    // Records a strip on top of what was recorded or is shown; false when it is refused.
    bool Record(const TLVertex* v, uint32_t primitiveCount, const StripState& s);
    // Draws what was recorded onto the renderer's target, so that what SDL draws next lies on
    // top. False when the renderer refused.
    bool Flush();

private:
    bool TargetSize(int& width, int& height) const;
    void DropTexture();

    SDL_Renderer* renderer_;
    Recording recording_;
    SDL_Texture* texture_ = nullptr;  // holds the frame's pixels between frames
    int textureW_ = 0, textureH_ = 0;
    uint32_t textureFormat_ = 0;
};

}  // namespace kiv::gfx::detail
