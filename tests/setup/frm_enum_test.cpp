// The setup window: its design, the load with and without saved choices, its lists' handlers,
// "High Score", "Quit" and the close box.
#include <gtest/gtest.h>

#include <filesystem>
#include "core/error.h"

#include "setup_rig.h"
#include "tests/support/file_watch.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

using gfx::ScriptedAdapter;

// Drives the setup window headless against scripted adapters, then compares what its lists,
// selections and settings file hold. The fixture builds a fresh rig for each test. Where a test
// needs other adapters or saved choices it sets them before Load, because the load reads both;
// picks and injected input come after it. A pick through SetListIndex has run its handler by the
// time the call returns, while injected input waits for Pump to hand it over.
std::vector<std::string> ModeItems(const std::vector<gfx::DisplayMode>& modes, int bpp) {
    std::vector<std::string> out;
    for (const auto& m : modes) out.push_back(ModeItem(m, bpp));
    return out;
}

// The order matters as well as the content: hardware is index 0 and the reference rasterizer index
// 1, which is what the renderer values in the settings texts refer to.
const std::vector<std::string> kBoth = {kHardwareItem, kReferenceItem};
const std::vector<std::string> kRefOnly = {kReferenceItem};

struct SetupWindow : ::testing::Test {
    SetupRig rig{TwoAdapters()};
    // Initialized from rig, so it has to stay declared after it; members are built in declaration
    // order.
    FrmEnum& frm = *rig.frmEnum;
    // The four list indexes and the check box, in the order the braced expectations give them. An
    // index of -1 means nothing is selected, so {0, 0, -1, 0, 0} describes an adapter without
    // modes.
    struct Choice {
        int32_t adapter, renderer, res, screen;
        int16_t check;
    };
    Choice Now() const {
        return {frm.cmbAdapters.ListIndex(), frm.cmbDevice.ListIndex(), frm.cmbRes.ListIndex(),
                frm.CmbFullscreen.ListIndex(), rig.frmAccept->Check1.Value()};
    }
    // Uses EXPECT rather than ASSERT, so one wrong load reports all the fields that differ instead
    // of stopping at the first.
    void ExpectChoice(Choice c) const {
        const Choice n = Now();
        EXPECT_EQ(n.adapter, c.adapter);
        EXPECT_EQ(n.renderer, c.renderer);
        EXPECT_EQ(n.res, c.res);
        EXPECT_EQ(n.screen, c.screen);
        EXPECT_EQ(n.check, c.check);
    }
};

// What the player reads and can press before anything is loaded; where the controls sit is
// measured on screen by the end-to-end tests.
TEST_F(SetupWindow, CaptionsAndChoicesBeforeLoading) {
    EXPECT_EQ(frm.Design().caption, "Enumeration");
    EXPECT_EQ(frm.lblmisc[0].Caption(), "Display Adapter");
    EXPECT_EQ(frm.lblmisc[1].Caption(), "Renderer");
    EXPECT_EQ(frm.lblmisc[2].Caption(), "Resolution");
    EXPECT_EQ(frm.Label1.Caption(), "Enable Fullscreen");
    EXPECT_EQ(frm.Command2.Caption(), "Quit");
    EXPECT_EQ(frm.Command3.Caption(), "High Score");
    EXPECT_EQ(frm.Command1.Caption(), "Play !");
    EXPECT_TRUE(frm.Command1.IsDefault());
    EXPECT_FALSE(frm.Command2.IsDefault() || frm.Command3.IsDefault());
    EXPECT_EQ(Items(frm.CmbFullscreen), (std::vector<std::string>{"Fullscreen", "Windowed"}));
    // The screen list has its two items from the design, but nothing is selected until the load
    // restores or defaults a choice.
    EXPECT_EQ(frm.CmbFullscreen.ListIndex(), -1);
    // Counts are not negative, so a sum of 0 means that each of the three lists is empty.
    EXPECT_EQ(frm.cmbAdapters.ListCount() + frm.cmbDevice.ListCount() + frm.cmbRes.ListCount(), 0);
    EXPECT_EQ(frm.Picture1.PictureWidth(), 245);
    EXPECT_EQ(frm.Picture1.PictureHeight(), 154);
    EXPECT_FALSE(frm.Loaded());
}

TEST_F(SetupWindow, FirstRunShowsTheFirstOfEverything) {
    rig.Load();
    EXPECT_TRUE(frm.Loaded());
    EXPECT_TRUE(frm.Visible());
    EXPECT_TRUE(rig.frmAccept->Loaded());
    EXPECT_FALSE(rig.frmAccept->Visible());
    EXPECT_EQ(Items(frm.cmbAdapters), (std::vector<std::string>{Padded("Primary Card"), Padded("Second Card")}));
    EXPECT_EQ(Items(frm.cmbDevice), kBoth);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 32));
    ExpectChoice({0, 0, 0, 0, 0});
    EXPECT_EQ(frm.cmbDevice.Text(), kHardwareItem);
    // Loading without a settings file must not create one.
    EXPECT_FALSE(rig.SettingsExist());
    // The load creates graphics objects to enumerate the adapters; none may still be alive once
    // the window is shown.
    EXPECT_EQ(rig.script->live.dx + rig.script->live.d3d, 0);
}

TEST_F(SetupWindow, FirstRunOnAnAdapterWithoutHardware) {
    // The second card becomes the only adapter and so moves to index 0. Its renderer list has just
    // the reference item, which puts that renderer at index 0 too.
    rig.script->adapters = {TwoAdapters()[1]};
    rig.Load();
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    // Checked as the reference rasterizer the list shows: the modes have their depth.
    EXPECT_EQ(frm.cmbRes.List(0), "800x600 32 Bit");
    ExpectChoice({0, 0, 0, 0, 0});
}

TEST_F(SetupWindow, SavedChoicesAreRestoredWithTheListsOfTheSavedAdapter) {
    // The index res=2 is the last of the second adapter's three modes, and renderer=0 names its
    // only renderer. Both have to be judged against adapter 1's lists, not those of adapter 0.
    rig.WriteSettings("[check]\ncheck1=1\n[cmbBox]\nadapters=1\nrenderer=0\nres=2\nscreen=1\n");
    rig.Load();
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    EXPECT_EQ(Items(frm.cmbRes), (std::vector<std::string>{"800x600 32 Bit", "1024x768 32 Bit", "1280x1024 32 Bit"}));
    ExpectChoice({1, 0, 2, 1, 1});
    EXPECT_EQ(frm.cmbRes.Text(), "1280x1024 32 Bit");
    EXPECT_EQ(frm.CmbFullscreen.Text(), "Windowed");
}

TEST_F(SetupWindow, SavedRendererOfTheFirstAdapter) {
    // The hardware type rejects 16-bit modes; the reference rasterizer takes them.
    rig.script->adapters[0].modes = Modes(9, gfx::D3DFMT_R5G6B5);
    // Makes the depth in the item text show which type was checked: a mode whose check fails is
    // listed with 0 Bit, so "16 Bit" appears only if the saved renderer 1 was used for the check.
    rig.script->checkFails = [](uint32_t, int32_t type, int32_t) { return type == gfx::D3DDEVTYPE_HAL; };
    rig.WriteSettings("[cmbBox]\nadapters=0\nrenderer=1\nres=8\nscreen=0\n");
    rig.Load();
    EXPECT_EQ(Items(frm.cmbDevice), kBoth);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 16));
    ExpectChoice({0, 1, 8, 0, 0});
}

TEST_F(SetupWindow, SavedValuesOutsideTheirListsReadAsMissingKeys) {
    // A missing key reads as 0, the first item; so does any value that names no item of its list
    // as the list stands when the value is restored, and the check box takes only 0 or 1. Adapter
    // 0 of TwoAdapters has both renderers and 9 modes, adapter 1 the reference one and 3 modes.
    const auto eight = std::vector<ScriptedAdapter>{ScriptedAdapter::Named("Eight", Modes(8))};
    const auto noModes = std::vector<ScriptedAdapter>{ScriptedAdapter::Named("No Modes")};
    // Each value is judged on its own, so a bad one does not discard its neighbours: adapters=2
    // falls back to 0 while res=1 is kept, since adapter 0 has 9 modes. With adapters=1,
    // renderer=1 falls back to 0 because that list holds one item. The value 65537 would be 1 if
    // cut to 16 bits; expecting adapter 0 shows that it is not wrapped.
    struct Case {
        const char* what;
        std::vector<ScriptedAdapter> adapters;
        const char* file;
        Choice expected;
        int32_t modesListed;
    } cases[] = {
        {"values that fit are kept",
         TwoAdapters(),
         "[check]\ncheck1=1\n[cmbBox]\nadapters=1\nrenderer=0\nres=2\nscreen=1\n",
         {1, 0, 2, 1, 1},
         3},
        {"the last item of each list fits",
         TwoAdapters(),
         "[cmbBox]\nadapters=0\nrenderer=1\nres=8\nscreen=1\n",
         {0, 1, 8, 1, 0},
         9},
        {"renderer past the list", TwoAdapters(), "[cmbBox]\nrenderer=9\n", {0, 0, 0, 0, 0}, 9},
        {"renderer past the second adapter's one",
         TwoAdapters(),
         "[cmbBox]\nadapters=1\nrenderer=1\nres=1\n",
         {1, 0, 1, 0, 0},
         3},
        {"res=99 with 8 modes", eight, "[cmbBox]\nres=99\n", {0, 0, 0, 0, 0}, 8},
        {"res one past the list", TwoAdapters(), "[cmbBox]\nres=9\n", {0, 0, 0, 0, 0}, 9},
        {"res past the second adapter's modes", TwoAdapters(), "[cmbBox]\nadapters=1\nres=3\n", {1, 0, 0, 0, 0}, 3},
        {"adapter past the list", TwoAdapters(), "[cmbBox]\nadapters=2\nres=1\n", {0, 0, 1, 0, 0}, 9},
        {"adapter far past the list", TwoAdapters(), "[cmbBox]\nadapters=32767\nrenderer=1\n", {0, 1, 0, 0, 0}, 9},
        {"screen past its two items", TwoAdapters(), "[cmbBox]\nscreen=2\n", {0, 0, 0, 0, 0}, 9},
        {"nothing selected (-1) is no item",
         TwoAdapters(),
         "[cmbBox]\nadapters=-1\nrenderer=-1\nres=-1\nscreen=-1\n",
         {0, 0, 0, 0, 0},
         9},
        {"other negative values",
         TwoAdapters(),
         "[check]\ncheck1=-1\n[cmbBox]\nadapters=-2\nrenderer=-32768\nres=-7\nscreen=-2\n",
         {0, 0, 0, 0, 0},
         9},
        {"check box 2", TwoAdapters(), "[check]\ncheck1=2\n[cmbBox]\nscreen=1\n", {0, 0, 0, 1, 0}, 9},
        {"check box far out", TwoAdapters(), "[check]\ncheck1=32767\n", {0, 0, 0, 0, 0}, 9},
        {"an empty list: nothing selected", noModes, "[cmbBox]\nres=4\n", {0, 0, -1, 0, 0}, 0},
        {"an empty list and no value", noModes, "", {0, 0, -1, 0, 0}, 0},
        {"not a number reads as 0",
         TwoAdapters(),
         "[check]\ncheck1=yes\n[cmbBox]\nadapters=one\nres=1.5\nscreen=1x\n",
         {0, 0, 0, 0, 0},
         9},
        {"beyond 16 bits reads as 0", TwoAdapters(), "[cmbBox]\nadapters=65537\nres=40000\n", {0, 0, 0, 0, 0}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A rig per case gives each its own settings folder and a window that has not loaded yet;
        // the fixture's own rig is not used here.
        SetupRig r(c.adapters);
        r.WriteSettings(c.file);
        // Taken before the load, so the comparison below shows that a value read as 0 is not
        // written back to the file.
        const std::string before = r.SettingsText();
        // A throw here leaves the whole test, later cases included, since the selections of a
        // half-finished load would mean nothing.
        ASSERT_NO_THROW(r.Load());
        EXPECT_EQ(r.frmEnum->cmbAdapters.ListIndex(), c.expected.adapter);
        EXPECT_EQ(r.frmEnum->cmbDevice.ListIndex(), c.expected.renderer);
        EXPECT_EQ(r.frmEnum->cmbRes.ListIndex(), c.expected.res);
        EXPECT_EQ(r.frmEnum->CmbFullscreen.ListIndex(), c.expected.screen);
        EXPECT_EQ(r.frmAccept->Check1.Value(), c.expected.check);
        EXPECT_EQ(r.frmEnum->cmbRes.ListCount(), c.modesListed) << "the modes of the adapter and renderer shown";
        EXPECT_EQ(r.SettingsText(), before);
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST_F(SetupWindow, OneDamagedLineKeepsTheOthers) {
    // Good lines around lines that do not parse: without '=', a broken header, one longer than
    // inih's 200-byte line buffer whose tail past the buffer reads "res=0", a NUL byte.
    rig.WriteSettings(
        "[check]\ncheck1=1\nthis line is no setting\n[cmbBox]\nadapters=1\n[cmbBox\nrenderer=0\nres=2\n; " +
        std::string(197, 'x') + "res=0\n" + std::string("scr\0een=0\n", 10) + "screen=1\n");
    rig.Load();
    // The "; " and 197 x make 199 characters, the 200-byte buffer less its terminator, so "res=0"
    // starts the next piece read. If that piece counted as a line, res would be 0 instead of 2.
    // The broken header leaves [cmbBox] in force, which is why the renderer, res and screen lines
    // after it still apply.
    ExpectChoice({1, 0, 2, 1, 1});
}

TEST_F(SetupWindow, TheLoadReadsTheFileOnce) {
    rig.WriteSettings("[check]\ncheck1=0\n[cmbBox]\nadapters=0\nrenderer=1\nres=4\nscreen=1\n");
    // The watch starts after WriteSettings, so the opening done by that write is not counted.
    FolderWatch folder(std::filesystem::path(rig.settings.FilePath("kiv")).parent_path());
    rig.Load();
    EXPECT_EQ(folder.Opens("settings.ini"), 1);
    ExpectChoice({0, 1, 4, 1, 0});
}

TEST_F(SetupWindow, PickingAnAdapterRelistsItsRenderersAndModes) {
    rig.Load();
    frm.cmbAdapters.SetListIndex(1);
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    // The handler selects the last renderer, which is index 0 in a list of one. Three modes have
    // no seventh from the end, so the first is selected below.
    EXPECT_EQ(frm.cmbDevice.ListIndex(), 0);
    EXPECT_EQ(frm.cmbRes.ListCount(), 3);
    EXPECT_EQ(frm.cmbRes.ListIndex(), 0);

    // Back to the first adapter: its last renderer, and the seventh mode from the end.
    frm.cmbAdapters.SetListIndex(0);
    EXPECT_EQ(Items(frm.cmbDevice), kBoth);
    EXPECT_EQ(frm.cmbDevice.ListIndex(), 1);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 32));
    // Nine modes give 9 - 7 = 2.
    EXPECT_EQ(frm.cmbRes.ListIndex(), 2);
    // Argument 1 is the device type. The modes were checked for the renderer the handler had just
    // selected, not for the hardware type used at the load.
    EXPECT_EQ(rig.script->Last("CheckDeviceType")->args[1], gfx::D3DDEVTYPE_REF);
}

TEST_F(SetupWindow, PickingARendererRelistsTheModes) {
    rig.script->checkFails = [](uint32_t, int32_t type, int32_t) { return type == gfx::D3DDEVTYPE_REF; };
    rig.Load();
    EXPECT_EQ(frm.cmbRes.List(0), ModeItem(Modes(1)[0], 32));
    // Moves the selection away from 2, so that finding 2 after the renderer pick shows that the
    // handler set it.
    frm.cmbRes.SetListIndex(5);
    // Blanks the depths found by the load. The reference type fails its checks here, so the
    // relisted items read 0 Bit; a leftover 32 would hide that.
    rig.modes = ModeTables{};
    frm.cmbDevice.SetListIndex(1);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 0));
    EXPECT_EQ(frm.cmbRes.ListIndex(), 2);
    // A resolution or screen choice runs nothing.
    rig.script->ClearLog();
    frm.cmbRes.SetListIndex(4);
    frm.CmbFullscreen.SetListIndex(1);
    EXPECT_TRUE(rig.script->log.empty());
    EXPECT_EQ(frm.cmbRes.ListIndex(), 4);
}

TEST_F(SetupWindow, ThePlayerPicksThroughTheToolkit) {
    rig.Load();
    test::InjectComboPick(*rig.tk, frm, frm.cmbAdapters, 1);
    // The pick reaches the list and its handler only while the toolkit processes events, and it
    // needs several frames.
    rig.Pump();
    EXPECT_EQ(frm.cmbAdapters.ListIndex(), 1);
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    EXPECT_EQ(frm.cmbRes.ListCount(), 3);
}

TEST_F(SetupWindow, HighScoreDoesNothing) {
    rig.Load();
    const Choice before = Now();
    rig.script->ClearLog();
    test::InjectControlClick(*rig.tk, frm, frm.Command3);
    rig.Pump();
    // Presses the button directly as well, so the result does not rest on the injected click
    // having landed.
    frm.Command3.Press();
    ExpectChoice(before);
    EXPECT_TRUE(frm.Visible());
    EXPECT_FALSE(rig.frmAccept->Visible());
    EXPECT_TRUE(rig.script->log.empty());
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(rig.starts.empty());
    EXPECT_FALSE(rig.SettingsExist());
}

TEST_F(SetupWindow, QuitEndsTheProgramWithoutSaving) {
    rig.Load();
    // Leaves a choice that differs from the loaded one, so there is something unsaved when the
    // program ends.
    frm.cmbRes.SetListIndex(3);
    test::InjectControlClick(*rig.tk, frm, frm.Command2);
    bool ended = false;
    // The end of the program arrives as an exception thrown out of Pump. It is caught by hand so
    // that its status can be read; the flag makes the test fail if nothing is thrown.
    try {
        rig.Pump();
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(rig.SettingsExist());
    EXPECT_TRUE(rig.starts.empty());
    EXPECT_EQ(rig.script->live.dx + rig.script->live.d3d + rig.script->live.devices, 0);
}

TEST_F(SetupWindow, TheCloseBoxEndsTheProgramWithoutSaving) {
    rig.WriteSettings("[cmbBox]\nres=1\n");
    rig.Load();
    test::InjectClose(*rig.tk, frm);
    EXPECT_THROW(rig.Pump(), ProgramEnded);
    // The text still has its single key: closing neither saves the current choices nor fills in
    // the missing ones.
    EXPECT_EQ(rig.SettingsText(), "[cmbBox]\nres=1\n");
    EXPECT_TRUE(rig.starts.empty());
}

}  // namespace
}  // namespace kiv::test
