// The setup window's title picture, compiled into the program (no file at run time).
#pragma once

#include <cstdint>
#include <vector>

namespace kiv {

struct TitlePicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, each pixel R, G, B (as PictureBox::SetPicture takes it)
};

// 245 x 154 pixels.
TitlePicture LoadTitlePicture();

}  // namespace kiv
