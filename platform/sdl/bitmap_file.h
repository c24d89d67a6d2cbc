// Bitmap files as textures read them: only regular files, opened without blocking; the headers
// checked against the file's size, the device's texture limit and kMaxBitmapPixels before a
// pixel is allocated; the read given up as soon as an end signal is caught.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace kiv::gfx::detail {

// The largest texture a device takes, in texels per side.
struct TextureLimit {
    uint32_t width = 0, height = 0;
};

// The reference device's own limit (SDL's software renderer states none). Each texture it holds
// is kept twice, as the renderer's and as the rasteriser's image.
constexpr uint32_t kReferenceMaxTexture = 16384;

// The renderer's stated limit, or the reference device's where it states none.
TextureLimit MaxTextureSize(SDL_Renderer* renderer);

// What a bitmap's headers say, read before anything else.
struct BitmapHeader {
    int64_t width = 0, height = 0;  // height as stored: negative for rows top to bottom
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    uint64_t pixelStart = 0;  // where the pixels begin, at the earliest
};

// The headers from the file's first bytes; nullopt when they are not a bitmap's.
std::optional<BitmapHeader> ParseBitmapHeader(const uint8_t* bytes, size_t size);

// Whether a file of `fileSize` bytes can hold the image its headers describe (a compressed one at
// the densest its coding allows: 255 pixels in two bytes), in a coding SDL reads. Anything else
// is refused before a pixel is allocated; so is one of more than kMaxBitmapPixels, or wider or
// taller than the device's textures.
bool BitmapFits(const BitmapHeader& header, uint64_t fileSize);

// The bitmap of `size` bytes in `in` as an ARGB8888 surface (the caller frees it), or null with
// `hr` D3DXERR_INVALIDDATA, E_FILETOOLARGE (more than kMaxBitmapPixels) or E_OUTOFMEMORY. Neither
// takes nor closes `in`.
SDL_Surface* DecodeBitmap(SDL_RWops* in, uint64_t size, TextureLimit limit, HRESULT& hr);

// The same from a file: a missing one is E_FILENOTFOUND, one that may not be read
// E_ACCESSDENIED, anything but a regular file E_NOTREGULARFILE (never opened for longer than it
// takes to look), a read cut short by an end signal E_ABORT.
SDL_Surface* LoadBitmapFile(const std::string& path, TextureLimit limit, HRESULT& hr);

// Texels of a w x h texture from an ARGB8888 surface by point sampling (each texel takes
// the pixel under its centre); a pixel equal to `colorKey` (0: none) becomes transparent black.
std::vector<uint32_t> SampleTexels(const SDL_Surface* s, uint32_t w, uint32_t h, uint32_t colorKey);

}  // namespace kiv::gfx::detail
