// Opening the setup window (its load: enumeration and the five saved choices, then its first
// frame) with no settings file, a file of 1 MB of good lines (the most that is read) and one of
// 10 MB; the settings store's read and Ok's save of the same files alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sdl/start_up.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "setup/frm_accept.h"
#include "setup/frm_enum.h"
#include "tests/support/scripted_graphics.h"
#include "tests/support/temp_dir.h"

namespace kiv::bench {
namespace {

// Settings of `bytes` bytes: the five values first, then good key=value lines of a foreign section.
std::string SettingsOfSize(size_t bytes) {
    std::string text = "[check]\ncheck1=0\n\n[cmbBox]\nadapters=0\nrenderer=1\nres=4\nscreen=1\n\n[notes]\n";
    if (bytes < text.size() + 64) return text;
    for (int k = 0; text.size() + 64 < bytes; ++k) text += "note" + std::to_string(k) + "=a line the player wrote\n";
    // The last line fills the file to the byte, and is a good line too (under 100 bytes).
    text += "pad=" + std::string(bytes - text.size() - 5, 'x') + "\n";
    return text;
}

// One toolkit on the dummy video driver for the whole run, its settings in a folder of their own.
struct Setup {
    test::TempDir dir{"bench-settings"};
    SettingsStore store{dir.Path()};
    std::unique_ptr<StartUp> started;
    std::unique_ptr<Toolkit> tk;
    std::shared_ptr<gfx::Script> script = std::make_shared<gfx::Script>();

    Setup() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        Toolkit::Options o;
        o.settings = &store;
        o.showMessageBoxes = false;
        started = std::make_unique<StartUp>();
        tk = std::make_unique<Toolkit>(*started, std::move(o));
        std::vector<gfx::DisplayMode> modes;
        for (uint32_t k = 0; k < 9; ++k) modes.push_back({640 + 16 * k, 480 + 8 * k, 60, gfx::D3DFMT_X8R8G8B8});
        script->adapters = {gfx::ScriptedAdapter::Named("Primary Card", modes)};
    }
    void WriteSettings(size_t bytes) {
        const std::filesystem::path p = store.FilePath("kiv");
        std::filesystem::remove(p);
        if (bytes == 0) return;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << SettingsOfSize(bytes);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void FileSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("bytes")->Arg(0)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
}

// Main's showing of the setup window: the load runs, then the window appears.
void BM_OpenSetupWindow(benchmark::State& state) {
    Setup& s = TheSetup();
    s.WriteSettings(size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ModeTables modes;
        auto Gfx = std::make_unique<ClsKiv>(
            *s.tk, [&s] { return gfx::CreateScriptedGraphics(s.script); }, modes);
        auto frmEnum = std::make_unique<FrmEnum>(*s.tk, *Gfx);
        auto frmAccept = std::make_unique<FrmAccept>(*s.tk, *Gfx, *frmEnum, [] {});
        frmEnum->SetAccept(*frmAccept);
        state.ResumeTiming();

        frmEnum->Show(false, nullptr);
        s.tk->DoEvents();  // its first frame

        state.PauseTiming();
        // The small file's values are restored; the big one reads as empty, the defaults.
        const bool restored = frmEnum->cmbRes.ListIndex() == 4;
        if (restored != (state.range(0) > 0 && size_t(state.range(0)) <= SettingsStore::kMaxFileBytes))
            state.SkipWithError("the saved choices were not restored as they should be");
        frmAccept.reset();
        frmEnum.reset();
        Gfx.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSetupWindow)->Apply(FileSizes);

void BM_ReadSettings(benchmark::State& state) {
    Setup& s = TheSetup();
    s.WriteSettings(size_t(state.range(0)));
    size_t values = 0;
    for (auto _ : state) values = s.store.Read("kiv").Count();
    state.counters["values"] = double(values);
}
BENCHMARK(BM_ReadSettings)->Apply(FileSizes);

// Ok's save of the five values over a file of that size (a 10 MB one is kept aside and the
// new file has only the five).
void BM_SaveSettings(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        state.PauseTiming();
        s.WriteSettings(size_t(state.range(0)));
        std::filesystem::remove(s.store.FilePath("kiv") + ".too-large");
        state.ResumeTiming();
        s.store.SaveSettings("kiv", {{"check", "check1", "1"},
                                     {"cmbBox", "adapters", "0"},
                                     {"cmbBox", "renderer", "1"},
                                     {"cmbBox", "res", "2"},
                                     {"cmbBox", "screen", "1"}});
    }
}
BENCHMARK(BM_SaveSettings)->Apply(FileSizes);

}  // namespace
}  // namespace kiv::bench

BENCHMARK_MAIN();
