// The four status lines over every frame of play: the level, the frame rate, the bricks left and
// the score, one under the other at the playfield's top left.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state.h"

namespace kiv {

class ClsKiv;

struct StatusLine {
    int16_t y = 0;  // the top of the line's rectangle, at X 0
    std::string text;
    int32_t format = 0;  // DrawText's format: 8 sets the text on the rectangle's bottom edge
};

std::array<StatusLine, 4> ComposeStatusLines(int32_t level, int32_t fps, int32_t blocksLeft, int32_t score);

// A pass's lines: reads the frame rate (which counts the frame) and draws the four (render/text.cpp).
void DrawStatusLines(ClsKiv& gfx, const GameState& g);

}  // namespace kiv
