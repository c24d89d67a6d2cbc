// The setup window: its design, the load with and without saved choices, its lists' handlers,
// "High Score", "Quit" and the close box.
#include <gtest/gtest.h>

#include "core/error.h"
#include "setup_rig.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

using gfx::ScriptedAdapter;

std::vector<std::string> ModeItems(const std::vector<gfx::DisplayMode>& modes, int bpp) {
    std::vector<std::string> out;
    for (const auto& m : modes) out.push_back(ModeItem(m, bpp));
    return out;
}

const std::vector<std::string> kBoth = {kHardwareItem, kReferenceItem};
const std::vector<std::string> kRefOnly = {kReferenceItem};

struct SetupWindow : ::testing::Test {
    SetupRig rig{TwoAdapters()};
    FrmEnum& frm = *rig.frmEnum;
    struct Choice {
        int32_t adapter, renderer, res, screen;
        int16_t check;
    };
    Choice Now() const {
        return {frm.cmbAdapters.ListIndex(), frm.cmbDevice.ListIndex(), frm.cmbRes.ListIndex(),
                frm.CmbFullscreen.ListIndex(), rig.frmAccept->Check1.Value()};
    }
    void ExpectChoice(Choice c) const {
        const Choice n = Now();
        EXPECT_EQ(n.adapter, c.adapter);
        EXPECT_EQ(n.renderer, c.renderer);
        EXPECT_EQ(n.res, c.res);
        EXPECT_EQ(n.screen, c.screen);
        EXPECT_EQ(n.check, c.check);
    }
};

TEST_F(SetupWindow, DesignAndControls) {
    const WindowDesign& d = frm.Design();
    EXPECT_EQ(d.caption, "Enumeration");
    EXPECT_EQ(d.clientWidthTwips, 5715);
    EXPECT_EQ(d.clientHeightTwips, 5310);
    EXPECT_EQ(d.border, BorderStyle::Sizable);
    EXPECT_TRUE(d.controlBox);
    EXPECT_FALSE(d.minButton);
    EXPECT_FALSE(d.maxButton);
    EXPECT_EQ(d.fontName, "Verdana");
    EXPECT_DOUBLE_EQ(d.fontPoints, 8.25);
    struct Expect {
        const Control* c;
        TwipsRect r;
    } expected[] = {{&frm.Picture1, {1050, 240, 3615, 1095}},   {&frm.lblmisc[0], {360, 1680, 1365, 195}},
                    {&frm.cmbAdapters, {360, 1920, 4455, 315}}, {&frm.lblmisc[1], {360, 2400, 795, 195}},
                    {&frm.cmbDevice, {360, 2640, 4455, 315}},   {&frm.lblmisc[2], {360, 3120, 885, 195}},
                    {&frm.cmbRes, {360, 3360, 4455, 315}},      {&frm.Label1, {360, 3840, 1935, 255}},
                    {&frm.CmbFullscreen, {360, 4200, 2895, 315}}, {&frm.Command2, {1680, 4800, 1215, 375}},
                    {&frm.Command3, {3000, 4800, 1215, 375}},   {&frm.Command1, {4320, 4800, 1215, 375}}};
    ASSERT_EQ(frm.Controls().size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(expected[k].c->Name());
        EXPECT_EQ(frm.Controls()[k], expected[k].c);
        const TwipsRect& r = expected[k].c->Rect();
        EXPECT_EQ(r.left, expected[k].r.left);
        EXPECT_EQ(r.top, expected[k].r.top);
        EXPECT_EQ(r.width, expected[k].r.width);
        EXPECT_EQ(r.height, expected[k].r.height);
    }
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
    EXPECT_EQ(frm.CmbFullscreen.ListIndex(), -1);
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
    EXPECT_FALSE(rig.SettingsExist());
    EXPECT_EQ(rig.script->live.dx + rig.script->live.d3d, 0);
}

TEST_F(SetupWindow, FirstRunOnAnAdapterWithoutHardware) {
    rig.script->adapters = {TwoAdapters()[1]};
    rig.Load();
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    // Checked as the reference rasterizer the list shows: the modes have their depth.
    EXPECT_EQ(frm.cmbRes.List(0), "800x600 32 Bit");
    ExpectChoice({0, 0, 0, 0, 0});
}

TEST_F(SetupWindow, SavedChoicesAreRestoredWithTheListsOfTheSavedAdapter) {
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
    rig.script->checkFails = [](uint32_t, int32_t type, int32_t) { return type == gfx::D3DDEVTYPE_HAL; };
    rig.WriteSettings("[cmbBox]\nadapters=0\nrenderer=1\nres=8\nscreen=0\n");
    rig.Load();
    EXPECT_EQ(Items(frm.cmbDevice), kBoth);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 16));
    ExpectChoice({0, 1, 8, 0, 0});
}

TEST_F(SetupWindow, SavedValuesThatDoNotFitAreLeftOut) {
    // What the load selects before restoring: the last adapter, its last renderer, the
    // seventh mode from the end; then the restored values, each only where it fits.
    struct Case {
        const char* what;
        const char* file;
        Choice expected;
    } cases[] = {
        {"resolution past the list", "[cmbBox]\nres=9\n", {0, 0, 2, 0, 0}},
        {"adapter past the list", "[cmbBox]\nadapters=2\nres=1\n", {1, 0, 1, 0, 0}},
        {"negative renderer", "[cmbBox]\nrenderer=-2\n", {0, 1, 0, 0, 0}},
        {"screen past the list", "[cmbBox]\nscreen=2\n", {0, 0, 0, 0, 0}},
        {"nothing selected is a fit", "[cmbBox]\nscreen=-1\nres=-1\n", {0, 0, -1, -1, 0}},
        {"check box other than 0 or 1", "[check]\ncheck1=-1\n", {0, 0, 0, 0, 0}},
        {"check box 2", "[check]\ncheck1=2\n[cmbBox]\nscreen=1\n", {0, 0, 0, 1, 0}},
        {"not a number reads as 0", "[check]\ncheck1=yes\n[cmbBox]\nadapters=one\nres=1.5\nscreen=1x\n",
         {0, 0, 0, 0, 0}},
        {"beyond 16 bits reads as 0", "[cmbBox]\nadapters=65537\nres=40000\n", {0, 0, 0, 0, 0}},
        {"a file that cannot be read", "[cmbBox\n\x01\xff=\n", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupRig r(TwoAdapters());
        r.WriteSettings(c.file);
        const std::string before = r.SettingsText();
        ASSERT_NO_THROW(r.Load());
        EXPECT_EQ(r.frmEnum->cmbAdapters.ListIndex(), c.expected.adapter);
        EXPECT_EQ(r.frmEnum->cmbDevice.ListIndex(), c.expected.renderer);
        EXPECT_EQ(r.frmEnum->cmbRes.ListIndex(), c.expected.res);
        EXPECT_EQ(r.frmEnum->CmbFullscreen.ListIndex(), c.expected.screen);
        EXPECT_EQ(r.frmAccept->Check1.Value(), c.expected.check);
        EXPECT_EQ(r.SettingsText(), before);
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST_F(SetupWindow, PickingAnAdapterRelistsItsRenderersAndModes) {
    rig.Load();
    frm.cmbAdapters.SetListIndex(1);
    EXPECT_EQ(Items(frm.cmbDevice), kRefOnly);
    EXPECT_EQ(frm.cmbDevice.ListIndex(), 0);
    EXPECT_EQ(frm.cmbRes.ListCount(), 3);
    EXPECT_EQ(frm.cmbRes.ListIndex(), 0);

    // Back to the first adapter: its last renderer, and the seventh mode from the end.
    frm.cmbAdapters.SetListIndex(0);
    EXPECT_EQ(Items(frm.cmbDevice), kBoth);
    EXPECT_EQ(frm.cmbDevice.ListIndex(), 1);
    EXPECT_EQ(Items(frm.cmbRes), ModeItems(Modes(9), 32));
    EXPECT_EQ(frm.cmbRes.ListIndex(), 2);
    EXPECT_EQ(rig.script->Last("CheckDeviceType")->args[1], gfx::D3DDEVTYPE_REF);
}

TEST_F(SetupWindow, PickingARendererRelistsTheModes) {
    rig.script->checkFails = [](uint32_t, int32_t type, int32_t) { return type == gfx::D3DDEVTYPE_REF; };
    rig.Load();
    EXPECT_EQ(frm.cmbRes.List(0), ModeItem(Modes(1)[0], 32));
    frm.cmbRes.SetListIndex(5);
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
    frm.cmbRes.SetListIndex(3);
    test::InjectControlClick(*rig.tk, frm, frm.Command2);
    bool ended = false;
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
    EXPECT_EQ(rig.SettingsText(), "[cmbBox]\nres=1\n");
    EXPECT_TRUE(rig.starts.empty());
}

}  // namespace
}  // namespace kiv::test
