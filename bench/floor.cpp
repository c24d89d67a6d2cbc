// The bare-SDL frame: textures loaded and keyed as the game loads them, quads as SDL vertices
// made once, the status lines rasterised once.
#include "bench/floor.h"

#include <SDL_ttf.h>

#include "core/random.h"
#include "game/game.h"
#include "render/status_lines.h"

namespace kiv::bench {
namespace {

// Scaled with point sampling to w x h (0: the file's size); `key` ARGB pixels become transparent black.
SDL_Texture* LoadTexture(SDL_Renderer* r, const std::string& path, int w, int h, bool key) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!src) return nullptr;
    if (w == 0) w = src->w;
    if (h == 0) h = src->h;
    std::vector<Uint32> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = (x * 2 + 1) * src->w / (w * 2), sy = (y * 2 + 1) * src->h / (h * 2);
            Uint32 p =
                *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch + sx * 4);
            if (key && p == 0xFF000000U) p = 0;
            pixels[size_t(y) * size_t(w) + size_t(x)] = p;
        }
    SDL_FreeSurface(src);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

SDL_Vertex Vertex(float x, float y, const CornerColor& c, float u, float v) {
    // The packed corner colour read as ARGB: R lands in blue, B in red.
    return SDL_Vertex{{x, y}, {Uint8(c.B), Uint8(c.G), Uint8(c.R), 255}, {u, v}};
}

}  // namespace

void LayOutLevel(GameState& g, int width, int height) {
    g.ScreenWidth = int16_t(width);
    g.ScreenHeight = int16_t(height);
    DefaultRandom random;
    NewLevel(g, random);
    // Set after NewLevel, so these values stand whatever it left there. At 640 x 480 the ball is
    // put at (320, 300).
    g.BallLaunched = 1;
    g.Ball.DirX = 2;
    g.Ball.DirY = 0;
    g.Sprites[SLOT_BALL].X = int16_t(width / 2);
    g.Sprites[SLOT_BALL].Y = int16_t(height * 5 / 8);
}

FloorFrame::FloorFrame(SDL_Renderer* renderer, const GameState& game, const std::string& folder,
                       const std::string& fontFile)
    : renderer_(renderer) {
    textures_[KIND_PADDLE] = LoadTexture(renderer, folder + "/Bitmaps/Paddle.bmp", 64, 16, true);
    textures_[KIND_BACKGROUND] = LoadTexture(renderer, folder + "/Bitmaps/Background.bmp", 0, 0, false);
    textures_[KIND_BRICK] = LoadTexture(renderer, folder + "/Bitmaps/Brick.bmp", 0, 0, false);
    textures_[KIND_BALL] = LoadTexture(renderer, folder + "/Bitmaps/Ball.bmp", 16, 16, true);
    for (int k = 1; k <= 4; ++k)
        if (!textures_[k]) return;

    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        const Sprite& s = game.Sprites[size_t(slot)];
        if (s.Kind <= 0) continue;
        // One quad of two triangles, corners 0 1 2 and 2 1 3 (both clockwise on screen). SDL's
        // software rasteriser fails on one large textured triangle, so the background goes in
        // 2 x 2 tiles, its colours interpolated at the cuts.
        const int tiles = s.Kind == KIND_BACKGROUND ? 2 : 1;
        Quad q{textures_[s.Kind], {}};
        auto mix = [](const CornerColor& a, const CornerColor& b, float t) {
            return CornerColor{int16_t(a.R + (b.R - a.R) * t), int16_t(a.G + (b.G - a.G) * t),
                               int16_t(a.B + (b.B - a.B) * t)};
        };
        for (int ty = 0; ty < tiles; ++ty)
            for (int tx = 0; tx < tiles; ++tx) {
                const float u0 = float(tx) / tiles, u1 = float(tx + 1) / tiles;
                const float v0 = float(ty) / tiles, v1 = float(ty + 1) / tiles;
                auto corner = [&](float u, float v) {
                    const CornerColor top = mix(s.Colors[0], s.Colors[1], u), bottom = mix(s.Colors[2], s.Colors[3], u);
                    return Vertex(s.X + s.W * u, s.Y + s.H * v, mix(top, bottom, v), u, v);
                };
                const SDL_Vertex a = corner(u0, v0), b = corner(u1, v0), c = corner(u0, v1), d = corner(u1, v1);
                q.vertices.insert(q.vertices.end(), {a, b, c, c, b, d});
            }
        quads_.push_back(std::move(q));
    }

    if (TTF_Init() != 0) return;
    TTF_Font* font = TTF_OpenFontDPI(fontFile.c_str(), 14, 96, 96);
    if (!font) return;
    const SDL_Color ink{0xCC, 0xCC, 0xFF, 0xFF};
    // Level 1's lines over the whole wall, before a second's frames are counted.
    const auto texts = ComposeStatusLines(1, 0, SLOT_LAST_BRICK - SLOT_FIRST_BRICK + 1, 0);
    for (int i = 0; i < 4; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, texts[i].text.c_str(), ink);
        if (!s) break;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const int top = texts[i].y, right = int(texts[i].text.size()) * 14;
        // The game's rectangles: 28 high, 14 per character; format 8 sets a line on its bottom edge.
        const int y = texts[i].format == 8 ? top + 28 - s->h : top;
        lines_.push_back({t, {0, y, s->w, s->h}, {0, top, right, 28}});
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(font);
    ok_ = lines_.size() == 4;
}

// SDL_DestroyRenderer frees the renderer's textures too, so this object must go before its
// renderer does.
FloorFrame::~FloorFrame() {
    for (Line& l : lines_) SDL_DestroyTexture(l.texture);
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    if (ok_) TTF_Quit();
}

void FloorFrame::Compose() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0xCC, 0xCC, 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    for (const Quad& q : quads_)
        SDL_RenderGeometry(renderer_, q.texture, q.vertices.data(), int(q.vertices.size()), nullptr, 0);
    for (const Line& l : lines_) {
        SDL_RenderSetClipRect(renderer_, &l.clip);
        SDL_RenderCopy(renderer_, l.texture, nullptr, &l.dst);
    }
    // Without this reset the next frame's quads would be cut to the last line's box.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// The back buffer is undefined after a present, so pixels must be read between Compose and the
// present.
void FloorFrame::Draw() {
    Compose();
    SDL_RenderPresent(renderer_);
}

}  // namespace kiv::bench
