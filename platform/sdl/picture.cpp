// BMP bytes to RGB rows through SDL's BMP reader.
#include "platform/picture.h"

#include <SDL.h>

#include <cstring>

#include "core/error.h"

namespace kiv {

Picture DecodeBmp(const uint8_t* bytes, std::size_t size) {
    SDL_Surface* loaded = nullptr;
    // SDL takes the length as an int, so a larger size skips the reader and ends in the same error
    // as bytes it cannot read.
    if (size <= static_cast<std::size_t>(INT32_MAX)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
        // The 1 has SDL close rw, even when loading fails.
        if (rw) loaded = SDL_LoadBMP_RW(rw, 1);
    }
    if (!loaded) Raise(err::InvalidPicture, "Invalid picture");
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    // Freed before the check, so the raise below leaks nothing.
    SDL_FreeSurface(loaded);
    if (!rgb) Raise(err::InvalidPicture, "Invalid picture");
    Picture out{rgb->w, rgb->h, std::vector<uint8_t>(static_cast<std::size_t>(rgb->w) * rgb->h * 3)};
    const auto* src = static_cast<const uint8_t*>(rgb->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgb->w) * 3;
    // Row by row, since SDL may pad rows: 3 pixels fill 9 bytes, but the pitch may be 12.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(out.rgb.data() + y * rowBytes, src + std::size_t(y) * rgb->pitch, rowBytes);
    SDL_FreeSurface(rgb);
    return out;
}

}  // namespace kiv
