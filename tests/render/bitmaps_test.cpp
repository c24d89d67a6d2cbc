// The project's pictures: BMP encoding round trip, the committed bitmaps, the embedded title picture.
#include <gtest/gtest.h>

#include "core/error.h"
#include "setup/title_picture.h"
#include "tools/bmp.h"

namespace kiv {
namespace {

TEST(Bmp, RoundTripKeepsEveryPixelAndPadsRows) {
    bmp::Image image(5, 3);  // 15 bytes a row, padded to 16
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.Set(x, y, uint8_t(x * 50), uint8_t(y * 100), uint8_t(x + y));
    const std::vector<uint8_t> bytes = bmp::Encode(image);
    EXPECT_EQ(bytes.size(), 54u + 16 * 3);
    const auto back = bmp::Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgb, image.rgb);
    // Bottom row first, each pixel blue, green, red.
    EXPECT_EQ(bytes[54 + 3 * 4], 6);        // x 4, y 2: blue
    EXPECT_EQ(bytes[54 + 3 * 4 + 2], 200);  // red
}

TEST(Bmp, RejectsWhatItCannotRead) {
    bmp::Image image(4, 4);
    std::vector<uint8_t> bytes = bmp::Encode(image);
    EXPECT_FALSE(bmp::Decode(bytes.data(), bytes.size() - 1));  // short
    std::vector<uint8_t> eightBit = bytes;
    eightBit[28] = 8;
    EXPECT_FALSE(bmp::Decode(eightBit.data(), eightBit.size()));
    std::vector<uint8_t> compressed = bytes;
    compressed[30] = 1;
    EXPECT_FALSE(bmp::Decode(compressed.data(), compressed.size()));
    EXPECT_FALSE(bmp::Decode(bytes.data(), 10));
    EXPECT_FALSE(bmp::ReadFile("/nonexistent/file.bmp"));
}

// The loader turns exactly opaque black transparent: the paddle and ball use it only outside
// their shapes, the background and brick not at all.
TEST(Bitmaps, CommittedFilesHaveTheirSizesAndTransparencyWhereItBelongs) {
    struct Case {
        const char* file;
        int w, h;
        bool keyed;
    };
    for (const Case& c : {Case{"Paddle", 64, 16, true}, Case{"Ball", 16, 16, true}, Case{"Brick", 32, 32, false},
                          Case{"Background", 512, 512, false}}) {
        const auto image = bmp::ReadFile(std::string(KIV_SOURCE_DIR) + "/Bitmaps/" + c.file + ".bmp");
        ASSERT_TRUE(image) << c.file;
        EXPECT_EQ(image->width, c.w) << c.file;
        EXPECT_EQ(image->height, c.h) << c.file;
        int black = 0;
        int lightest = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* p = image->At(x, y);
                black += p[0] == 0 && p[1] == 0 && p[2] == 0;
                lightest = std::max(lightest, int(p[0]));
            }
        EXPECT_GT(lightest, 200) << c.file;  // light, so vertex colours tint it
        if (c.keyed) {
            const uint8_t* corner = image->At(0, 0);
            EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << c.file;
            const uint8_t* centre = image->At(c.w / 2, c.h / 2);
            EXPECT_GT(centre[0], 150) << c.file;
            EXPECT_GT(black, 0);
        } else {
            EXPECT_EQ(black, 0) << c.file;
        }
    }
}

TEST(TitlePicture, EmbeddedPictureIs245By154WithYellowNameOnDarkRed) {
    const Picture pic = LoadTitlePicture();
    ASSERT_EQ(pic.width, 245);
    ASSERT_EQ(pic.height, 154);
    ASSERT_EQ(pic.rgb.size(), size_t(245) * 154 * 3);
    int yellow = 0, darkRed = 0;
    for (size_t i = 0; i < pic.rgb.size(); i += 3) {
        const int r = pic.rgb[i], g = pic.rgb[i + 1], b = pic.rgb[i + 2];
        const int y = int(i / 3) / 245;
        if (y < 32 && r > 230 && g > 200 && b < 40) ++yellow;
        if (y > 80 && r > 40 && r < 140 && g < 50 && b < 50) ++darkRed;
    }
    EXPECT_GT(yellow, 1000);  // the name across the top
    EXPECT_GT(darkRed, 245 * 50);
    // The same bytes as the committed file, rows top to bottom.
    const auto file = bmp::ReadFile(std::string(KIV_SOURCE_DIR) + "/assets/title_picture.bmp");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rgb, pic.rgb);
}

TEST(TitlePicture, BytesThatAreNoBitmapRaiseInvalidPicture) {
    const std::vector<uint8_t> cases[] = {{}, {'B', 'M'}, std::vector<uint8_t>(64, 0xFF)};
    for (const auto& bytes : cases) {
        try {
            DecodeBmp(bytes.data(), bytes.size());
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), err::InvalidPicture);
        }
    }
}

}  // namespace
}  // namespace kiv
