// The game's calls into rendering: load and release the textures, rebuild and draw the sprites.
#pragma once

#include "game/state.h"
#include "render/cls_kiv.h"
#include "render/sprites.h"
#include "render/textures.h"

namespace kiv {

// Makes the font (Verdana 14) and loads the four bitmaps from <program folder>/Bitmaps/.
// A missing file raises err::FileNotFound, an unreadable one err::InvalidPicture; both name it.
void LoadTextures(ClsKiv& Gfx, TextureTable& Textures);

// Draws every sprite in use on Gfx's device (see render/sprites.h).
void RenderSprites(ClsKiv& Gfx, const GameState& Game, TextureTable& Textures);

}  // namespace kiv
