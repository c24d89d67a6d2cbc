// Decodes the title picture from the bytes that the build embedded.
#include "setup/title_picture.h"

#include <cstddef>

extern const unsigned char kTitlePictureBmp[];
extern const std::size_t kTitlePictureBmpSize;

namespace kiv {

Picture LoadTitlePicture() { return DecodeBmp(kTitlePictureBmp, kTitlePictureBmpSize); }

}  // namespace kiv
