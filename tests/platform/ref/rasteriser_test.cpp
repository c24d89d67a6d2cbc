// The rasteriser's kept frame: a frame drawn over the last one (only the rows where a command
// changed drawn again) comes out exactly as the same commands drawn from nothing, and the rows it
// reports as changed are all a copy of the frame elsewhere needs to stay equal to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ref/rasteriser.h"

namespace kiv::gfx::detail {
namespace {

constexpr int kW = 40, kH = 30;

std::shared_ptr<const RasterImage> Image(bool opaque) {
    auto image = std::make_shared<RasterImage>();
    image->width = 4;
    image->height = 4;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t alpha = opaque ? 0xFF : (i % 3 == 0 ? 0x00 : i % 3 == 1 ? 0x80 : 0xFF);
        image->argb.push_back(alpha << 24 | (i * 15) << 16 | (255 - i * 15) << 8 | (i * 7));
    }
    image->opaque = opaque;
    return image;
}

DrawCommand Clear(uint32_t rgb) {
    DrawCommand c;
    c.kind = DrawCommand::kClear;
    c.clearRgb = rgb;
    return c;
}

DrawCommand Quad(float x, float y, float w, float h, std::shared_ptr<const RasterImage> image, float shade = 255) {
    DrawCommand q;
    q.x0 = x, q.y0 = y, q.dx = w, q.dy = h;
    q.u0 = 0, q.u1 = 1, q.v0 = 0, q.v1 = 1;
    for (int c = 0; c < 4; ++c) {
        q.rgb[c][0] = shade;
        q.rgb[c][1] = float(c * 60);
        q.rgb[c][2] = 255 - shade;
    }
    q.image = std::move(image);
    q.blend = q.image && !q.image->opaque;
    return q;
}

TEST(RasteriserTest, AFrameDrawnOverTheLastIsTheFrameDrawnFromNothing) {
    const auto opaque = Image(true), keyed = Image(false), other = Image(true);
    const DrawCommand back = Quad(0, 0, kW, kH, opaque, 200);
    const DrawCommand ball = Quad(5, 20, 6, 6, keyed), paddle = Quad(10, 26, 14, 3, nullptr, 90);
    const DrawCommand brick1 = Quad(2, 2, 10, 4, opaque), brick2 = Quad(14, 2, 10, 4, opaque);
    struct Step {
        std::string what;
        std::vector<DrawCommand> commands;
        bool whole;  // every row must be reported changed
    };
    const std::vector<Step> steps = {
        {"first frame", {Clear(0x102030), back, brick1, brick2, ball, paddle}, true},
        {"nothing changed", {Clear(0x102030), back, brick1, brick2, ball, paddle}, false},
        {"the ball moved onto a brick",
         {Clear(0x102030), back, brick1, brick2, Quad(8, 3, 6, 6, keyed), paddle},
         false},
        {"a brick gone", {Clear(0x102030), back, brick2, Quad(8, 4, 6, 6, keyed), paddle}, false},
        {"a quad added",
         {Clear(0x102030), back, brick2, Quad(8, 4, 6, 6, keyed), paddle, Quad(20, 12, 9, 8, nullptr, 40)},
         false},
        {"a clear after the backdrop", {Clear(0x102030), back, brick2, Clear(0x445566), paddle}, true},
        {"the backdrop's colour changed", {Clear(0x102030), Quad(0, 0, kW, kH, opaque, 120), brick2, paddle}, true},
        {"the backdrop's image changed", {Clear(0x102030), Quad(0, 0, kW, kH, other, 120), brick2, paddle}, true},
        {"no backdrop", {Clear(0x203040), brick1, ball}, true},
        {"no backdrop again", {Clear(0x203040), brick1, Quad(9, 9, 6, 6, keyed)}, true},
        // The kept backdrop is copied whole: the frame before was not drawn over it.
        {"a backdrop kept from before", {Clear(0x102030), Quad(0, 0, kW, kH, other, 120), brick1}, true},
        {"the backdrop only", {Clear(0x102030), Quad(0, 0, kW, kH, other, 120)}, false},
        {"commands past the edges",
         {Quad(0, 0, kW, kH, other, 120), Quad(-5, -5, 9, 9, keyed), Quad(35, 27, 9, 9, keyed)},
         false},
    };
    RasterState kept;
    ResizeFrame(kept, kW, kH);
    std::vector<uint32_t> screen(size_t(kW) * kH, 0xDEADBEEF);  // what only the changed rows reach
    std::vector<PixelRect> changed;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Rasterise(step.commands, kept, changed);
        RasterState fresh;
        ResizeFrame(fresh, kW, kH);
        std::vector<PixelRect> all;
        Rasterise(step.commands, fresh, all);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0], (PixelRect{0, 0, kW, kH})) << "a fresh frame is new everywhere";
        EXPECT_EQ(kept.pixels, fresh.pixels);
        int rows = 0;
        for (size_t i = 0; i < changed.size(); ++i) {
            const PixelRect& r = changed[i];
            EXPECT_TRUE(r.x0 == 0 && r.x1 == kW && r.y0 < r.y1) << "whole rows";
            if (i > 0) {
                EXPECT_LT(changed[i - 1].y1, r.y0) << "sorted and apart";
            }
            for (int y = r.y0; y < r.y1; ++y) std::copy_n(kept.pixels.begin() + y * kW, kW, screen.begin() + y * kW);
            rows += r.y1 - r.y0;
        }
        EXPECT_EQ(screen, fresh.pixels) << "the changed rows bring a copy up to date";
        if (step.whole) {
            EXPECT_EQ(rows, kH);
        } else {
            EXPECT_LT(rows, kH) << "only what changed is reported";
        }
    }
    // A frame of a new size knows nothing of the old one.
    ResizeFrame(kept, kW / 2, kH);
    Rasterise(steps[1].commands, kept, changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (PixelRect{0, 0, kW / 2, kH}));
}

}  // namespace
}  // namespace kiv::gfx::detail
