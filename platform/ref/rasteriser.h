// The reference device's rasteriser: what a frame is made of, and the drawing of it into
// memory on the CPU. It draws clears and axis-aligned quads, all the game draws. No library
// here: the SDL side shows the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::gfx::detail {

// A texture's image as the rasteriser reads it: ARGB words, row by row.
struct RasterImage {
    std::vector<uint32_t> argb;
    uint32_t width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
};

// One step of a frame: a clear, or an axis-aligned quad of a two-triangle strip (corners 0..3 at
// (x0, y0), (x0 + dx, y0), (x0, y0 + dy), (x0 + dx, y0 + dy); u runs with x and v with y).
struct DrawCommand {
    enum Kind { kClear, kQuad } kind = kQuad;
    uint32_t clearRgb = 0;
    float x0 = 0, y0 = 0, dx = 0, dy = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    float rgb[4][3] = {};                      // corner colours, channels 0..255
    std::shared_ptr<const RasterImage> image;  // null: the vertex colour alone, opaque
    bool blend = false;
};

// Pixels [x0, x1) x [y0, y1) of a frame.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelRect&) const = default;
};

// The frame the rasteriser draws into, kept by its owner from one frame to the next, with what
// lets it draw the next one without touching every pixel: the backdrop, the pixels of the last
// quad that covered the whole frame opaquely (the game's background, whose pixels never change),
// and the commands drawn after it. A frame that starts with the same quad at the same size is
// drawn again only in the rows where a command differs from last time's (the ball's and the
// paddle's, a brick knocked out), and only those rows need to reach the screen's copy again.
// Why: drawing the background afresh and copying the whole frame every pass cost twice the floor
// of writing every pixel once, and at large sizes one CPU then held fewer than 60 passes a second;
// this way a pass costs about half that floor (docs/performance.md has the figures).
struct RasterState {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width x height XRGB, rows packed
    std::vector<int32_t> columns;  // scratch
    DrawCommand backdropQuad;
    std::vector<uint32_t> backdrop;  // empty: none kept
    std::vector<DrawCommand> after;  // the commands after the backdrop, last time
    // `pixels` are the backdrop with `after` drawn over it; false when nothing is known of them.
    bool overBackdrop = false;
};

// A frame of a new size: its pixels unknown, nothing kept.
void ResizeFrame(RasterState& state, int width, int height);

// Rasterises `commands` in order over `state.pixels` as they stand. Pixel centres decide
// coverage; the texel under each pixel centre is read; colours are interpolated over each
// triangle of a quad (it splits along corners 1 and 2). `changed` receives the rectangles whose pixels
// may differ from before: whole rows, sorted and apart (one of the whole frame when nothing else
// is known).
void Rasterise(const std::vector<DrawCommand>& commands, RasterState& state, std::vector<PixelRect>& changed);

}  // namespace kiv::gfx::detail
