// A headless setup for the tests of setup/: a toolkit on the dummy driver with its own settings
// folder, the scripted graphics library, the mode tables, Gfx and the two setup windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "setup/frm_accept.h"
#include "setup/frm_enum.h"
#include "tests/support/dummy_driver_toolkit.h"
#include "tests/support/scripted_graphics.h"

namespace kiv::test {

// n modes, each of its own size: 640x480, 656x488, 672x496, ...
std::vector<gfx::DisplayMode> Modes(int n, int32_t format = gfx::D3DFMT_X8R8G8B8);
std::string ModeItem(const gfx::DisplayMode& m, int bpp);
// Every item of a list, in order.
std::vector<std::string> Items(const ComboBox& box);
// An adapter item: the name and a space for each zero byte of the 512.
std::string Padded(const std::string& name);
// Adapter 0 "Primary Card" has the hardware type and Modes(9); adapter 1 "Second Card" has no
// hardware type and 800x600, 1024x768, 1280x1024, all X8R8G8B8.
std::vector<gfx::ScriptedAdapter> TwoAdapters();

struct SetupRig : DummyDriverToolkit {
    explicit SetupRig(std::vector<gfx::ScriptedAdapter> adapters, bool withWindows = true);
    ~SetupRig();

    // Main's showing of the setup window: its load runs first.
    void Load() { frmEnum->Show(false, nullptr); }
    // Lets the toolkit hand injected input to the handlers (a combo pick takes frames).
    void Pump(int frames = 5) {
        for (int k = 0; k < frames; ++k) tk->DoEvents();
    }
    // The settings file's text, empty when there is none.
    std::string SettingsText() const;
    bool SettingsExist() const;
    void WriteSettings(const std::string& text) const;

    std::shared_ptr<gfx::Script> script = std::make_shared<gfx::Script>();
    ModeTables modes;
    std::unique_ptr<ClsKiv> Gfx;
    std::unique_ptr<FrmEnum> frmEnum;
    std::unique_ptr<FrmAccept> frmAccept;
    // What startGame saw, once per call.
    struct Start {
        bool enumVisible, acceptVisible, graphicsReleased;
        std::string settings;
    };
    std::vector<Start> starts;
};

}  // namespace kiv::test
