// The sprite passes: every slot in use becomes one textured, vertex-coloured quad.
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"
#include "platform/graphics.h"
#include "render/textures.h"

namespace kiv {

TLVertex MakeTLVertex(float x, float y, float z, float rhw, int32_t colour, int32_t specular, float u, float v);

// R + 256 G + 65536 B: read as ARGB by the device, so R lands in the blue channel and B in
// the red one, with alpha 0.
int32_t PackCornerColor(const CornerColor& c);

// For slots from 1 whose Kind is above 0: corners at (X, Y), (X+W, Y), (X, Y+H), (X+W, Y+H).
// Other slots keep their old Verts. Every slot in use is rebuilt on every pass.
void UpdateSprites(GameState& Game);

// One texture bind and one two-triangle strip per slot in use, in slot order. A Kind above 4
// raises err::SubscriptOutOfRange.
void RenderSprites(gfx::Device& Device, const GameState& Game, TextureTable& Textures);

}  // namespace kiv
