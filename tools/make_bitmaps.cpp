// Draws the game's four bitmaps and the setup window's title picture. Run by hand (target
// `bitmaps`) when a picture changes; its output is committed:
//   make_bitmaps <source folder>  ->  Bitmaps/{Paddle,Ball,Brick,Background}.bmp, assets/title_picture.bmp
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/bmp.h"

namespace {

using kiv::bmp::Image;

uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Everything outside the shape stays opaque black: the loader turns exactly that colour
// transparent, so shapes never use it themselves (their darkest shade is well above 0).
Image Paddle() {
    Image img(64, 16);
    const double radius = 7.5;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double cy = y + 0.5 - 8.0;
            const double cx = std::clamp(x + 0.5, 8.0, 56.0) - (x + 0.5);
            if (cx * cx + cy * cy > radius * radius) continue;
            // Lit from above: a bright band near the top, a softer underside.
            const double shade = 250.0 - 45.0 * std::pow((y + 0.5) / 16.0, 1.5) + (y == 3 || y == 4 ? 5.0 : 0.0);
            img.Set(x, y, Clamp8(shade), Clamp8(shade), Clamp8(shade - 6.0));
        }
    }
    return img;
}

Image Ball() {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - 8.0, dy = y + 0.5 - 8.0;
            if (dx * dx + dy * dy > 7.3 * 7.3) continue;
            // A sphere lit from the top left.
            const double hx = x + 0.5 - 5.5, hy = y + 0.5 - 5.0;
            const double highlight = std::exp(-(hx * hx + hy * hy) / 14.0);
            const double shade = 185.0 + 70.0 * highlight;
            img.Set(x, y, Clamp8(shade), Clamp8(shade), Clamp8(shade + 4.0));
        }
    }
    return img;
}

// Light on purpose: the vertex colours of each corner multiply it, so a pale face takes
// their tint; a bevel keeps the brick readable as a block.
Image Brick() {
    Image img(32, 32);
    const int bevel = 3;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            double v = 225.0;
            const int fromRight = 31 - x, fromBottom = 31 - y;
            if (y < bevel && y <= fromRight)
                v = 255.0;
            else if (x < bevel && x <= fromBottom)
                v = 245.0;
            else if (fromBottom < bevel)
                v = 150.0;
            else if (fromRight < bevel)
                v = 170.0;
            // A faint grain on the face.
            else
                v += ((x * 7 + y * 13) % 5) - 2.0;
            img.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v));
        }
    }
    return img;
}

// Deterministic value noise, smoothed, for a quiet surface.
double Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double Noise(double x, double y, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int ix, int iy) {
        return Hash(((ix % period) + period) % period, ((iy % period) + period) % period);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

Image Background() {
    Image img(512, 512);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // Two octaves that tile at 512, plus a little fine grain: light and calm.
            const double n = 0.65 * Noise(x / 64.0, y / 64.0, 8) + 0.35 * Noise(x / 16.0, y / 16.0, 32);
            const double grain = Hash(x, y) - 0.5;
            const double v = 222.0 + 22.0 * (n - 0.5) + 4.0 * grain;
            img.Set(x, y, Clamp8(v), Clamp8(v + 1.0), Clamp8(v + 4.0));
        }
    }
    return img;
}

// A 5 x 7 pixel font, just the letters of the title.
struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;  // bit 4 is the leftmost column
};
constexpr Glyph kGlyphs[] = {
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'l', {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'s', {0b00000, 0b00000, 0b01111, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10101, 0b10001}},
    {'h', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

void FillRect(Image& img, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) img.Set(x, y, r, g, b);
}

void DrawText(Image& img, const std::string& text, int x0, int y0, int scale, uint8_t r, uint8_t g, uint8_t b) {
    int x = x0;
    for (char c : text) {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.c != c) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph.rows[row] & (0x10 >> col))
                        FillRect(img, x + col * scale, y0 + row * scale, scale, scale, r, g, b);
        }
        x += 6 * scale;
    }
}

void BevelBrick(Image& img, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    FillRect(img, x0, y0, w, h, r, g, b);
    FillRect(img, x0, y0, w, 2, Clamp8(r * 1.25 + 20), Clamp8(g * 1.25 + 20), Clamp8(b * 1.25 + 20));
    FillRect(img, x0, y0 + h - 2, w, 2, Clamp8(r * 0.6), Clamp8(g * 0.6), Clamp8(b * 0.6));
}

// 245 x 154; the setup window shows its top 241 x 73 pixels, so the name, the bright brick
// and the ball all sit in that part.
Image TitlePicture() {
    Image img(245, 154);
    FillRect(img, 0, 0, 245, 154, 52, 8, 8);  // mortar
    const int brickW = 26, brickH = 10, gap = 2;
    for (int row = 0; row * (brickH + gap) < 154; ++row) {
        const int offset = (row % 2) ? -(brickW + gap) / 2 : 0;
        for (int x = offset; x < 245; x += brickW + gap) {
            const double vary = Hash(x + 1000, row) * 18.0;
            BevelBrick(img, x, row * (brickH + gap) + 1, brickW, brickH, Clamp8(88 + vary), Clamp8(16 + vary / 3),
                       Clamp8(14 + vary / 3));
        }
    }
    // The banner behind the name, edged in gold.
    FillRect(img, 0, 3, 245, 29, 30, 4, 4);
    FillRect(img, 0, 3, 245, 1, 200, 150, 30);
    FillRect(img, 0, 31, 245, 1, 200, 150, 30);
    const std::string name = "KIV Wallsmash";
    const int scale = 3;
    const int width = static_cast<int>(name.size()) * 6 * scale - scale;
    const int x0 = (245 - width) / 2, y0 = 7;
    DrawText(img, name, x0 + 2, y0 + 2, scale, 90, 50, 0);  // shadow
    DrawText(img, name, x0, y0, scale, 255, 222, 0);
    // The bright brick and the ball below the name.
    BevelBrick(img, 102, 41, 40, 14, 235, 34, 30);
    for (int y = 56; y < 70; ++y)
        for (int x = 112; x < 132; ++x) {
            const double dx = x + 0.5 - 122.0, dy = y + 0.5 - 63.0;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 5.0 * 5.0) continue;
            const double v = 150.0 + 60.0 * std::exp(-((dx + 1.5) * (dx + 1.5) + (dy + 1.5) * (dy + 1.5)) / 6.0);
            img.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v));
        }
    return img;
}

bool Write(const std::string& path, const Image& img) {
    if (kiv::bmp::WriteFile(path, img)) {
        std::printf("wrote %s (%dx%d)\n", path.c_str(), img.width, img.height);
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    bool ok = Write(root + "/Bitmaps/Paddle.bmp", Paddle());
    ok = Write(root + "/Bitmaps/Ball.bmp", Ball()) && ok;
    ok = Write(root + "/Bitmaps/Brick.bmp", Brick()) && ok;
    ok = Write(root + "/Bitmaps/Background.bmp", Background()) && ok;
    ok = Write(root + "/assets/title_picture.bmp", TitlePicture()) && ok;
    return ok ? 0 : 1;
}
