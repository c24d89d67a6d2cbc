// Arbitrary bytes as the settings file of the setup window's load: whatever the file holds, the
// load finishes, every list shows one of its items (a value outside its list reads as the first
// item), the lists are those of the adapter shown, and the file is left as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "setup_rig.h"

namespace {

using namespace kiv;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "after the load: %s\n", what);
    std::abort();
}

// Every list of this load holds items, so each shows one.
bool InRange(const ComboBox& box) { return box.ListIndex() >= 0 && box.ListIndex() < box.ListCount(); }

// One toolkit for the whole run; its settings live in a folder of their own, named by
// XDG_CONFIG_HOME so the store finds it as it would for a player.
struct Harness {
    test::TempDir dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<StartUp> started;
    std::unique_ptr<Toolkit> tk;
    std::vector<std::string> messages;
    Harness() {
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        store = std::make_unique<SettingsStore>();
        Toolkit::Options o;
        o.settings = store.get();
        o.messageSink = [this](const std::string& m) { messages.push_back(m); };
        o.showMessageBoxes = false;
        started = std::make_unique<StartUp>();
        tk = std::make_unique<Toolkit>(*started, std::move(o));
    }
};

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = *harness;
    const std::string path = h.store->FilePath("kiv");
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    h.messages.clear();

    auto script = std::make_shared<gfx::Script>();
    script->adapters = test::TwoAdapters();
    ModeTables modes;
    ClsKiv Gfx(
        *h.tk, [script] { return gfx::CreateScriptedGraphics(script); }, modes);
    FrmEnum frmEnum(*h.tk, Gfx);
    FrmAccept frmAccept(*h.tk, Gfx, frmEnum, [] { Check(false, "the game started"); });
    frmEnum.SetAccept(frmAccept);
    frmEnum.Touch();

    Check(InRange(frmEnum.cmbAdapters) && frmEnum.cmbAdapters.ListCount() == 2, "cmbAdapters");
    Check(InRange(frmEnum.cmbDevice) && frmEnum.cmbDevice.ListCount() >= 1, "cmbDevice");
    Check(InRange(frmEnum.cmbRes), "cmbRes");
    Check(InRange(frmEnum.CmbFullscreen) && frmEnum.CmbFullscreen.ListCount() == 2, "CmbFullscreen");
    const int16_t check = frmAccept.Check1.Value();
    Check(check == 0 || check == 1, "Check1");
    // Adapter 0 has both renderers and nine modes, adapter 1 only the reference rasterizer and three.
    const int32_t adapter = frmEnum.cmbAdapters.ListIndex();
    Check(frmEnum.cmbDevice.ListCount() == (adapter == 1 ? 1 : 2), "cmbDevice lists the renderers of the adapter");
    Check(frmEnum.cmbRes.ListCount() == (adapter == 1 ? 3 : 9), "cmbRes lists its modes");
    Check(h.messages.empty(), "no message");
    Check(script->live.dx == 0 && script->live.d3d == 0, "graphics objects released");
    {
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Check(after == std::string(reinterpret_cast<const char*>(data), size), "the file is as it was");
    }
    return 0;
}
