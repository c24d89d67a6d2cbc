// 24-bit uncompressed BMP files: the format of the game's bitmaps, the title picture and the
// render tests' reference images. Pixels are held top row first, each pixel R, G, B.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiv::bmp {

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom

    Image() = default;
    Image(int32_t w, int32_t h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    uint8_t* At(int32_t x, int32_t y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = At(x, y);
        p[0] = r, p[1] = g, p[2] = b;
    }
};

// The whole file: headers, bottom-up BGR rows padded to four bytes.
std::vector<uint8_t> Encode(const Image& image);
// Reads 24-bit BI_RGB files (bottom-up or top-down); nullopt for anything else or a short file.
std::optional<Image> Decode(const uint8_t* data, size_t size);

bool WriteFile(const std::string& path, const Image& image);
std::optional<Image> ReadFile(const std::string& path);

}  // namespace kiv::bmp
