// Arbitrary bytes as the settings file of the setup window's load: whatever the file holds, the
// load finishes and every control ends in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "setup_rig.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "out of range after the load: %s\n", what);
    std::abort();
}

bool InRange(const kiv::ComboBox& box) { return box.ListIndex() >= -1 && box.ListIndex() < box.ListCount(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kiv::test;
    // Its own folder each time (also as XDG_CONFIG_HOME, for anything that looks there).
    SetupRig rig(TwoAdapters());
    setenv("XDG_CONFIG_HOME", rig.dir.path.c_str(), 1);
    rig.WriteSettings(std::string(reinterpret_cast<const char*>(data), size));
    rig.Load();
    kiv::FrmEnum& f = *rig.frmEnum;
    Check(InRange(f.cmbAdapters) && f.cmbAdapters.ListCount() == 2, "cmbAdapters");
    Check(InRange(f.cmbDevice) && f.cmbDevice.ListCount() >= 1, "cmbDevice");
    Check(InRange(f.cmbRes), "cmbRes");
    Check(InRange(f.CmbFullscreen) && f.CmbFullscreen.ListCount() == 2, "CmbFullscreen");
    const int16_t check = rig.frmAccept->Check1.Value();
    Check(check == 0 || check == 1, "Check1");
    // The renderer and resolution lists are those of the adapter and renderer shown.
    const int32_t modes = f.cmbAdapters.ListIndex() == 1 ? 3 : 9;
    Check(f.cmbRes.ListCount() == modes, "cmbRes lists the modes of the adapter shown");
    Check(rig.messages.empty(), "no message");
    return 0;
}
