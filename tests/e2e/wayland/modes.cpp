// The display modes SDL lists for the first display under the session's video driver, as the
// display server reports them: the cases pick items of the game's resolution list by them. One
// line each: "driver NAME", "name DISPLAY", "desktop W H RATE", then "mode W H RATE" per mode.
#include <SDL.h>

#include <cstdio>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("driver %s\n", SDL_GetCurrentVideoDriver());
    std::printf("name %s\n", SDL_GetDisplayName(0));
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        std::printf("desktop %d %d %d\n", desktop.w, desktop.h, desktop.refresh_rate);
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0) std::printf("mode %d %d %d\n", m.w, m.h, m.refresh_rate);
    }
    SDL_Quit();
    return 0;
}
