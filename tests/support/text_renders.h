// How many text lines SDL_ttf has been asked to render in this process: the program's calls
// into the library are counted on their way there (tests/support/text_renders.cpp).
#pragma once

#include <cstdint>

namespace kiv::test {

uint64_t TextRenders();

}  // namespace kiv::test
