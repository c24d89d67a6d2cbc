// The reference device's recording without a window: which two-triangle strips become one
// rectangle command, which are culled or dropped for lack of area, and when a strip with a
// texture whose image is unknown is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ref/commands.h"

namespace kiv::gfx::detail {
namespace {

// A strip in the order the game draws it: top left, top right, bottom left, bottom right.
std::vector<TLVertex> Strip(float x, float y, float w, float h) {
    auto v = [](float vx, float vy, float u, float t) { return TLVertex{vx, vy, 0, 1, 0xFF8040C0u, 0, u, t}; };
    return {v(x, y, 0, 0), v(x + w, y, 1, 0), v(x, y + h, 0, 1), v(x + w, y + h, 1, 1)};
}

struct RectangleCase {
    const char* name;
    float w, h;
    int32_t cull;
    bool recorded;   // the call's answer
    size_t appended; // commands it appended
};

TEST(RecordRectangle, CullsByWindingAndDropsZeroArea) {
    const RectangleCase cases[] = {
        {"clockwise, counter-clockwise culled", 10, 5, D3DCULL_CCW, true, 1},
        {"mirrored in x is counter-clockwise", -10, 5, D3DCULL_CCW, true, 0},
        {"mirrored in x, clockwise culled", -10, 5, D3DCULL_CW, true, 1},
        {"clockwise culled", 10, 5, D3DCULL_CW, true, 0},
        {"no culling, mirrored", -10, 5, D3DCULL_NONE, true, 1},
        {"zero width", 0, 5, D3DCULL_NONE, true, 0},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        StripState s;
        s.cullMode = c.cull;
        std::vector<DrawCommand> out;
        const std::vector<TLVertex> v = Strip(3, 4, c.w, c.h);
        EXPECT_EQ(RecordRectangle(v.data(), s, out), c.recorded);
        ASSERT_EQ(out.size(), c.appended);
        if (out.empty()) continue;
        EXPECT_EQ(out[0].kind, DrawCommand::kQuad);
        EXPECT_FLOAT_EQ(out[0].x0, 3);
        EXPECT_FLOAT_EQ(out[0].dx, c.w);
        EXPECT_FLOAT_EQ(out[0].dy, c.h);
        EXPECT_FLOAT_EQ(out[0].rgb[3][0], 0x80);
        EXPECT_FLOAT_EQ(out[0].rgb[3][2], 0xC0);
    }
}

TEST(RecordRectangle, RefusesWhatIsNoAxisAlignedRectangle) {
    StripState s;
    std::vector<DrawCommand> out;
    std::vector<TLVertex> slanted = Strip(0, 0, 10, 5);
    slanted[1].Y = 1;
    EXPECT_FALSE(RecordRectangle(slanted.data(), s, out));
    std::vector<TLVertex> turned = Strip(0, 0, 10, 5);
    turned[2].TU = 0.5f;  // texture coordinates that do not follow the axes
    EXPECT_FALSE(RecordRectangle(turned.data(), s, out));
    std::vector<TLVertex> notFinite = Strip(0, 0, 10, 5);
    notFinite[3].X = NAN;
    EXPECT_FALSE(RecordRectangle(notFinite.data(), s, out));
    EXPECT_TRUE(out.empty());
}

TEST(Record, AStripWithATextureOfUnknownImageIsRefusedUnlessCulled) {
    StripState s;
    s.textured = true;
    std::vector<DrawCommand> out;
    std::vector<Triangle> scratch;
    const std::vector<TLVertex> drawn = Strip(0, 0, 10, 5), culled = Strip(0, 0, -10, 5);
    EXPECT_FALSE(RecordRectangle(drawn.data(), s, out));
    EXPECT_TRUE(RecordRectangle(culled.data(), s, out));
    EXPECT_FALSE(RecordTriangles(drawn.data(), 2, s, scratch, out));
    EXPECT_TRUE(out.empty());

    s.image = MakeRasterImage({0xFF000000u, 0x80FFFFFFu}, 2, 1);
    EXPECT_FALSE(s.image->opaque);
    ASSERT_TRUE(RecordRectangle(drawn.data(), s, out));
    ASSERT_TRUE(RecordTriangles(drawn.data(), 2, s, scratch, out));
    ASSERT_EQ(out.size(), 3u);  // the rectangle, then its two triangles
    for (const DrawCommand& c : out) EXPECT_EQ(c.image, s.image);
    EXPECT_EQ(out[1].kind, DrawCommand::kTriangle);
    EXPECT_TRUE(MakeRasterImage({0xFF000000u, 0xFFFFFFFFu}, 2, 1)->opaque);
}

}  // namespace
}  // namespace kiv::gfx::detail
