// The game's calls into rendering: load and release the textures, rebuild and draw the sprites.
#pragma once

#include "game/state.h"
#include "render/cls_kiv.h"
#include "render/textures.h"

namespace kiv {

// Makes the font (Verdana 14) and loads the four bitmaps from <program folder>/Bitmaps/.
// A missing file raises err::FileNotFound, an unreadable one err::InvalidPicture; both name it.
void LoadTextures(ClsKiv& Gfx, TextureTable& Textures);

// Releases entries 1..4, in that order.
void ReleaseTextures(TextureTable& Textures);

// Rebuilds the corner vertices of every sprite in use.
void UpdateSprites(GameState& Game);

// Draws every sprite in use, slot order back to front, between Begin3D and End3D.
void RenderSprites(ClsKiv& Gfx, const GameState& Game, TextureTable& Textures);

}  // namespace kiv
