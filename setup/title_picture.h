// The setup window's title picture, compiled into the program (no file at run time).
#pragma once

#include "platform/picture.h"

namespace kiv {

// 245 x 154 pixels.
Picture LoadTitlePicture();

}  // namespace kiv
