// Decodes the title picture from the bytes that the build embedded.
#include "tools/title_picture.h"

#include <cstddef>

#include "platform/error.h"
#include "tools/bmp.h"

extern const unsigned char kTitlePictureBmp[];
extern const std::size_t kTitlePictureBmpSize;

namespace kiv {

TitlePicture LoadTitlePicture() {
    std::optional<bmp::Image> image = bmp::Decode(kTitlePictureBmp, kTitlePictureBmpSize);
    // Only a broken build could get here: the bytes are checked by the tests.
    if (!image) Raise(err::InvalidPicture, "Invalid picture: the embedded title picture");
    return TitlePicture{image->width, image->height, std::move(image->rgb)};
}

}  // namespace kiv
