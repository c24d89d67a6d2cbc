// Stands in front of SDL_ttf's two line renderers: the program's objects are linked into the
// same executable, so their calls land here first, are counted, and go on to the library.
#include "tests/support/text_renders.h"

#include <SDL_ttf.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kiv::test {
namespace {

std::atomic<uint64_t> renders{0};

template <typename F>
F Next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "SDL_ttf has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

}  // namespace

uint64_t TextRenders() { return renders.load(); }

}  // namespace kiv::test

extern "C" {

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    using F = SDL_Surface* (*)(TTF_Font*, const char*, SDL_Color);
    static const F next = kiv::test::Next<F>("TTF_RenderUTF8_Blended");
    ++kiv::test::renders;
    return next(font, text, fg);
}

SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength) {
    using F = SDL_Surface* (*)(TTF_Font*, const char*, SDL_Color, Uint32);
    static const F next = kiv::test::Next<F>("TTF_RenderUTF8_Blended_Wrapped");
    ++kiv::test::renders;
    return next(font, text, fg, wrapLength);
}

}  // extern "C"
