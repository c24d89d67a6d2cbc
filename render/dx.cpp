// The game's calls into rendering: the textures' loading and the sprite pass on Gfx's device.
#include "render/dx.h"

#include <string>

#include "platform/toolkit.h"
#include "render/render_errors.h"

namespace kiv {

void LoadTextures(ClsKiv& Gfx, TextureTable& Textures) {
    Gfx.SetFont("Verdana", 14);
    const std::string& folder = Gfx.GetToolkit().AppPath();
    for (int32_t i = 1; i <= 4; ++i) {
        const TextureFile& row = kTextureFiles[static_cast<size_t>(i - 1)];
        Gfx.GenerateTexture(Textures(i), folder + row.file, row.W, row.H, row.ColorKey);
    }
}

void RenderSprites(ClsKiv& Gfx, const GameState& Game, TextureTable& Textures) {
    RenderSprites(RequireDevice(Gfx.D3DDevice), Game, Textures);
}

}  // namespace kiv
