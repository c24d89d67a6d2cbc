// Reading a bitmap file as textures read it (the game's file stream, SDL's decoder, the conversion
// to ARGB) next to the floor of SDL reading the same file on its own (SDL_LoadBMP over buffered
// stdio, the same conversion), the two interleaved in each iteration; and the refusal of a valid
// bitmap of more pixels than allowed, which SDL alone would decode in full.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/sdl/bitmap_file.h"
#include "tests/support/temp_dir.h"

namespace kiv::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace detail = gfx::detail;

void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i) & 0xFF);
}

// The headers of a bitmap of `data` bytes of pixels; 8 bits and fewer with a grey palette.
std::string Headers(int32_t width, int32_t height, uint32_t bits, uint32_t coding, size_t data) {
    const uint32_t palette = bits <= 8 ? (1u << bits) * 4 : 0;
    std::string s = "BM";
    Put(s, uint32_t(54 + palette + data), 4);
    Put(s, 0, 4);
    Put(s, 54 + palette, 4);
    for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) Put(s, v, 4);
    Put(s, 1, 2);
    Put(s, bits, 2);
    for (uint32_t v : {coding, uint32_t(data), 2835u, 2835u, palette / 4, 0u}) Put(s, v, 4);
    for (uint32_t i = 0; i < palette / 4; ++i) Put(s, i * 0x010101u, 4);
    return s;
}

// One-bit rows, 8-bit RLE runs of 255 (an end of line after each row), 24-bit rows.
std::string OneBit(int32_t w, int32_t h) {
    const size_t row = size_t(w + 31) / 32 * 4;
    return Headers(w, h, 1, 0, row * size_t(h)) + std::string(row * size_t(h), '\x5A');
}
std::string Rle8(int32_t w, int32_t h) {
    std::string rows;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t left = w; left > 0; left -= 255) rows += {char(left < 255 ? left : 255), char(y & 0xFF)};
        rows += {'\0', y + 1 < h ? '\0' : '\1'};
    }
    return Headers(w, h, 8, 1, rows.size()) + rows;
}
std::string Rgb24(int32_t w, int32_t h) {
    const size_t row = size_t(w * 3 + 3) / 4 * 4;
    return Headers(w, h, 24, 0, row * size_t(h)) + std::string(row * size_t(h), '\x40');
}

// The files, written once. All but the last have as many pixels as a bitmap may (8192 x 8192).
struct Files {
    test::TempDir dir{"bench-bitmap"};
    std::string paths[4];
    Files() {
        const std::string bytes[] = {OneBit(16384, 4096), Rle8(16384, 4096), Rgb24(8192, 8192), Rle8(16384, 16384)};
        for (int i = 0; i < 4; ++i) {
            paths[i] = dir.Path() + "/" + std::to_string(i) + ".bmp";
            std::ofstream(paths[i], std::ios::binary) << bytes[i];
        }
    }
};
const Files& TheFiles() {
    static const Files files;
    return files;
}
constexpr detail::TextureLimit kLimit{detail::kReferenceMaxTexture, detail::kReferenceMaxTexture};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Ours timed as the benchmark's own time, the floor read between in every iteration.
void BM_ReadBitmap(benchmark::State& state) {
    const std::string& path = TheFiles().paths[state.range(0)];
    double floorMs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        gfx::HRESULT hr = 1;
        SDL_Surface* ours = detail::LoadBitmapFile(path, kLimit, hr);
        const Clock::time_point t1 = Clock::now();
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        SDL_Surface* bare = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        const Clock::time_point t2 = Clock::now();
        if (!ours || !bare) state.SkipWithError("a bitmap did not load");
        SDL_FreeSurface(ours);
        SDL_FreeSurface(loaded);
        SDL_FreeSurface(bare);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        floorMs += Ms(t2 - t1);
    }
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadBitmap)->ArgName("file")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A valid 16384 x 16384 bitmap (2.1 MB of RLE runs), refused from its header.
void BM_RefuseTooManyPixels(benchmark::State& state) {
    const std::string& path = TheFiles().paths[3];
    for (auto _ : state) {
        gfx::HRESULT hr = 1;
        SDL_Surface* s = detail::LoadBitmapFile(path, kLimit, hr);
        if (s || hr != gfx::E_FILETOOLARGE) state.SkipWithError("the bitmap was not refused as too large");
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_RefuseTooManyPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kiv::bench

BENCHMARK_MAIN();
