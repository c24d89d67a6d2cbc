// The two sprite passes: rebuilding each sprite's quad from the table, and drawing the quads
// back to front.
#include "render/sprites.h"

#include <cassert>
#include <cstring>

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

namespace {

// A vertex is two 16-byte halves: X, Y, Z, RHW and Color, Specular, TU, TV. The rebuild writes
// the same 32 bytes MakeTLVertex makes, but each half built in the compiler's generic vectors
// is one store (SIMD where the target has it) instead of a store per field: a fifth faster.
using Lanes4f = float __attribute__((vector_size(16)));
using Lanes4i = int32_t __attribute__((vector_size(16)));

constexpr int32_t ONE_BITS = 0x3F800000;  // 1.0f as stored

void StoreVertex(TLVertex& v, Lanes4f position, Lanes4i rest) {
    static_assert(sizeof(TLVertex) == sizeof position + sizeof rest);
    std::memcpy(&v, &position, sizeof position);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + sizeof position, &rest, sizeof rest);
}

void BuildQuad(Sprite& s) {
    const Lanes4f depth = {0, 1, 0, 1};  // Z 0, RHW 1
    // Left, top, right, bottom: sums of 16-bit integers, exact in float.
    const Lanes4f e = {static_cast<float>(s.X), static_cast<float>(s.Y), static_cast<float>(int32_t{s.X} + s.W),
                       static_cast<float>(int32_t{s.Y} + s.H)};
    const int32_t c0 = PackCornerColor(s.Colors[0]), c1 = PackCornerColor(s.Colors[1]),
                  c2 = PackCornerColor(s.Colors[2]), c3 = PackCornerColor(s.Colors[3]);
    StoreVertex(s.Verts[0], __builtin_shufflevector(e, depth, 0, 1, 4, 5), Lanes4i{c0, 0, 0, 0});
    StoreVertex(s.Verts[1], __builtin_shufflevector(e, depth, 2, 1, 4, 5), Lanes4i{c1, 0, ONE_BITS, 0});
    StoreVertex(s.Verts[2], __builtin_shufflevector(e, depth, 0, 3, 4, 5), Lanes4i{c2, 0, 0, ONE_BITS});
    StoreVertex(s.Verts[3], __builtin_shufflevector(e, depth, 2, 3, 4, 5), Lanes4i{c3, 0, ONE_BITS, ONE_BITS});
}

bool Built(size_t slot, const Sprite& s) { return slot >= 1 && s.Kind > 0; }

#ifndef NDEBUG
// The first slot in use whose quad is not what its fields make, or 0: a write through a
// reference kept past the last rebuild, which the table could not see.
size_t FirstStaleQuad(const SpriteTable& Sprites) {
    for (size_t slot = 1; slot < Sprites.TouchedEnd(); ++slot) {
        const Sprite& s = Sprites[slot];
        if (!Built(slot, s)) continue;
        Sprite fresh = s;
        try {
            BuildQuad(fresh);
        } catch (const RuntimeError&) {
            return slot;
        }
        if (std::memcmp(fresh.Verts, s.Verts, sizeof s.Verts) != 0) return slot;
    }
    return 0;
}
#endif

}  // namespace

void BuildSpriteQuads(SpriteTable& Sprites) {
    // A slot not handed out for writing since the last rebuild still has the quad its fields make.
    Sprites.ForEachChanged([](size_t slot, Sprite& s) {
        if (Built(slot, s)) BuildQuad(s);
    });
    assert(FirstStaleQuad(Sprites) == 0 && "a sprite was written through a reference kept past the last rebuild");
}

void DrawSpriteQuads(gfx::Device& Device, const SpriteTable& Sprites, TextureTable& Textures) {
    for (size_t slot = 1; slot < Sprites.TouchedEnd(); ++slot) {
        const Sprite& s = Sprites[slot];
        if (s.Kind <= 0) continue;
        // Bound again for every sprite, also when it is the texture already bound.
        ThrowIfFailed(Device.SetTexture(0, Textures(s.Kind).get()), "SetTexture");
        ThrowIfFailed(Device.DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, s.Verts, sizeof(TLVertex)),
                      "DrawPrimitiveUP");
    }
}

}  // namespace kiv
