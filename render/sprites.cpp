// The two sprite passes: rebuilding each sprite's quad from the table, and drawing the quads
// back to front.
#include "render/sprites.h"

#include "core/convert.h"
#include "core/error.h"
#include "render/cls_kiv.h"
#include "render/render_errors.h"

namespace kiv {

TLVertex MakeTLVertex(float x, float y, float z, float rhw, int32_t colour, int32_t specular, float u, float v) {
    return TLVertex{x, y, z, rhw, static_cast<uint32_t>(colour), static_cast<uint32_t>(specular), u, v};
}

int32_t PackCornerColor(const CornerColor& c) {
    return CheckedInt32(int64_t{c.R} + 256 * int64_t{c.G} + 65536 * int64_t{c.B});
}

void UpdateSprites(GameState& Game) {
    SpriteTable& Sprites = Game.Sprites;
    for (size_t slot = 1; slot < SpriteTable::size(); ++slot) {
        Sprite& s = Sprites[slot];
        if (s.Kind <= 0) continue;  // keeps its old Verts
        // Sums of 16-bit integers, exact in float.
        const float l = static_cast<float>(s.X), t = static_cast<float>(s.Y);
        const float r = static_cast<float>(int32_t{s.X} + s.W), b = static_cast<float>(int32_t{s.Y} + s.H);
        s.Verts[0] = MakeTLVertex(l, t, 0, 1, PackCornerColor(s.Colors[0]), 0, 0, 0);
        s.Verts[1] = MakeTLVertex(r, t, 0, 1, PackCornerColor(s.Colors[1]), 0, 1, 0);
        s.Verts[2] = MakeTLVertex(l, b, 0, 1, PackCornerColor(s.Colors[2]), 0, 0, 1);
        s.Verts[3] = MakeTLVertex(r, b, 0, 1, PackCornerColor(s.Colors[3]), 0, 1, 1);
    }
}

void RenderSprites(gfx::Device& Device, const GameState& Game, TextureTable& Textures) {
    const SpriteTable& Sprites = Game.Sprites;
    for (size_t slot = 1; slot < SpriteTable::size(); ++slot) {
        const Sprite& s = Sprites[slot];
        if (s.Kind <= 0) continue;
        // Bound again for every sprite, also when it is the texture already bound.
        ThrowIfFailed(Device.SetTexture(0, Textures(s.Kind).get()), "SetTexture");
        ThrowIfFailed(Device.DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, s.Verts, sizeof(TLVertex)),
                      "DrawPrimitiveUP");
    }
}

}  // namespace kiv
