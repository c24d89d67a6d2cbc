// 24-bit BI_RGB BMP encoding and decoding.
#include "tools/bmp.h"

#include <fstream>
#include <iterator>

namespace kiv::bmp {
namespace {

// Turns images into 24-bit BMP bytes and back, in memory or by way of a file. Encode writes one
// fixed layout of two headers followed by the pixel rows, while Decode also takes longer info
// headers and top-down rows. Both swap between the image's R, G, B and the file's B, G, R, and
// both take the padded row length from the same helper. WriteFile and ReadFile only add the file
// access around them.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Rounds up to a multiple of four: 3 pixels are 9 bytes and take 12, while 4 pixels are exactly 12
// and stay so.
size_t RowBytes(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low byte first, whatever the byte order of the machine.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
// would not fit when shifted by 24.
uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::vector<uint8_t> Encode(const Image& image) {
    const size_t row = RowBytes(image.width);
    const uint32_t pixelBytes = static_cast<uint32_t>(row * image.height);
    std::vector<uint8_t> out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // The size of the whole file: a 2 x 2 image has rows of 8 bytes, so 14 + 40 + 16 = 70.
    Put32(out, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    Put32(out, 0);
    Put32(out, kFileHeaderSize + kInfoHeaderSize);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));  // positive: bottom row first
    Put16(out, 1);                                    // planes
    Put16(out, 24);                                   // bits per pixel
    Put32(out, 0);                                    // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The positive height written above promises the bottom row first, so the image is walked
    // upwards.
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        // Fills the row up to its padded length: at width 2, 6 bytes of pixels get 2 zeros.
        for (size_t pad = static_cast<size_t>(image.width) * 3; pad < row; ++pad) out.push_back(0);
    }
    return out;
}

std::optional<Image> Decode(const uint8_t* data, size_t size) {
    // The size test comes first, as every fixed header field read below lies within these 54
    // bytes.
    if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const uint32_t offset = Get32(data + 10);
    const uint32_t headerSize = Get32(data + 14);
    // A longer header is accepted, because the pixels are found through offset and not by adding
    // header sizes.
    if (headerSize < kInfoHeaderSize) return std::nullopt;
    const int32_t width = static_cast<int32_t>(Get32(data + 18));
    const int32_t rawHeight = static_cast<int32_t>(Get32(data + 22));
    if (Get16(data + 26) != 1 || Get16(data + 28) != 24 || Get32(data + 30) != 0) return std::nullopt;
    // The limits also keep the negation of rawHeight below from overflowing.
    if (width <= 0 || width > 65535 || rawHeight == 0 || rawHeight < -65535 || rawHeight > 65535) return std::nullopt;
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;
    const size_t row = RowBytes(width);
    // offset is checked first so that the unsigned subtraction cannot wrap. For a 2 x 2 image at
    // offset 54, a file of 69 bytes is one short and is refused.
    if (offset > size || size - offset < row * height) return std::nullopt;
    Image image(width, height);
    for (int32_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* src = data + offset + row * fileRow;
        // In a bottom-up file of height 3, file row 0 becomes image row 2.
        const int32_t y = bottomUp ? height - 1 - fileRow : fileRow;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* bgr = src + size_t{3} * size_t(x);
            image.Set(x, y, bgr[2], bgr[1], bgr[0]);
        }
    }
    return image;
}

bool WriteFile(const std::string& path, const Image& image) {
    const std::vector<uint8_t> bytes = Encode(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // If the path could not be opened, the stream is already in a failed state, the write does
    // nothing and the result is false.
    return static_cast<bool>(out);
}

std::optional<Image> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives size 0, which Decode refuses before it reads any data.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size());
}

}  // namespace kiv::bmp
