// The five choices the settings file keeps: each one's section and key, and the control that holds
// it. The confirmation window saves them in this order and the setup window restores them from it.
// (tests/e2e/lib.sh writes and reads the same file by these names.)
#pragma once

#include "setup/frm_accept.h"
#include "setup/frm_enum.h"

namespace kiv {

struct SavedChoice {
    const char* section;
    const char* key;
    // One of the two: the confirmation window's check box, or a list of the setup window.
    CheckBox FrmAccept::*check;
    ComboBox FrmEnum::*list;
};

inline constexpr SavedChoice kSavedChoices[] = {
    {"check", "check1", &FrmAccept::Check1, nullptr},        // "Don't show this dialog again"
    {"cmbBox", "adapters", nullptr, &FrmEnum::cmbAdapters},  // the adapter
    {"cmbBox", "renderer", nullptr, &FrmEnum::cmbDevice},    // the device type
    {"cmbBox", "res", nullptr, &FrmEnum::cmbRes},            // the display mode
    {"cmbBox", "screen", nullptr, &FrmEnum::CmbFullscreen},  // full screen or windowed
};

}  // namespace kiv
