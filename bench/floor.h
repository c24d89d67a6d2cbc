// The floor SDL itself sets: the game's frame (background, paddle, 110 bricks, ball and four
// already-rasterised text lines) drawn straight through SDL's renderer, nothing of ours between.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "game/state.h"

namespace kiv::bench {

// Level 1 laid out at the size, the ball flying level under the wall (every pass does the same work).
void LayOutLevel(GameState& g, int width, int height);

class FloorFrame {
public:
    // Loads the four bitmaps from <folder>/Bitmaps and rasterises the four lines once with the font file.
    FloorFrame(SDL_Renderer* renderer, const GameState& game, const std::string& folder, const std::string& fontFile);
    ~FloorFrame();
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    bool Ok() const { return ok_; }
    // Clear, every quad, the text, present.
    void Draw();
    // Everything but the present (for reading the back buffer).
    void Compose();

private:
    struct Quad {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };
    struct Line {
        SDL_Texture* texture;
        SDL_Rect dst, clip;
    };
    SDL_Renderer* renderer_;
    SDL_Texture* textures_[5] = {};
    std::vector<Quad> quads_;
    std::vector<Line> lines_;
    bool ok_ = false;
};

}  // namespace kiv::bench
