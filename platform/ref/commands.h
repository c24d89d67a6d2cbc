// A frame's strips as the rasteriser's commands: the reference device's recording, apart from
// the SDL side that shows the frame.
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

// Appends a command for each triangle of the strip that is not culled; `scratch` holds them on
// the way. False when its texture's image is not known.
bool RecordTriangles(const TLVertex* v, uint32_t primitiveCount, const StripState& s, std::vector<Triangle>& scratch,
                     std::vector<DrawCommand>& out);

}  // namespace kiv::gfx::detail
