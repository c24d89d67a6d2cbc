// Text on the SDL device: lines rasterised by SDL_ttf once, kept as textures, placed by the DT_ flags.
#include <algorithm>
#include <cstring>

#include "platform/sdl/device.h"
#include "platform/sdl/graphics.h"

namespace kiv::gfx {
namespace detail {

// Draws text by turning each distinct string and colour into a texture once and copying that
// texture on later draws. A draw first flushes the strips held back by the device, then cuts the
// string at its first NUL, fetches or makes its texture through the line cache, places it by the
// format flags and copies it under a temporary clip. The cache entries and the draw counter that
// ages them belong to the font, while the renderer belongs to the device.
SdlFont::SdlFont(SdlDevice& device, TTF_Font* font) : device_(device), font_(font) {}

SdlFont::~SdlFont() {
    // These textures belong to the device's renderer, so the font has to go while that renderer
    // still exists.
    for (Line& line : lines_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    if (font_) TTF_CloseFont(font_);
}

// The returned pointer refers to a cache slot, so it holds only until the next call, which may
// reuse that slot.
const SdlFont::Line* SdlFont::Rasterise(std::string_view text, uint32_t argb) {
    ++draws_;
    Line* oldest = &lines_[0];
    for (Line& line : lines_) {
        if (line.texture && line.argb == argb && line.text == text) {
            line.lastDrawn = draws_;
            return &line;
        }
        // An empty slot wins over any filled one, and once chosen no filled slot displaces it.
        // With all slots filled and last drawn at 7, 3 and 5, the one at 3 is replaced.
        if (!line.texture || (oldest->texture && line.lastDrawn < oldest->lastDrawn)) oldest = &line;
    }
    Line& line = *oldest;
    if (line.texture) SDL_DestroyTexture(line.texture);
    line.texture = nullptr;
    line.text.assign(text);
    line.argb = argb;
    const SDL_Color colour{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                           static_cast<Uint8>(argb >> 24)};
    // Plain lines are the rule; a line break starts a new line as it does in a text rectangle.
    SDL_Surface* surface = line.text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font_, line.text.c_str(), colour)
                               : TTF_RenderUTF8_Blended_Wrapped(font_, line.text.c_str(), colour, 0);
    // On failure the slot keeps a null texture, so it cannot match a later lookup and counts as
    // empty.
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(device_.Renderer(), surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    line.texture = texture;
    line.width = w;
    line.height = h;
    line.lastDrawn = draws_;
    return &line;
}

HRESULT SdlFont::DrawText(const std::string& text, const Rect& rect, uint32_t format, uint32_t argb) {
    // Text goes on top of the strips the reference device holds back.
    device_.Flush();
    if (!font_) return D3DERR_INVALIDCALL;
    SDL_Renderer* r = device_.Renderer();
    if (!device_.InScene()) return D3DERR_INVALIDCALL;
    const std::string_view line = std::string_view(text).substr(0, text.find('\0'));
    if (line.empty()) return D3D_OK;
    const bool clip = (format & DT_NOCLIP) == 0;
    if (clip && (rect.right <= rect.left || rect.bottom <= rect.top)) return D3D_OK;

    const Line* drawn = Rasterise(line, argb);
    if (!drawn) return E_FAIL;

    // Widened before subtracting, since the span between two extreme 32-bit edges does not fit in
    // 32 bits.
    const int64_t boxW = int64_t(rect.right) - rect.left, boxH = int64_t(rect.bottom) - rect.top;
    int64_t x = rect.left, y = rect.top;
    // Right wins over centre when both flags are set. Centring 60 pixels in a box from 10 to 110
    // gives x = 30.
    if (format & DT_RIGHT)
        x = rect.right - drawn->width;
    else if (format & DT_CENTER)
        x = rect.left + (boxW - drawn->width) / 2;
    if (format & DT_BOTTOM)
        y = rect.bottom - drawn->height;
    else if (format & DT_VCENTER)
        y = rect.top + (boxH - drawn->height) / 2;
    // Far outside any target: keep the arithmetic of SDL's int rectangles in range.
    auto fit = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
    const SDL_Rect dst{fit(x), fit(y), drawn->width, drawn->height};

    SDL_Rect oldClip{};
    const bool hadClip = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (hadClip) SDL_RenderGetClipRect(r, &oldClip);
    if (clip) {
        const SDL_Rect box{fit(rect.left), fit(rect.top), fit(boxW), fit(boxH)};
        SDL_RenderSetClipRect(r, &box);
    }
    const int result = SDL_RenderCopy(r, drawn->texture, nullptr, &dst);
    // A null rectangle turns clipping off, which restores the state when none was set before.
    if (clip) SDL_RenderSetClipRect(r, hadClip ? &oldClip : nullptr);
    return result == 0 ? D3D_OK : E_FAIL;
}

}  // namespace detail
}  // namespace kiv::gfx
