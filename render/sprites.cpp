// The two sprite passes: rebuilding each sprite's quad from the table, and drawing the quads
// back to front.
#include "render/sprites.h"

#include "platform/convert.h"
#include "platform/error.h"
#include "render/kiv.h"
#include "render/render_errors.h"

namespace kiv {

TLVertex MakeTLVertex(float x, float y, float z, float rhw, int32_t colour, int32_t specular, float u, float v) {
    return TLVertex{x, y, z, rhw, static_cast<uint32_t>(colour), static_cast<uint32_t>(specular), u, v};
}

int32_t PackCornerColor(const CornerColor& c) {
    return CheckedInt32(int64_t{c.R} + 256 * int64_t{c.G} + 65536 * int64_t{c.B});
}

void BuildSpriteQuads(SpriteTable& Sprites) {
    for (size_t slot = 1; slot < Sprites.size(); ++slot) {
        Sprite& s = Sprites[slot];
        if (s.Kind <= 0) continue;
        // Sums of 16-bit integers are exact in float.
        const float left = static_cast<float>(s.X), top = static_cast<float>(s.Y);
        const float right = static_cast<float>(int32_t{s.X} + s.W), bottom = static_cast<float>(int32_t{s.Y} + s.H);
        const int32_t c0 = PackCornerColor(s.Colors[0]), c1 = PackCornerColor(s.Colors[1]),
                      c2 = PackCornerColor(s.Colors[2]), c3 = PackCornerColor(s.Colors[3]);
        s.Verts[0] = MakeTLVertex(left, top, 0, 1, c0, 0, 0, 0);
        s.Verts[1] = MakeTLVertex(right, top, 0, 1, c1, 0, 1, 0);
        s.Verts[2] = MakeTLVertex(left, bottom, 0, 1, c2, 0, 0, 1);
        s.Verts[3] = MakeTLVertex(right, bottom, 0, 1, c3, 0, 1, 1);
    }
}

void DrawSpriteQuads(gfx::Device& Device, const SpriteTable& Sprites, TextureTable& Textures) {
    for (size_t slot = 1; slot < Sprites.size(); ++slot) {
        const Sprite& s = Sprites[slot];
        if (s.Kind <= 0) continue;
        // Bound again for every sprite, also when it is the texture already bound.
        ThrowIfFailed(Device.SetTexture(0, Textures(s.Kind).get()), "SetTexture");
        ThrowIfFailed(Device.DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, s.Verts, sizeof(TLVertex)),
                      "DrawPrimitiveUP");
    }
}

}  // namespace kiv
