// Arbitrary bytes as a bitmap file, read the way the game reads its textures (from a file in
// memory, through the game's file stream, SDL's decoder and its conversion to ARGB): whatever the
// bytes, the read ends with an image or a refusal, an image is ARGB within the texture limit and
// the pixel bound, and both the file-sized and the scaled, keyed texels can be taken from it.
#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/bitmap_file.h"

namespace {

using namespace kiv::gfx;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "after the read: %s\n", what);
    std::abort();
}

// The limit of the smaller devices the game meets; the reference device's is larger still.
constexpr detail::TextureLimit kLimit{8192, 8192};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int file = memfd_create("fuzz.bmp", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    Check(file >= 0, "a file in memory");
    Check(ftruncate(file, 0) == 0 && pwrite(file, data, size, 0) == ssize_t(size), "the bytes in the file");
    HRESULT hr = 1;
    SDL_Surface* image = detail::LoadBitmapFile(path, kLimit, hr);
    Check(image ? hr == D3D_OK : hr == D3DXERR_INVALIDDATA || hr == E_FILETOOLARGE,
          "an image, or a refusal as invalid data or as too large");
    if (!image) return 0;
    Check(image->format->format == SDL_PIXELFORMAT_ARGB8888, "ARGB pixels");
    Check(image->w > 0 && image->h > 0 && uint32_t(image->w) <= kLimit.width && uint32_t(image->h) <= kLimit.height,
          "a size within the limit");
    Check(uint64_t(image->w) * uint64_t(image->h) <= kMaxBitmapPixels, "no more pixels than the bound");
    const auto own = detail::SampleTexels(image, uint32_t(image->w), uint32_t(image->h), 0);
    Check(own.size() == size_t(image->w) * size_t(image->h), "texels at the file's size");
    const auto scaled = detail::SampleTexels(image, 64, 16, 0xFF000000u);
    Check(scaled.size() == 64 * 16, "texels scaled to 64 x 16");
    for (uint32_t p : scaled) Check(p != 0xFF000000u, "the colour key made transparent");
    SDL_FreeSurface(image);
    return 0;
}
