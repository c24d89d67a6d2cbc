// The confirmation window: its design, the labels of the current choices, Ok, Cancel, the
// skipped window, and a start with no mode or with a save that fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "setup_rig.h"
#include "tests/support/file_watch.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

using gfx::ScriptedAdapter;

struct Confirmation : ::testing::Test {
    SetupRig rig{TwoAdapters()};
    FrmEnum& frm = *rig.frmEnum;
    FrmAccept& acc = *rig.frmAccept;
    bool shown = false;

    // "Play !"; while the confirmation window is shown, the player ticks the box if asked and
    // presses `button` (none: the window must not be shown, and is closed if it is).
    void Play(Button* button, bool tick = false) {
        shown = false;
        int waits = 0;
        bool pressed = false;
        test::ActEachPass player(*rig.tk, [&] {
            if (!acc.Visible()) return;
            shown = true;
            if (!button || ++waits > 1000) {
                acc.Hide();
                return;
            }
            if (pressed) return;
            pressed = true;
            if (tick) acc.Check1.SetValue(1);
            test::InjectControlClick(*rig.tk, acc, *button);
        });
        frm.Command1.Press();
        EXPECT_LE(waits, 1000) << "the window did not close";
    }
    void ExpectLabels(const std::string& adapter, const char* mode, const char* w, const char* h, const char* bpp) {
        EXPECT_EQ(acc.LbAdapter.Caption(), adapter);
        EXPECT_EQ(acc.LbFullscreen.Caption(), mode);
        EXPECT_EQ(acc.LbWidth.Caption(), w);
        EXPECT_EQ(acc.LbHeight.Caption(), h);
        EXPECT_EQ(acc.LbBPP.Caption(), bpp);
    }
};

// What the player reads and can press; where the controls sit is measured on screen by the
// end-to-end tests.
TEST_F(Confirmation, CaptionsAndButtons) {
    EXPECT_EQ(acc.Design().caption, "Confirm Setup Configuration");
    const std::pair<const Control*, const char*> texts[] = {
        {&acc.Label1, "Please confirm these settings, then click Ok. To cancel or change them, please select cancel"},
        {&acc.Label5, "Display Adapter:"},
        {&acc.LbAdapter, ""},
        {&acc.Label6, "Mode:"},
        {&acc.LbFullscreen, ""},
        {&acc.Label2, "Screen Width:"},
        {&acc.LbWidth, ""},
        {&acc.Label3, "Screen Height"},
        {&acc.LbHeight, ""},
        {&acc.Label4, "Bits Per Pixel:"},
        {&acc.LbBPP, ""},
        {&acc.Check1, "Don't show this dialog again"},
        {&acc.CancelButton, "Cancel"},
        {&acc.OKButton, "Ok"},
    };
    ASSERT_EQ(acc.Controls().size(), std::size(texts));
    for (const auto& [control, text] : texts) {
        SCOPED_TRACE(control->Name());
        std::string caption = "(none)";
        if (const auto* l = dynamic_cast<const Label*>(control)) caption = l->Caption();
        if (const auto* b = dynamic_cast<const Button*>(control)) caption = b->Caption();
        if (const auto* c = dynamic_cast<const CheckBox*>(control)) caption = c->Caption();
        EXPECT_EQ(caption, text);
    }
    EXPECT_TRUE(acc.OKButton.IsDefault());
    EXPECT_FALSE(acc.OKButton.IsCancel());
    EXPECT_TRUE(acc.CancelButton.IsCancel());
    EXPECT_FALSE(acc.CancelButton.IsDefault());
    EXPECT_EQ(acc.Check1.Value(), 0);
    EXPECT_FALSE(acc.Loaded());
}

TEST_F(Confirmation, LabelsShowTheChoicesOfEachPlay) {
    rig.Load();
    Play(&acc.CancelButton);
    EXPECT_TRUE(shown);
    ExpectLabels(Padded("Primary Card"), "Fullscreen", "640", "480", "32");
    EXPECT_FALSE(acc.Visible());
    EXPECT_TRUE(frm.Visible());

    frm.cmbAdapters.SetListIndex(1);
    frm.cmbRes.SetListIndex(2);
    frm.CmbFullscreen.SetListIndex(1);
    Play(&acc.CancelButton);
    EXPECT_TRUE(shown);
    ExpectLabels(Padded("Second Card"), "Windowed", "1280", "1024", "32");
    EXPECT_TRUE(rig.starts.empty());
    EXPECT_FALSE(rig.SettingsExist());
}

// The window has no close box, but window managers that offer one anyway send the close: it
// cancels, as Escape does, and the setup window stays.
TEST_F(Confirmation, ClosingTheWindowCancels) {
    rig.Load();
    rig.Pump();
    int waits = 0;
    {
        test::ActEachPass player(*rig.tk, [&] {
            if (acc.Visible() && ++waits == 1) test::InjectClose(*rig.tk, acc);
            if (waits > 1000) acc.Hide();
        });
        frm.Command1.Press();
    }
    EXPECT_LE(waits, 1000) << "closing did not cancel";
    EXPECT_FALSE(acc.Visible());
    EXPECT_TRUE(acc.Loaded());
    EXPECT_TRUE(frm.Visible());
    EXPECT_TRUE(rig.starts.empty());
    EXPECT_FALSE(rig.SettingsExist());
}

TEST_F(Confirmation, EnterPlaysAndEscapeCancels) {
    rig.Load();
    rig.Pump();
    int waits = 0;
    {
        test::ActEachPass player(*rig.tk, [&] {
            if (acc.Visible() && ++waits == 1) test::InjectKeyDown(*rig.tk, acc, key::Escape);
            if (waits > 1000) acc.Hide();
        });
        test::InjectKeyDown(*rig.tk, frm, key::Return);
        rig.Pump();
    }
    EXPECT_GE(waits, 1) << "Enter did not press \"Play !\"";
    EXPECT_LE(waits, 1000) << "Escape did not cancel";
    EXPECT_FALSE(acc.Visible());
    EXPECT_TRUE(rig.starts.empty());

    // Enter in the confirmation window is Ok.
    waits = 0;
    {
        test::ActEachPass player(*rig.tk, [&] {
            if (acc.Visible() && ++waits == 1) test::InjectKeyDown(*rig.tk, acc, key::Return);
            if (waits > 1000) acc.Hide();
        });
        frm.Command1.Press();
    }
    EXPECT_EQ(rig.starts.size(), 1u);
}

TEST_F(Confirmation, OkSavesAllFiveChoicesThenStartsTheGame) {
    rig.Load();
    frm.cmbRes.SetListIndex(3);
    frm.CmbFullscreen.SetListIndex(1);
    Play(&acc.OKButton, /*tick=*/true);
    EXPECT_TRUE(shown);
    ASSERT_EQ(rig.starts.size(), 1u);
    const SetupRig::Start& s = rig.starts[0];
    EXPECT_FALSE(s.enumVisible);
    EXPECT_FALSE(s.acceptVisible);
    EXPECT_TRUE(s.graphicsReleased);
    // Saved before the start, all five, in their order.
    const std::string& text = s.settings;
    const char* keys[] = {"[check]", "check1=1", "[cmbBox]", "adapters=0", "renderer=0", "res=3", "screen=1"};
    size_t at = 0;
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        const size_t found = text.find(k, at);
        ASSERT_NE(found, std::string::npos) << text;
        at = found;
    }
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("cmbBox", "res", -9), 3);
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("check", "check1", -9), 1);
}

TEST_F(Confirmation, OkKeepsThePlayersOwnLinesAndReadsTheFileOnceMore) {
    // A hand-edited file: comments, a foreign section, a damaged line, a value out of its list.
    const std::string before =
        "; kept in my dotfiles\n[check]\ncheck1=0\n\n[cmbBox]\nadapters=1\nrenderer=0\nres=99\nscreen=1\n"
        "a damaged line\n[theme]\ncolour = dark ; mine\n";
    rig.WriteSettings(before);
    rig.Load();
    frm.cmbRes.SetListIndex(2);
    FolderWatch folder(std::filesystem::path(rig.settings.FilePath("kiv")).parent_path());
    Play(&acc.OKButton);
    ASSERT_EQ(rig.starts.size(), 1u);
    // Read once; the new text goes to a temporary file that replaces the old one (the rig reads
    // the new file after that, to record what the start found).
    EXPECT_EQ(folder.Opens("settings.ini", /*beforeReplaced=*/true), 1);
    ASSERT_EQ(folder.Renames().size(), 1u);
    EXPECT_EQ(folder.Renames()[0].second, "settings.ini");
    EXPECT_EQ(rig.SettingsText(),
              "; kept in my dotfiles\n[check]\ncheck1=0\n\n[cmbBox]\nadapters=1\nrenderer=0\nres=2\nscreen=1\n"
              "a damaged line\n[theme]\ncolour = dark ; mine\n");
}

TEST_F(Confirmation, ATickedBoxSavedEarlierSkipsTheWindow) {
    rig.WriteSettings("[check]\ncheck1=1\n[cmbBox]\nadapters=1\nrenderer=0\nres=1\nscreen=1\n");
    rig.Load();
    Play(nullptr);
    EXPECT_FALSE(shown);
    ASSERT_EQ(rig.starts.size(), 1u);
    EXPECT_FALSE(rig.starts[0].enumVisible);
    ExpectLabels(Padded("Second Card"), "Windowed", "1024", "768", "32");
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("cmbBox", "adapters", -9), 1);
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("cmbBox", "res", -9), 1);
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("cmbBox", "screen", -9), 1);
}

// Return twice at the setup window, the second reaching it only after the first has hidden it
// for the game (a key in flight, a repeat): one game starts, not a second inside the first.
TEST_F(Confirmation, ASecondReturnAfterTheGameStartedStartsNothing) {
    rig.WriteSettings("[check]\ncheck1=1\n[cmbBox]\nadapters=1\nrenderer=0\nres=1\nscreen=1\n");
    rig.Load();
    rig.Pump();
    test::InjectKeyDown(*rig.tk, frm, key::Return);
    test::InjectKeyDown(*rig.tk, frm, key::Return);
    rig.Pump(10);
    EXPECT_FALSE(frm.Visible());
    EXPECT_EQ(rig.starts.size(), 1u);
}

TEST_F(Confirmation, CancelSavesNothingAndKeepsTheTick) {
    rig.Load();
    Play(&acc.CancelButton, /*tick=*/true);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(rig.SettingsExist());
    EXPECT_TRUE(rig.starts.empty());
    EXPECT_EQ(acc.Check1.Value(), 1);
    // The next "Play !" of the same run starts at once.
    Play(nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(rig.starts.size(), 1u);
    EXPECT_EQ(rig.settings.Read("kiv").GetInt16("check", "check1", -9), 1);
}

TEST_F(Confirmation, DepthOfAModeWhoseCheckNeverPassedIsZero) {
    rig.script->checkFails = [](uint32_t, int32_t, int32_t) { return true; };
    rig.Load();
    Play(&acc.CancelButton);
    ExpectLabels(Padded("Primary Card"), "Fullscreen", "640", "480", "0");
}

TEST_F(Confirmation, NoModeSelectedTellsThePlayerAndStartsNothing) {
    struct Case {
        const char* what;
        std::vector<ScriptedAdapter> adapters;
        const char* settings;
    } cases[] = {
        {"no modes", {ScriptedAdapter::Named("Empty")}, ""},
        {"no adapter", {}, ""},
        // A saved position where no mode is listed: still nothing selected.
        {"no modes, a saved position", {ScriptedAdapter::Named("Empty")}, "[cmbBox]\nres=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupRig r(c.adapters);
        r.WriteSettings(c.settings);
        r.Load();
        ASSERT_EQ(r.frmEnum->cmbRes.ListIndex(), -1);
        test::ActEachPass player(*r.tk, [&] {
            if (r.frmAccept->Visible()) {
                ADD_FAILURE() << "confirmation shown";
                r.frmAccept->Hide();
            }
        });
        r.frmEnum->Command1.Press();
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_NE(r.messages[0].find("No display mode is available"), std::string::npos) << r.messages[0];
        EXPECT_TRUE(r.starts.empty());
        EXPECT_TRUE(r.frmEnum->Visible());
        EXPECT_EQ(r.SettingsText(), c.settings);
    }
}

// Files this process writes stop at `bytes`: a write past it fails as on a full disk.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(Confirmation, AFailedSaveSaysTheChoiceIsNotRememberedKeepsTheOldFileAndPlays) {
    const std::string old = "[cmbBox]\nres=1\n";
    rig.WriteSettings(old);
    rig.Load();
    {
        FileSizeLimit limit(old.size());
        Play(&acc.OKButton);
    }
    EXPECT_EQ(rig.SettingsText(), old);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_NE(rig.messages[0].find("the choice will not be remembered"), std::string::npos) << rig.messages[0];
    EXPECT_NE(rig.messages[0].find("Error 75"), std::string::npos) << rig.messages[0];
    EXPECT_EQ(rig.starts.size(), 1u) << "the game starts as chosen";
    EXPECT_FALSE(frm.Visible());
    EXPECT_FALSE(acc.Visible());
}

TEST_F(Confirmation, AFileThatHoldsTheChoicesAlreadyIsNotWrittenAndSaysNothing) {
    // What Ok would save, as an earlier Ok saved it, and a disk that takes not one byte more.
    rig.Load();
    Play(&acc.OKButton);
    ASSERT_EQ(rig.starts.size(), 1u);
    const std::string saved = rig.SettingsText();
    rig.messages.clear();
    {
        FileSizeLimit limit(0);
        Play(&acc.OKButton);
    }
    EXPECT_TRUE(rig.messages.empty()) << rig.messages[0];
    EXPECT_EQ(rig.starts.size(), 2u);
    EXPECT_EQ(rig.SettingsText(), saved);
}

}  // namespace
}  // namespace kiv::test
