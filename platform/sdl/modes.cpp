// Display modes of an SDL display in the library's terms.
#include "platform/sdl/modes.h"

#include <algorithm>
#include <tuple>

namespace kiv::gfx::detail {

// SDL's modes become a sorted list here: ListModes asks for each one, ToDisplayMode converts it
// with FormatFromSdl, and SortModes orders the result. Each entry keeps the SDL mode beside the
// converted one, because several SDL formats map to one code and the original can't be recovered
// from it. BitsOfFormat decides both the sort and IsDisplayFormat, so a code added to
// FormatFromSdl must be added there too, or it counts as 0 bits and is no display format.
int32_t FormatFromSdl(uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB888:  // also SDL_PIXELFORMAT_XRGB8888
            return D3DFMT_X8R8G8B8;
        case SDL_PIXELFORMAT_ARGB8888:
            return D3DFMT_A8R8G8B8;
        case SDL_PIXELFORMAT_RGB24:
        case SDL_PIXELFORMAT_BGR24:
            return D3DFMT_R8G8B8;
        case SDL_PIXELFORMAT_RGB565:
            return D3DFMT_R5G6B5;
        case SDL_PIXELFORMAT_RGB555:
            return D3DFMT_X1R5G5B5;
        case SDL_PIXELFORMAT_ARGB1555:
            return D3DFMT_A1R5G5B5;
        case SDL_PIXELFORMAT_ARGB4444:
            return D3DFMT_A4R4G4B4;
        case SDL_PIXELFORMAT_RGB444:
            return D3DFMT_X4R4G4B4;
        default:
            break;
    }
    // Other channel orders of the same depth: the desktop looks the same to the game. An unknown
    // format is a desktop that did not say; such displays run at 32 bits.
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
        // BGR565, for example, has no case above and lands here by its 16 bits.
        case 16:
            return D3DFMT_R5G6B5;
        case 15:
            return D3DFMT_X1R5G5B5;
        case 12:
            return D3DFMT_X4R4G4B4;
        case 24:
            // SDL counts 24 bits for padded four-byte formats such as BGR888 as well, so the byte
            // count tells them from packed ones.
            return SDL_BYTESPERPIXEL(sdlFormat) == 3 ? D3DFMT_R8G8B8 : D3DFMT_X8R8G8B8;
        default:
            return D3DFMT_X8R8G8B8;
    }
}

bool IsDisplayFormat(int32_t format) { return BitsOfFormat(format) != 0; }

int BitsOfFormat(int32_t format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return 32;
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            // Padding bits count, so X1R5G5B5 is 16 here although SDL calls its layout 15 bits.
            return 16;
        default:
            return 0;
    }
}

DisplayMode ToDisplayMode(const SDL_DisplayMode& m) {
    DisplayMode d;
    // Without the clamp a negative size would wrap to a huge unsigned one.
    d.Width = static_cast<uint32_t>(std::max(m.w, 0));
    d.Height = static_cast<uint32_t>(std::max(m.h, 0));
    d.RefreshRate = static_cast<uint32_t>(std::max(m.refresh_rate, 0));
    d.Format = FormatFromSdl(m.format);
    return d;
}

void SortModes(std::vector<AdapterMode>& modes) {
    std::stable_sort(modes.begin(), modes.end(), [](const AdapterMode& a, const AdapterMode& b) {
        // At equal size, 16 bits at 75 Hz comes before 32 bits at 60 Hz, since depth is compared
        // before rate.
        return std::make_tuple(a.mode.Width, a.mode.Height, BitsOfFormat(a.mode.Format), a.mode.RefreshRate) <
               std::make_tuple(b.mode.Width, b.mode.Height, BitsOfFormat(b.mode.Format), b.mode.RefreshRate);
    });
}

std::vector<AdapterMode> ListModes(int display) {
    std::vector<AdapterMode> modes;
    // Negative on failure, so the loop is skipped and the list stays empty.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        // The offscreen driver lists one empty mode; the desktop is the mode it actually runs.
        if (m.w <= 0 || m.h <= 0) {
            if (SDL_GetDesktopDisplayMode(display, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
            // Several empty modes would each turn into the same desktop mode; only the first is
            // kept.
            if (std::any_of(modes.begin(), modes.end(), [&](const AdapterMode& seen) {
                    return seen.sdl.w == m.w && seen.sdl.h == m.h && seen.sdl.format == m.format &&
                           seen.sdl.refresh_rate == m.refresh_rate;
                }))
                continue;
        }
        modes.push_back({ToDisplayMode(m), m});
    }
    SortModes(modes);
    return modes;
}

}  // namespace kiv::gfx::detail
