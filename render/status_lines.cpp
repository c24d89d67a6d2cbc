// The four status lines over every frame of play (drawn by render/text.cpp, beside the frame
// counter; the bare-SDL floor takes their texts alone).
#include "render/status_lines.h"

#include "core/convert.h"

namespace kiv {

std::array<StatusLine, 4> ComposeStatusLines(int32_t level, int32_t fps, int32_t blocksLeft, int32_t score) {
    return {{{0, "KIV Wallsmash game - Level " + ToText(level), 0},
             {32, ToText(fps) + " FPS", 0},
             {64, "Blocks Left: " + ToText(blocksLeft), 0},
             {96, "Score " + ToText(score), 8}}};
}

}  // namespace kiv
