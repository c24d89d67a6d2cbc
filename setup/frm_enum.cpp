// The setup window: its controls, the load that lists the devices and restores the saved
// choices, and the handlers of its lists and buttons.
#include "setup/frm_enum.h"

#include <stdexcept>

#include "platform/settings.h"
#include "render/cls_kiv.h"
#include "setup/frm_accept.h"
#include "setup/saved_choices.h"
#include "setup/title_picture.h"

namespace kiv {

namespace {

WindowDesign EnumDesign() {
    WindowDesign d;
    d.caption = "Enumeration";
    d.clientWidthTwips = 5715;
    d.clientHeightTwips = 5310;
    d.border = BorderStyle::Sizable;
    d.controlBox = true;
    d.minButton = false;
    d.maxButton = false;
    d.fontName = "Verdana";
    d.fontPoints = 8.25;
    return d;
}

// A saved position reads as a missing one unless it names an item of the list as it is now:
// the first item, or nothing where the list is empty. A damaged file gives what a first run gives.
int32_t SavedIndex(int16_t saved, const ComboBox& box) {
    if (saved >= 0 && saved < box.ListCount()) return saved;
    return box.ListCount() > 0 ? 0 : -1;
}

}  // namespace

FrmEnum::FrmEnum(Toolkit& tk, ClsKiv& Gfx)
    : Window(tk, EnumDesign()),
      Picture1("Picture1", {1050, 240, 3615, 1095}),
      lblmisc{Label("lblmisc(0)", {360, 1680, 1365, 195}, "Display Adapter"),
              Label("lblmisc(1)", {360, 2400, 795, 195}, "Renderer"),
              Label("lblmisc(2)", {360, 3120, 885, 195}, "Resolution")},
      cmbAdapters("cmbAdapters", {360, 1920, 4455, 315}),
      cmbDevice("cmbDevice", {360, 2640, 4455, 315}),
      cmbRes("cmbRes", {360, 3360, 4455, 315}),
      Label1("Label1", {360, 3840, 1935, 255}, "Enable Fullscreen"),
      CmbFullscreen("CmbFullscreen", {360, 4200, 2895, 315}),
      Command2("Command2", {1680, 4800, 1215, 375}, "Quit"),
      Command3("Command3", {3000, 4800, 1215, 375}, "High Score"),
      Command1("Command1", {4320, 4800, 1215, 375}, "Play !"),
      Gfx_(Gfx) {
    Picture title = LoadTitlePicture();
    Picture1.SetPicture(title.width, title.height, std::move(title.rgb));
    CmbFullscreen.AddItem("Fullscreen");
    CmbFullscreen.AddItem("Windowed");
    Command1.SetDefault(true);

    cmbAdapters.OnClick = [this] { cmbAdapters_Click(); };
    cmbDevice.OnClick = [this] { cmbDevice_Click(); };
    Command1.OnClick = [this] { Command1_Click(); };
    Command2.OnClick = [this] { Command2_Click(); };
    // "High Score" has no handler: pressing it does nothing.

    for (Control* c :
         std::initializer_list<Control*>{&Picture1, &lblmisc[0], &cmbAdapters, &lblmisc[1], &cmbDevice, &lblmisc[2],
                                         &cmbRes, &Label1, &CmbFullscreen, &Command2, &Command3, &Command1})
        AddControl(*c);
}

void FrmEnum::SetAccept(FrmAccept& accept) { accept_ = &accept; }

void FrmEnum::OnLoad() {
    if (!accept_) throw std::logic_error("FrmEnum loaded before SetAccept named its confirmation window");
    // Setting an index runs the box's click handler, so the lists are built several times over.
    Gfx_.EnumerateAdapters(cmbAdapters);
    cmbAdapters.SetListIndex(cmbAdapters.ListCount() - 1);
    Gfx_.EnumerateDevices(cmbDevice, cmbAdapters.ListIndex());
    cmbDevice.SetListIndex(cmbDevice.ListCount() - 1);
    Gfx_.EnumerateDisplayModes(cmbRes, cmbAdapters, cmbDevice);
    CmbFullscreen.SetListIndex(0);

    // The file is read once, here, for all five values.
    const SettingsStore::Values saved = GetToolkit().Settings().Read("kiv");
    // The confirmation window's first use: it is loaded here, hidden.
    accept_->LoadHidden();
    for (const SavedChoice& c : kSavedChoices) {
        const int16_t value = saved.GetInt16(c.section, c.key, 0);
        if (c.check)
            (accept_->*c.check).SetValue(value == 1 ? 1 : 0);
        else
            (this->*c.list).SetListIndex(SavedIndex(value, this->*c.list));
    }
}

void FrmEnum::OnUnload() {
    Gfx_.Unload();
    GetToolkit().End(0);
}

void FrmEnum::cmbAdapters_Click() {
    Gfx_.EnumerateDevices(cmbDevice, cmbAdapters.ListIndex());
    cmbDevice.SetListIndex(cmbDevice.ListCount() - 1);
    Gfx_.EnumerateDisplayModes(cmbRes, cmbAdapters, cmbDevice);
}

void FrmEnum::cmbDevice_Click() { Gfx_.EnumerateDisplayModes(cmbRes, cmbAdapters, cmbDevice); }

void FrmEnum::Command1_Click() { accept_->Confirm(); }

void FrmEnum::Command2_Click() { Unload(); }

}  // namespace kiv
