// A bare SDL program: the game's window at a size with the game's renderer, unpaced. Its frame
// rate, CPU per frame and peak memory are the floors for the real program.
//   software, opengl, software-after-gl: the game's frame drawn straight through SDL's renderer
//     (SDL's own rasteriser for software).
//   write, write-gl: the floor of any frame drawn on the CPU: every pixel of a frame-sized
//     streaming texture written once, the texture copied to the window, presented; shown without
//     GL as the reference device shows its window (write), or through SDL's GL renderer with vsync.
// Usage: kiv_bare_sdl WIDTH HEIGHT KIND SECONDS [FPS]: with FPS, frames start on a clock grid of
// that rate, as the game's paced passes do (CPU per frame is then measured as the game runs).
// Prints fps, cpu_ms_per_frame (user and system time of every thread) and peak_kb.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/floor.h"
#include "platform/font.h"

namespace {

SDL_Renderer* MakeRenderer(SDL_Window* window, const std::string& kind) {
    if (kind == "opengl" || kind == "write-gl")
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every pixel of the texture written once (a value that changes every frame, so nothing can be
// skipped), the texture over the whole window, presented.
class WriteFrame {
public:
    WriteFrame(SDL_Renderer* renderer, int w, int h)
        : renderer_(renderer),
          w_(w),
          h_(h),
          texture_(
              SDL_CreateTexture(renderer, Format(SDL_RenderGetWindow(renderer)), SDL_TEXTUREACCESS_STREAMING, w, h)) {
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    ~WriteFrame() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    WriteFrame(const WriteFrame&) = delete;
    WriteFrame& operator=(const WriteFrame&) = delete;
    bool Ok() const { return texture_ != nullptr; }
    // The window's own format where it is XRGB, so that the copy is a plain one (as the game chooses).
    static Uint32 Format(SDL_Window* window) {
        return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                          : SDL_PIXELFORMAT_ARGB8888;
    }
    void Draw() {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const Uint32 word = 0xFF000000U | (++frame_ & 0xFFFFFFU);
        for (int y = 0; y < h_; ++y)
            std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch), w_, word);
        SDL_UnlockTexture(texture_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    int w_, h_;
    SDL_Texture* texture_;
    Uint32 frame_ = 0;
};

// Draws frames back to back for `seconds`, the caption showing the frame rate as the game's does.
template <class Frame>
void Loop(SDL_Window* window, Frame& frame, double seconds, double fps) {
    const auto origin = std::chrono::steady_clock::now();
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    const double cpuStart = CpuSeconds();
    Uint64 sample = start;
    long frames = 0, total = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        frame.Draw();
        ++frames;
        ++total;
        if (fps > 0) std::this_thread::sleep_until(origin + std::chrono::duration<double>(double(total) / fps));
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now - sample >= freq) {
            const std::string caption = "Frames Per Second: " + std::to_string(frames);
            SDL_SetWindowTitle(window, caption.c_str());
            frames = 0;
            sample = now;
        }
        if (double(now - start) / double(freq) >= seconds) {
            std::printf("fps %.1f\ncpu_ms_per_frame %.3f\npeak_kb %ld\n",
                        double(total) * double(freq) / double(now - start),
                        (CpuSeconds() - cpuStart) * 1000.0 / double(total), PeakKilobytes());
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT software|opengl|software-after-gl|write|write-gl SECONDS [FPS]\n",
                     argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const std::string kind = argv[3];
    const double seconds = std::atof(argv[4]);
    const double fps = argc == 6 ? std::atof(argv[5]) : 0;
    // The game's reference device shows its window's pixels without OpenGL; so does this floor.
    if (kind == "software" || kind == "write") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    if (kind == "write" || kind == "write-gl") {
        WriteFrame frame(renderer, w, h);
        if (!frame.Ok()) {
            std::fprintf(stderr, "no streaming texture: %s\n", SDL_GetError());
            status = 1;
        } else {
            Loop(window, frame, seconds, fps);
        }
    } else {
        kiv::GameState game;
        kiv::bench::LayOutLevel(game, w, h);
        kiv::bench::FloorFrame frame(renderer, game, KIV_SOURCE_DIR, kiv::MatchFontFile("Verdana"));
        if (!frame.Ok()) {
            std::fprintf(stderr, "the frame could not be made: %s\n", SDL_GetError());
            status = 1;
        } else {
            Loop(window, frame, seconds, fps);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
