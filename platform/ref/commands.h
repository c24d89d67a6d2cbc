// The reference device's recording: a frame's strips as the rasteriser's commands, held back
// until text or the present needs them drawn, apart from the SDL side that shows the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ref/geometry.h"
#include "platform/ref/rasteriser.h"

namespace kiv::gfx::detail {

// What a strip takes from the device's state besides its vertices.
struct StripState {
    int32_t cullMode = D3DCULL_CCW;
    bool blend = false;
    bool textured = false;                     // a texture is bound
    std::shared_ptr<const RasterImage> image;  // its image; null when textured: not known here
};

// A texture's image from its ARGB words; opaque when every alpha is 255.
std::shared_ptr<const RasterImage> MakeRasterImage(std::vector<uint32_t> argb, uint32_t width, uint32_t height);

// Appends the command for a two-triangle strip that is an axis-aligned rectangle whose texture
// coordinates follow its axes (all the game draws); nothing when it is culled or has no area.
// False when the strip is not such a rectangle, or its texture's image is not known.
bool RecordRectangle(const TLVertex* v, const StripState& s, std::vector<DrawCommand>& out);

// A frame on its way: the commands recorded since a clear, or since the frame was last drawn
// (then over what the target shows), and the frame they are drawn into, kept from one frame to
// the next so that only the rows that change are drawn again.
class Recording {
public:
    // Whether strips are being held back.
    bool Active() const { return active_; }
    // A clear of the whole target, of width x height: whatever was recorded before no longer matters.
    void Clear(uint32_t rgb, int width, int height);
    // Starts holding strips back on top of what the target shows now (after text, or with no clear).
    void Resume(int width, int height);
    // Records a strip of `primitiveCount` triangles. The reference device draws only what the game
    // draws, a two-triangle strip that is an axis-aligned rectangle: false for anything else
    // (which draws nothing), and when RecordRectangle refuses it.
    bool Record(const TLVertex* v, uint32_t primitiveCount, const StripState& s);

    // Stops holding strips back; what was recorded waits for Draw.
    void Stop() { active_ = false; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Whether the recording goes on top of the target's pixels, which must then be read into Frame() first.
    bool OverShown() const { return overShown_; }
    // Drops whatever was recorded (a clear the target takes itself).
    void Drop() {
        commands_.clear();
        active_ = false;
    }
    // The frame drawn into (resized by the side that shows it, with the target it is copied to).
    RasterState& Frame() { return frame_; }
    // Draws the recorded commands into the frame; returns the rows that changed.
    const std::vector<PixelRect>& Draw();
    // The drawn commands reached the target: they are dropped.
    void Shown() { commands_.clear(); }

private:
    bool active_ = false;
    bool overShown_ = false;
    int width_ = 0, height_ = 0;
    std::vector<DrawCommand> commands_;
    RasterState frame_;
    std::vector<PixelRect> changed_;
};

}  // namespace kiv::gfx::detail
