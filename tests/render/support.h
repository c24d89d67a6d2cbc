// Shared pieces of the render tests: the real toolkit on SDL's dummy driver, and the setup lists.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "core/controls.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "tests/support/dummy_driver_toolkit.h"

namespace kiv::test {

// The render tests' toolkit: the source tree's Bitmaps/ are the program's unless told otherwise.
struct Harness : DummyDriverToolkit {
    explicit Harness(std::string programFolder = KIV_SOURCE_DIR)
        : DummyDriverToolkit({.startMicros = 5'000'000, .programFolder = std::move(programFolder)}) {}
};

// The game window as the device sees it.
inline WindowDesign GameWindowDesign() { return FrmMainDesign(); }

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
