// The reference device's recording without a window: which two-triangle strips become one
// rectangle command, which are culled or dropped for lack of area, when a strip with a texture
// whose image is unknown is refused, and that a recording draws only such rectangles, over a
// clear or over the frame as it stands.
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
    bool recorded;    // the call's answer
    size_t appended;  // commands it appended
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
    const std::vector<TLVertex> drawn = Strip(0, 0, 10, 5), culled = Strip(0, 0, -10, 5);
    EXPECT_FALSE(RecordRectangle(drawn.data(), s, out));
    EXPECT_TRUE(RecordRectangle(culled.data(), s, out));
    EXPECT_TRUE(out.empty());

    s.image = MakeRasterImage({0xFF000000u, 0x80FFFFFFu}, 2, 1);
    EXPECT_FALSE(s.image->opaque);
    ASSERT_TRUE(RecordRectangle(drawn.data(), s, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].image, s.image);
    EXPECT_TRUE(MakeRasterImage({0xFF000000u, 0xFFFFFFFFu}, 2, 1)->opaque);
}

// The pixel (x, y) of the recording's frame.
uint32_t At(Recording& r, int x, int y) { return r.Frame().pixels[size_t(y) * size_t(r.Width()) + size_t(x)]; }

void Draw(Recording& r) {
    ResizeFrame(r.Frame(), r.Width(), r.Height());
    r.Stop();
    r.Draw();
    r.Shown();
}

// What the game never draws is refused, and draws nothing: strips of other lengths, a slanted
// one, and the same rectangle with its corners in another order.
TEST(Recording, RecordsOnlyTwoTriangleAxisAlignedRectangles) {
    const std::vector<TLVertex> quad = Strip(2, 2, 8, 4);
    std::vector<TLVertex> slanted = quad;
    slanted[3].X = 12;
    const std::vector<TLVertex> turned{quad[1], quad[3], quad[0], quad[2]};
    std::vector<TLVertex> longer = quad;
    longer.push_back(TLVertex{14, 2, 0, 1, 0xFF8040C0u, 0, 1, 0});
    struct Case {
        const char* name;
        const std::vector<TLVertex>* v;
        uint32_t triangles;
    };
    for (const Case& c : {Case{"one triangle", &quad, 1}, Case{"three triangles", &longer, 3},
                          Case{"slanted", &slanted, 2}, Case{"corners in another order", &turned, 2}}) {
        SCOPED_TRACE(c.name);
        Recording r;
        r.Clear(0x102030, 16, 8);
        EXPECT_FALSE(r.Record(c.v->data(), c.triangles, StripState{}));
        Draw(r);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(At(r, x, y), 0xFF102030u) << x << "," << y;
    }
    Recording r;
    r.Clear(0x102030, 16, 8);
    EXPECT_TRUE(r.Record(quad.data(), 2, StripState{}));
    Draw(r);
    EXPECT_EQ(At(r, 3, 3), 0xFF8040C0u);
    EXPECT_EQ(At(r, 12, 3), 0xFF102030u);
}

// A clear starts the recording afresh, dropping what came before it; a recording resumed after
// the frame was drawn goes on top of it and asks for the target's pixels first.
TEST(Recording, AClearStartsAfreshAndAResumedRecordingGoesOnTop) {
    Recording r;
    EXPECT_FALSE(r.Active());
    const std::vector<TLVertex> left = Strip(0, 0, 4, 4), right = Strip(4, 0, 4, 4);
    r.Resume(8, 4);
    EXPECT_TRUE(r.Active());
    EXPECT_TRUE(r.OverShown());
    ASSERT_TRUE(r.Record(left.data(), 2, StripState{}));
    r.Clear(0x000000FF, 8, 4);  // the strip before it no longer counts
    EXPECT_FALSE(r.OverShown());
    Draw(r);
    EXPECT_FALSE(r.Active());
    EXPECT_EQ(At(r, 1, 1), 0xFF0000FFu);

    r.Resume(8, 4);
    ASSERT_TRUE(r.Record(right.data(), 2, StripState{}));
    r.Stop();
    r.Draw();  // over the frame as it stood
    EXPECT_EQ(At(r, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(At(r, 5, 1), 0xFF8040C0u);
}

}  // namespace
}  // namespace kiv::gfx::detail
