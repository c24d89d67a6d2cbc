// The headless setup rig of the tests of setup/.
#include "setup_rig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/convert.h"

namespace kiv::test {

// Puts a scripted graphics library, the mode tables, ClsKiv and the two setup windows on top of
// the dummy-driver toolkit, and supplies the sample modes and item texts that tests compare with.
// The constructor works upwards, since each part takes references to earlier ones, and the
// destructor takes them down in reverse. The settings helpers go straight to the file, bypassing
// the store.
std::vector<gfx::DisplayMode> Modes(int n, int32_t format) {
    std::vector<gfx::DisplayMode> out;
    for (int k = 0; k < n; ++k) out.push_back({uint32_t(640 + 16 * k), uint32_t(480 + 8 * k), 60, format});
    return out;
}

std::string ModeItem(const gfx::DisplayMode& m, int bpp) {
    return ToText(m.Width) + "x" + ToText(m.Height) + " " + ToText(bpp) + " Bit";
}

std::vector<std::string> Items(const ComboBox& box) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < box.ListCount(); ++i) out.push_back(box.List(i));
    return out;
}

// The name may have at most 512 characters; the subtraction is unsigned and would wrap for a
// longer one.
std::string Padded(const std::string& name) { return name + std::string(512 - name.size(), ' '); }

std::vector<gfx::ScriptedAdapter> TwoAdapters() {
    std::vector<gfx::DisplayMode> second = {{800, 600, 60, 22}, {1024, 768, 60, 22}, {1280, 1024, 60, 22}};
    return {gfx::ScriptedAdapter::Named("Primary Card", Modes(9)),
            gfx::ScriptedAdapter::Named("Second Card", second, false)};
}

SetupRig::SetupRig(std::vector<gfx::ScriptedAdapter> adapters, bool withWindows)
    : DummyDriverToolkit({.tag = "setup", .realClock = true}) {
    script->adapters = std::move(adapters);
    Gfx = std::make_unique<ClsKiv>(
        *tk, [s = script] { return gfx::CreateScriptedGraphics(s); }, modes);
    // Without windows, frmEnum and frmAccept stay null, so Load must not be called.
    if (!withWindows) return;
    frmEnum = std::make_unique<FrmEnum>(*tk, *Gfx);
    // Stands in for starting the game: it records the state at that moment, so tests can check
    // that windows, graphics and settings were dealt with beforehand.
    frmAccept = std::make_unique<FrmAccept>(*tk, *Gfx, *frmEnum, [this] {
        starts.push_back({frmEnum->Visible(), frmAccept->Visible(),
                          !Gfx->Dx && !Gfx->D3D && !Gfx->D3DDevice && script->live.d3d == 0, SettingsText()});
    });
    frmEnum->SetAccept(*frmAccept);
    Gfx->SetSetupLists({&frmEnum->cmbAdapters, &frmEnum->cmbDevice, &frmEnum->cmbRes});
}

SetupRig::~SetupRig() {
    // The accept window refers to frmEnum, and both refer to Gfx and the toolkit, so users go
    // before what they use.
    frmAccept.reset();
    frmEnum.reset();
    Gfx.reset();
    tk.reset();
}

std::string SetupRig::SettingsText() const {
    std::ifstream f(settings.FilePath("kiv"), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool SetupRig::SettingsExist() const { return std::filesystem::exists(settings.FilePath("kiv")); }

void SetupRig::WriteSettings(const std::string& text) const {
    const std::filesystem::path p = settings.FilePath("kiv");
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace kiv::test
