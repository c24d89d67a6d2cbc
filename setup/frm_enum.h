// FrmEnum, the setup window: adapter, renderer, resolution and screen choices, restored from the
// settings saved at the last confirmed start.
#pragma once

#include <array>

#include "core/controls.h"
#include "platform/toolkit.h"

namespace kiv {

class ClsKiv;
class FrmAccept;

class FrmEnum : public Window {
public:
    FrmEnum(Toolkit& tk, ClsKiv& Gfx);
    // Must be called before the window is first touched.
    void SetAccept(FrmAccept& accept);

    PictureBox Picture1;
    std::array<Label, 3> lblmisc;
    ComboBox cmbAdapters;
    ComboBox cmbDevice;
    ComboBox cmbRes;
    Label Label1;
    ComboBox CmbFullscreen;
    Button Command2;  // "Quit"
    Button Command3;  // "High Score"
    Button Command1;  // "Play !"

protected:
    void OnLoad() override;
    void OnUnload() override;

private:
    void cmbAdapters_Click();
    void cmbDevice_Click();
    void Command1_Click();
    void Command2_Click();

    ClsKiv& Gfx_;
    FrmAccept* accept_ = nullptr;
};

}  // namespace kiv
