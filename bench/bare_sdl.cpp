// A bare SDL program: the game's window at a size with the game's renderer, drawing the game's
// frame straight through SDL. Its frame rate and peak memory are the floor for the real program.
// Usage: kiv_bare_sdl WIDTH HEIGHT software|opengl|software-after-gl SECONDS
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/floor.h"
#include "platform/font.h"

namespace {

SDL_Renderer* MakeRenderer(SDL_Window* window, const std::string& kind) {
    if (kind == "opengl") return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return nullptr;
}

long PeakKilobytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT software|opengl|software-after-gl SECONDS\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const std::string kind = argv[3];
    const double seconds = std::atof(argv[4]);
    // The game's reference device shows its window's pixels without OpenGL; so does this floor.
    if (kind == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (kind == "software-after-gl") {
        // As the game's setup does before a game starts: one accelerated renderer, made and gone.
        if (SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN)) {
            if (SDL_Renderer* r = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED)) SDL_DestroyRenderer(r);
            SDL_DestroyWindow(probe);
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Window* window = SDL_CreateWindow("Kiv Sample", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    SDL_Renderer* renderer = window ? MakeRenderer(window, kind) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no %s renderer: %s\n", kind.c_str(), SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        kiv::GameState game;
        kiv::bench::LayOutLevel(game, w, h);
        kiv::bench::FloorFrame frame(renderer, game, KIV_SOURCE_DIR, kiv::MatchFontFile("Verdana"));
        if (!frame.Ok()) {
            std::fprintf(stderr, "the frame could not be made: %s\n", SDL_GetError());
            status = 1;
        } else {
            const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
            Uint64 sample = start;
            long frames = 0, total = 0, best = 0;
            for (;;) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                }
                frame.Draw();
                ++frames;
                ++total;
                const Uint64 now = SDL_GetPerformanceCounter();
                if (now - sample >= freq) {
                    const std::string caption = "Frames Per Second: " + std::to_string(frames);
                    SDL_SetWindowTitle(window, caption.c_str());
                    best = std::max(best, frames);
                    frames = 0;
                    sample = now;
                }
                if (double(now - start) / double(freq) >= seconds) {
                    std::printf("fps %.1f\npeak_kb %ld\n", double(total) * double(freq) / double(now - start),
                                PeakKilobytes());
                    break;
                }
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
