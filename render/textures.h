// The texture table: one texture per sprite kind, entries 1..4 (entry 0 is never used).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics.h"

namespace kiv {

struct TextureTable {
    std::array<std::unique_ptr<gfx::Texture>, 5> Entries;

    // Entry i; outside 0..4 raises err::SubscriptOutOfRange.
    std::unique_ptr<gfx::Texture>& operator()(int32_t i);
};

// Releases entries 1..4, in that order.
void ReleaseTextures(TextureTable& Textures);

// One row of the table of files: the file after the program's folder, and how to load it.
struct TextureFile {
    const char* file;  // brings its own leading separator
    int16_t W, H;
    int16_t ColorKey;  // -1: scaled to W x H, opaque black transparent; else loaded as it is
};

// Rows for entries 1..4 (KIND_PADDLE, KIND_BACKGROUND, KIND_BRICK, KIND_BALL).
extern const std::array<TextureFile, 4> kTextureFiles;

}  // namespace kiv
