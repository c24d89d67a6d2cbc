// Pictures for the toolkit's picture boxes, decoded from BMP bytes by the platform's own reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, each pixel R, G, B (as PictureBox::SetPicture takes it)
};

// Raises err::InvalidPicture when the bytes are not a BMP image.
Picture DecodeBmp(const uint8_t* bytes, std::size_t size);

}  // namespace kiv
