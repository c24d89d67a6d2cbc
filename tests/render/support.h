// Shared pieces of the render tests: a headless toolkit and the setup lists.
#pragma once

#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/controls.h"
#include "core/random.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"

namespace kiv::test {

// A toolkit on the test's own clock, folder and settings, collecting message boxes.
struct Harness {
    TempDir settingsDir;
    SettingsStore settings{settingsDir.Path()};
    ManualClock clock{5'000'000};
    ScriptedRandom random;
    std::vector<std::string> messages;
    std::unique_ptr<Toolkit> toolkit;

    explicit Harness(std::string programFolder = KIV_SOURCE_DIR) {
        Toolkit::Options options;
        options.clock = &clock;
        options.random = &random;
        options.settings = &settings;
        options.programFolder = std::move(programFolder);
        options.messageSink = [this](const std::string& text) { messages.push_back(text); };
        options.showMessageBoxes = false;
        toolkit = std::make_unique<Toolkit>(std::move(options));
    }
};

// The game window as the device sees it: a surface left to the graphics device.
inline WindowDesign GameWindowDesign() {
    WindowDesign d;
    d.caption = "Kiv Sample";
    d.clientWidthTwips = 6945;
    d.clientHeightTwips = 4500;
    d.drawsControls = false;
    return d;
}

// The setup window's three lists with a choice made in each.
struct Choices {
    ComboBox adapters{"cmbAdapters", {}};
    ComboBox device{"cmbDevice", {}};
    ComboBox res{"cmbRes", {}};

    Choices(int adapterCount, int32_t adapter, const std::string& renderer, int modeCount, int32_t mode) {
        for (int i = 0; i < adapterCount; ++i) adapters.AddItem("Adapter " + std::to_string(i));
        device.AddItem(kHardwareItem);
        device.AddItem(kReferenceItem);
        for (int i = 0; i < modeCount; ++i) res.AddItem("Mode " + std::to_string(i));
        adapters.SetListIndex(adapter);
        device.SetListIndex(renderer == kReferenceItem ? 1 : renderer == kHardwareItem ? 0 : -1);
        res.SetListIndex(mode);
    }
    SetupLists Lists() const { return SetupLists{&adapters, &device, &res}; }
};

}  // namespace kiv::test
