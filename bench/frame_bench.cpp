// A whole frame (steps 1 to 8 of a pass, presents unpaced) on the reference renderer, headless,
// next to the floor of any frame drawn on the CPU (every pixel written once, copied, presented).
// The reference device is single-threaded: pinned to one CPU (taskset -c 0) a frame must stay
// well under 16.7 ms at 3840x2160 to hold 60 passes a second.
// Also the four text lines alone, and how many lines a pass rasterises.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/rig.h"
#include "platform/font.h"
#include "platform/sdl/device.h"
#include "tests/support/text_renders.h"

namespace kiv::bench {
namespace {

const std::pair<int, int> kSizes[] = {{640, 480}, {1024, 768}, {1280, 1024}, {1920, 1080}, {3840, 2160}};

void SizeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"});
    for (auto [w, h] : kSizes) b->Args({w, h});
    b->Unit(benchmark::kMillisecond);
}

void BM_Frame(benchmark::State& state) {
    GameRig rig(int(state.range(0)), int(state.range(1)));
    rig.Pass();  // the first pass rasterises the lines
    const uint64_t before = test::TextRenders();
    for (auto _ : state) rig.Pass();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rasterised_per_pass"] =
        double(test::TextRenders() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_Frame)->Apply(SizeArgs);

SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return nullptr;
}

// The floor of any frame drawn on the CPU, the same steps headless: every pixel of a frame-sized
// streaming texture written once, the texture copied to the window, presented, on SDL's software
// renderer as the reference device uses it.
void BM_Floor(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SoftwareRenderer(window) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, gfx::detail::FrameFormat(window), SDL_TEXTUREACCESS_STREAMING, w, h)
                 : nullptr;
    if (!texture) {
        state.SkipWithError("no streaming texture");
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        uint32_t word = 0;
        for (auto _ : state) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return state.SkipWithError(SDL_GetError());
            ++word;
            for (int y = 0; y < h; ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch), w, word);
            SDL_UnlockTexture(texture);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        SDL_DestroyTexture(texture);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Floor)->Apply(SizeArgs);

// The four status lines of a pass whose strings did not change.
void BM_TextUnchanged(benchmark::State& state) {
    GameRig rig(640, 480);
    rig.gfx->Begin3D();
    rig.StatusLines();
    const uint64_t before = test::TextRenders();
    for (auto _ : state) rig.StatusLines();
    rig.gfx->End3D();
    state.counters["rasterised_per_pass"] =
        double(test::TextRenders() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_TextUnchanged)->Unit(benchmark::kMicrosecond);

// The same with the score changing on every pass: that one line is rasterised again.
void BM_TextScoreChanging(benchmark::State& state) {
    GameRig rig(640, 480);
    rig.gfx->Begin3D();
    const uint64_t before = test::TextRenders();
    for (auto _ : state) {
        rig.game->Score += 1;
        rig.StatusLines();
    }
    rig.gfx->End3D();
    state.counters["rasterised_per_pass"] =
        double(test::TextRenders() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_TextScoreChanging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kiv::bench

int main(int argc, char** argv) {
    // Headless unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
