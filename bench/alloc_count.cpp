// Counts the heap allocations of the real game loop's passes, ours and the libraries' apart:
// C++ allocations (operator new: our code and the standard library it calls), SDL's and
// SDL_ttf's (SDL_malloc, through SDL_SetMemoryFunctions), and every other malloc (ImGui,
// fontconfig, X11, the GL driver). Also prints a hash of the last frame below its text lines,
// so builds can be compared pixel for pixel.
//
//   kiv_alloc_count [ref|hal] [passes]     (ref: the reference renderer; hal: the hardware one)
//
// Runs the program's PrepareGame and GamePass on the first display mode, windowed, with
// presents unpaced; warms up for 100 passes, then counts the next `passes` (1000 by default).
#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/program.h"
#include "bench/rig.h"
#include "core/error.h"
#include "tests/support/read_back.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> ours{0}, oursBytes{0}, sdl{0}, sdlBytes{0}, other{0}, otherBytes{0};

void Count(std::atomic<uint64_t>& n, std::atomic<uint64_t>& bytes, size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    n.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
}

void* SdlMalloc(size_t n) {
    Count(sdl, sdlBytes, n);
    return __libc_malloc(n);
}
void* SdlCalloc(size_t n, size_t size) {
    Count(sdl, sdlBytes, n * size);
    return __libc_calloc(n, size);
}
void* SdlRealloc(void* p, size_t n) {
    Count(sdl, sdlBytes, n);
    return __libc_realloc(p, n);
}
void SdlFree(void* p) { __libc_free(p); }

void* New(size_t n) {
    Count(ours, oursBytes, n);
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
    Count(other, otherBytes, n);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Count(other, otherBytes, n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Count(other, otherBytes, n);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n) { return New(n); }
void* operator new[](size_t n) { return New(n); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace kiv::bench {
namespace {

uint64_t Fnv1a(const uint32_t* words, size_t n) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b) h = (h ^ ((words[i] >> (8 * b)) & 0xFF)) * 1099511628211ULL;
    return h;
}

int Run(bool hardware, int passes) {
    test::TempDir dir{"alloc"};
    SettingsStore settings{dir.Path()};
    UnpacedClock clock;
    Toolkit::Options o;
    o.clock = &clock;
    o.settings = &settings;
    o.programFolder = KIV_SOURCE_DIR;
    o.showMessageBoxes = false;
    StartUp started;
    Toolkit tk(started, std::move(o));
    Program p(tk, [&clock] { return gfx::CreateSdlGraphics(clock); });
    Main(p);
    const std::string wanted = hardware ? kHardwareItem : kReferenceItem;
    int32_t item = -1;
    for (int32_t i = 0; i < p.frmEnum.cmbDevice.ListCount(); ++i)
        if (p.frmEnum.cmbDevice.List(i) == wanted) item = i;
    if (item < 0) {
        std::fprintf(stderr, "no \"%s\" on this display\n", wanted.c_str());
        return 2;
    }
    p.frmEnum.cmbDevice.SetListIndex(item);
    p.frmEnum.cmbRes.SetListIndex(0);
    p.frmEnum.CmbFullscreen.SetListIndex(1);

    const int warm = 100;
    int pass = 0;
    uint64_t hash = 0;
    uint32_t width = 0, height = 0;
    const auto beforePass = [&](Program& prog) {
        ++pass;
        if (pass == warm) counting = true;
        if (pass == warm + passes) {
            counting = false;
            std::unique_ptr<uint32_t[]> argb;
            if (prog.Gfx.D3DDevice && !gfx::Failed(test::ReadBackBuffer(*prog.Gfx.D3DDevice, width, height, argb)))
                // Below the text lines: the frame rate they show differs from run to run.
                if (height > 128) hash = Fnv1a(argb.get() + size_t(width) * 128, size_t(width) * (height - 128));
            prog.Game.Running = 0;
        }
    };
    try {
        // The game as the confirmation's Ok starts it, its passes counted from here.
        p.frmEnum.Hide();
        PrepareGame(p);
        while (p.Game.Running != 0) {
            beforePass(p);
            GamePass(p);
        }
        p.frmMain.Unload();
    } catch (const ProgramEnded&) {
    }
    const double n = passes;
    std::printf("renderer %s, %ux%u, %d passes counted\n", hardware ? "hardware" : "reference", width, height, passes);
    std::printf("  ours (operator new): %8.3f allocations/pass, %10.1f bytes/pass\n", double(ours) / n,
                double(oursBytes) / n);
    std::printf("  SDL, SDL_ttf:        %8.3f allocations/pass, %10.1f bytes/pass\n", double(sdl) / n,
                double(sdlBytes) / n);
    std::printf("  other malloc:        %8.3f allocations/pass, %10.1f bytes/pass\n", double(other) / n,
                double(otherBytes) / n);
    std::printf("  last frame hash (rows from 128) %016llx\n", static_cast<unsigned long long>(hash));
    return 0;
}

}  // namespace
}  // namespace kiv::bench

int main(int argc, char** argv) {
    SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree);
    const bool hardware = argc > 1 && std::strcmp(argv[1], "hal") == 0;
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    try {
        return kiv::bench::Run(hardware, passes);
    } catch (const kiv::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.Number(), e.Description().c_str());
        return 1;
    }
}
