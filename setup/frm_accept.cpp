// The confirmation window: the labels of the chosen setup, and the Ok action that saves the
// choices and starts the game.
#include "setup/frm_accept.h"

#include <vector>

#include "core/convert.h"
#include "core/error.h"
#include "platform/settings.h"
#include "render/cls_kiv.h"
#include "setup/frm_enum.h"
#include "setup/saved_choices.h"

namespace kiv {

namespace {

// Shows the setup window's current choices for confirmation, then saves them and starts the game.
// Confirm reads the lists of FrmEnum and the mode tables of ClsKiv into the labels, and either
// shows the window or goes straight to OkAction. OkAction walks kSavedChoices, the table from
// which FrmEnum restores the same controls, so saving and restoring stay in step.
WindowDesign AcceptDesign() {
    WindowDesign d;
    d.caption = "Confirm Setup Configuration";
    d.clientWidthTwips = 6030;
    d.clientHeightTwips = 3465;
    d.border = BorderStyle::FixedDialog;
    d.controlBox = false;
    d.minButton = false;
    d.maxButton = false;
    d.showInTaskbar = false;
    d.fontName = "Verdana";
    d.fontPoints = 8.25;
    return d;
}

// A list with nothing selected is stored as -1, which SavedIndex in the setup window treats like a
// missing value.
std::string Index16(const ComboBox& box) { return ToText(CheckedInt16(box.ListIndex())); }

}  // namespace

FrmAccept::FrmAccept(Toolkit& tk, ClsKiv& Gfx, FrmEnum& frmEnum, std::function<void()> startGame)
    : Window(tk, AcceptDesign()),
      Label1("Label1", {120, 120, 5775, 495},
             "Please confirm these settings, then click Ok. To cancel or change them, please select cancel"),
      Label5("Label5", {240, 840, 1575, 255}, "Display Adapter:"),
      LbAdapter("LbAdapter", {1920, 840, 3975, 255}),
      Label6("Label6", {240, 1320, 1455, 255}, "Mode:"),
      LbFullscreen("LbFullscreen", {1920, 1320, 3855, 255}),
      Label2("Label2", {240, 1680, 1335, 255}, "Screen Width:"),
      LbWidth("LbWidth", {1920, 1680, 3615, 255}),
      Label3("Label3", {240, 2040, 1335, 255}, "Screen Height"),
      LbHeight("LbHeight", {1920, 2040, 3615, 255}),
      Label4("Label4", {240, 2400, 1335, 255}, "Bits Per Pixel:"),
      LbBPP("LbBPP", {1920, 2400, 3615, 255}),
      Check1("Check1", {240, 2880, 3135, 375}, "Don't show this dialog again"),
      CancelButton("CancelButton", {3360, 2880, 1215, 375}, "Cancel"),
      OKButton("OKButton", {4680, 2880, 1215, 375}, "Ok"),
      Gfx_(Gfx),
      frmEnum_(frmEnum),
      startGame_(std::move(startGame)) {
    OKButton.SetDefault(true);
    CancelButton.SetCancel(true);
    OKButton.OnClick = [this] { OkAction(); };
    // Cancel only hides this window, so the setup window keeps its choices and Confirm can run
    // again.
    CancelButton.OnClick = [this] { Hide(); };

    for (Control* c :
         std::initializer_list<Control*>{&Label1, &Label5, &LbAdapter, &Label6, &LbFullscreen, &Label2, &LbWidth,
                                         &Label3, &LbHeight, &Label4, &LbBPP, &Check1, &CancelButton, &OKButton})
        AddControl(*c);
}

void FrmAccept::Confirm() {
    const int32_t i = frmEnum_.cmbRes.ListIndex();
    const ModeTables& t = Gfx_.Modes();
    // The sign is tested before the cast to size_t. ModeHeight and ModeBpp are read below with the
    // same i, so the three arrays must have equal lengths.
    if (i < 0 || size_t(i) >= t.ModeWidth.size()) {
        GetToolkit().MsgBox(
            "No display mode is available, so the game cannot start. "
            "Choose another display adapter or renderer.");
        return;
    }
    LbAdapter.SetCaption(frmEnum_.cmbAdapters.Text());
    LbWidth.SetCaption(ToText(t.ModeWidth[size_t(i)]));
    LbHeight.SetCaption(ToText(t.ModeHeight[size_t(i)]));
    LbBPP.SetCaption(ToText(t.ModeBpp[size_t(i)]));
    LbFullscreen.SetCaption(frmEnum_.CmbFullscreen.Text());
    // The setup window restores this box from the settings when it loads, so a tick saved at an
    // earlier start skips the window here.
    if (Check1.Value() == 1)
        OkAction();
    else
        Show(true, &frmEnum_);
}

void FrmAccept::OkAction() {
    try {
        std::vector<SettingsStore::Entry> entries;
        for (const SavedChoice& c : kSavedChoices) {
            // Exactly one of the two member pointers is set in each row: check1 reads this
            // window's box, the other rows read a list of the setup window. A row with neither
            // would dereference a null pointer.
            const std::string value = c.check ? ToText((this->*c.check).Value()) : Index16(frmEnum_.*c.list);
            entries.push_back({c.section, c.key, value});
        }
        // All values are gathered first and handed over in one call, so an error while converting
        // one of them leaves nothing half saved.
        GetToolkit().Settings().SaveSettings("kiv", entries);
    } catch (const RuntimeError& e) {
        // The old file is still whole; the game the player asked for starts all the same.
        Hide();
        GetToolkit().MsgBox("The settings could not be saved, so the choice will not be remembered:\n" +
                            FormatError(e));
    }
    Hide();
    // Hidden rather than unloaded, because FrmEnum::OnUnload ends the program.
    frmEnum_.Hide();
    // The setup's graphics objects must go before startGame_, which does not return in the
    // program; cleanup placed after it would not run.
    Gfx_.Unload();
    startGame_();
}

}  // namespace kiv
