// Enumeration of adapters, renderers and display modes on the scripted graphics library.
#include <gtest/gtest.h>

#include <cstring>

#include "core/error.h"
#include "render/enumerate.h"
#include "setup_rig.h"

namespace kiv::test {
namespace {

using gfx::DisplayMode;
using gfx::ScriptedAdapter;

// Drives the three enumeration methods of ClsKiv against a scripted graphics library and compares
// what they leave in the lists, the mode tables and the counts. A test fills script.adapters,
// injects failures where it needs them, calls a method and reads the result back from the combo
// boxes, rig.modes and Gfx. The display mode tests go through ListModes, which first builds the
// adapter and renderer selections that EnumerateDisplayModes takes as input. The rig, and with it
// the mode tables and injected failures, is shared by all steps of one test, so a step that needs
// a fresh state has to reset it.
struct Enumeration : ::testing::Test {
    SetupRig rig{{}, /*withWindows=*/false};
    ClsKiv& Gfx = *rig.Gfx;
    gfx::Script& script = *rig.script;
    ComboBox adapters{"cmbAdapters", {}}, devices{"cmbDevice", {}}, res{"cmbRes", {}};

    // Lists the modes of adapter `a` as checked by the renderer item `renderer`.
    void ListModes(int32_t a, const std::string& renderer = kHardwareItem) {
        adapters.Clear();
        // Adds items until position `a` exists, even when the library has fewer adapters. With two
        // adapters and a = 4 the loop runs for k = 0 to 4 and adds five items, so a number unknown
        // to the library can still be selected.
        for (size_t k = 0; k < script.adapters.size() || int32_t(k) <= a; ++k) adapters.AddItem("adapter");
        adapters.SetListIndex(a);
        devices.Clear();
        // The list holds nothing but this renderer, so it sits at position 0 whichever one it is.
        // A lookup by position instead of by text would take the reference rasterizer for
        // hardware.
        devices.AddItem(renderer);
        devices.SetListIndex(0);
        Gfx.EnumerateDisplayModes(res, adapters, devices);
    }
    // Looks at both sides: the library's count of live objects and the pointers Gfx holds. An
    // object released but still pointed to fails here, as does one dropped from Gfx but kept alive
    // elsewhere.
    void ExpectReleased() {
        EXPECT_EQ(script.live.dx, 0);
        EXPECT_EQ(script.live.d3d, 0);
        EXPECT_FALSE(Gfx.Dx);
        EXPECT_FALSE(Gfx.D3D);
    }
};

TEST_F(Enumeration, DescriptionBecomesAllItsBytesWithZerosAsSpaces) {
    script.adapters = {ScriptedAdapter::Named("Twelve Chars")};
    Gfx.EnumerateAdapters(adapters);
    ASSERT_EQ(adapters.ListCount(), 1);
    // The description field has 512 bytes: 12 of name and 500 zeros, each of which turns into a
    // space.
    EXPECT_EQ(adapters.List(0), "Twelve Chars" + std::string(500, ' '));
    EXPECT_EQ(Gfx.AdapterCount, 1);
}

TEST_F(Enumeration, DescriptionBytesPastTheFirstZeroAndHighBytesAreKept) {
    ScriptedAdapter a;
    std::memset(a.description, 'x', sizeof a.description);
    const unsigned char head[] = {'A', 0, 'B', 0x80, 0xE9, 0x81, 0x9F, 0xFF};
    std::memcpy(a.description, head, sizeof head);
    // The 8 bytes of head overwrite the first x's, and this zero the last one. That leaves 503 x's
    // at positions 8 to 510 and one trailing space.
    a.description[511] = 0;
    script.adapters = {a};
    Gfx.EnumerateAdapters(adapters);
    // Euro sign, e acute, U+0081 (undefined in Windows-1252), Y diaeresis (0x9F), y diaeresis (0xFF).
    const std::string expected = "A B\xE2\x82\xAC\xC3\xA9\xC2\x81\xC5\xB8\xC3\xBF" + std::string(503, 'x') + " ";
    EXPECT_EQ(adapters.List(0), expected);
}

TEST_F(Enumeration, AdaptersInNumberOrderOrNone) {
    script.adapters = {ScriptedAdapter::Named("First"), ScriptedAdapter::Named("Second")};
    // An item from before the call must be gone afterwards, since the method replaces the list and
    // does not append to it.
    adapters.AddItem("stale");
    Gfx.EnumerateAdapters(adapters);
    EXPECT_EQ(Items(adapters),
              (std::vector<std::string>{"First" + std::string(507, ' '), "Second" + std::string(506, ' ')}));
    EXPECT_EQ(Gfx.AdapterCount, 2);
    EXPECT_EQ(adapters.ListIndex(), -1);
    ExpectReleased();

    script.adapters.clear();
    Gfx.EnumerateAdapters(adapters);
    EXPECT_EQ(adapters.ListCount(), 0);
    EXPECT_EQ(Gfx.AdapterCount, 0);
    ExpectReleased();
}

TEST_F(Enumeration, RenderersOfAnAdapter) {
    script.adapters = {ScriptedAdapter::Named("Hal", {}, true), ScriptedAdapter::Named("NoHal", {}, false)};
    const std::vector<std::string> both = {kHardwareItem, kReferenceItem}, refOnly = {kReferenceItem};
    // Only the not-available answer removes the hardware item. Any other failure in these cases,
    // including an adapter number of 7 or -1, leaves both renderers listed.
    struct Case {
        const char* what;
        int32_t adapter;
        gfx::HRESULT capsFailure;  // injected into GetDeviceCaps, 0 for none
        std::vector<std::string> expected;
    } cases[] = {
        {"hardware available", 0, 0, both},          {"no hardware", 1, 0, refOnly},
        {"adapter that does not exist", 7, 0, both}, {"no adapter selected", -1, 0, both},
        {"other failure", 0, gfx::E_FAIL, both},     {"injected not-available", 0, gfx::D3DERR_NOTAVAILABLE, refOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An injected failure would otherwise carry over into the next case.
        script.ClearFailures();
        if (c.capsFailure) script.Fail("GetDeviceCaps", c.capsFailure);
        devices.AddItem("stale");
        Gfx.EnumerateDevices(devices, c.adapter);
        EXPECT_EQ(Items(devices), c.expected);
        EXPECT_EQ(devices.ListIndex(), -1);
        ExpectReleased();
    }
}

TEST_F(Enumeration, RenderersStepOverAMissingLibrary) {
    // Unlike EnumerateAdapters, which raises an error without the library, this method carries on
    // and lists both renderers.
    script.noDirect3D = true;
    Gfx.EnumerateDevices(devices, 0);
    EXPECT_EQ(Items(devices), (std::vector<std::string>{kHardwareItem, kReferenceItem}));
    ExpectReleased();
}

TEST_F(Enumeration, ResolutionSelectionByModeCount) {
    // From seven modes up, the selection is the seventh from the end: 10 modes give 10 - 7 = 3 and
    // 70 give 63. With one to six modes it stays at the first, and an empty list selects nothing,
    // -1.
    struct Case {
        int modes;
        int32_t selected;
    } cases[] = {{10, 3}, {7, 0}, {6, 0}, {1, 0}, {0, -1}, {70, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        script.adapters = {ScriptedAdapter::Named("A", Modes(c.modes))};
        ListModes(0);
        EXPECT_EQ(res.ListCount(), c.modes);
        EXPECT_EQ(Gfx.ModeCount, c.modes);
        EXPECT_EQ(res.ListIndex(), c.selected);
        ExpectReleased();
    }
}

TEST_F(Enumeration, BitsPerPixelByFormat) {
    // The two 16-bit formats give 16 and the others 32, R8G8B8 included, although its pixels take
    // 24 bits. The refresh rate does not appear in the item.
    struct Case {
        int32_t format;
        int bpp;
    } cases[] = {{gfx::D3DFMT_R5G6B5, 16},
                 {gfx::D3DFMT_X1R5G5B5, 16},
                 {gfx::D3DFMT_X8R8G8B8, 32},
                 {gfx::D3DFMT_A8R8G8B8, 32},
                 {gfx::D3DFMT_R8G8B8, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        script.adapters = {ScriptedAdapter::Named("A", {{640, 480, 75, c.format}})};
        ListModes(0);
        EXPECT_EQ(Items(res), std::vector<std::string>{"640x480 " + std::to_string(c.bpp) + " Bit"});
        EXPECT_EQ(rig.modes.ModeWidth[0], 640);
        EXPECT_EQ(rig.modes.ModeHeight[0], 480);
        EXPECT_EQ(rig.modes.ModeBpp[0], c.bpp);
    }
}

TEST_F(Enumeration, AFailedCheckKeepsTheEarlierDepth) {
    script.adapters = {ScriptedAdapter::Named("A", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8}})};
    // A failed check writes no depth, so the item shows what the table already held for that
    // position: 0 in new tables.
    script.Fail("CheckDeviceType", gfx::D3DERR_NOTAVAILABLE);
    ListModes(0);
    EXPECT_EQ(res.List(0), "640x480 0 Bit");
    EXPECT_EQ(rig.modes.ModeBpp[0], 0);

    script.ClearFailures();
    ListModes(0);
    EXPECT_EQ(res.List(0), "640x480 32 Bit");

    script.Fail("CheckDeviceType", gfx::D3DERR_NOTAVAILABLE);
    // The format changes to a 16-bit one so that the outcomes differ: a kept depth shows 32, a
    // newly written one would show 16.
    script.adapters[0].modes[0].Format = gfx::D3DFMT_R5G6B5;
    ListModes(0);
    EXPECT_EQ(res.List(0), "640x480 32 Bit");
    EXPECT_EQ(rig.modes.ModeBpp[0], 32);
}

TEST_F(Enumeration, TheCheckUsesTheRendererTheListShows) {
    // Hardware rejects 16-bit modes, the reference rasterizer takes them.
    script.adapters = {ScriptedAdapter::Named("A", {{800, 600, 60, gfx::D3DFMT_R5G6B5}})};
    script.checkFails = [](uint32_t, int32_t type, int32_t) { return type == gfx::D3DDEVTYPE_HAL; };
    ListModes(0, kReferenceItem);  // the only item, at position 0
    EXPECT_EQ(res.List(0), "800x600 16 Bit");
    ASSERT_TRUE(script.Last("CheckDeviceType"));
    // The arguments are adapter, device type, display format, back buffer format and windowed
    // flag. The mode's own format serves for both formats, and the check is for fullscreen.
    EXPECT_EQ(script.Last("CheckDeviceType")->args,
              (std::vector<int64_t>{0, gfx::D3DDEVTYPE_REF, gfx::D3DFMT_R5G6B5, gfx::D3DFMT_R5G6B5, 0}));

    // Without new tables the 16 from the reference listing would remain in entry 0 and hide that
    // the hardware check failed.
    rig.modes = ModeTables{};
    ListModes(0, kHardwareItem);
    EXPECT_EQ(res.List(0), "800x600 0 Bit");
    EXPECT_EQ(script.Last("CheckDeviceType")->args[1], gfx::D3DDEVTYPE_HAL);
}

TEST_F(Enumeration, AShorterListingLeavesLaterEntriesAlone) {
    std::vector<DisplayMode> longer = Modes(9, gfx::D3DFMT_R5G6B5);
    script.adapters = {ScriptedAdapter::Named("A", longer)};
    ListModes(0);
    script.adapters[0].modes = {{1024, 768, 60, gfx::D3DFMT_X8R8G8B8}, {1280, 1024, 60, gfx::D3DFMT_X8R8G8B8}};
    ListModes(0);
    EXPECT_EQ(Items(res), (std::vector<std::string>{"1024x768 32 Bit", "1280x1024 32 Bit"}));
    EXPECT_EQ(res.ListIndex(), 0);
    // Entries 0 and 1 now belong to the new listing; 2 to 8 still hold the first one, so
    // ModeCount, not the table size, tells how many are current.
    for (size_t i = 2; i < longer.size(); ++i) {
        EXPECT_EQ(rig.modes.ModeWidth[i], int16_t(longer[i].Width));
        EXPECT_EQ(rig.modes.ModeHeight[i], int16_t(longer[i].Height));
        EXPECT_EQ(rig.modes.ModeBpp[i], 16);
    }
}

TEST_F(Enumeration, MoreModesThanTheTablesStartWithGrowThem) {
    const std::vector<DisplayMode> many = Modes(70);
    script.adapters = {ScriptedAdapter::Named("A", many)};
    ListModes(0);
    ASSERT_EQ(res.ListCount(), 70);
    // These stop the test before the loop below could index past the end of a table that did not
    // grow.
    ASSERT_GE(rig.modes.ModeWidth.size(), 70u);
    ASSERT_GE(rig.modes.ModeHeight.size(), 70u);
    ASSERT_GE(rig.modes.ModeBpp.size(), 70u);
    for (size_t i = 0; i < many.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(res.List(int32_t(i)), ModeItem(many[i], 32));
        EXPECT_EQ(rig.modes.ModeWidth[i], int16_t(many[i].Width));
    }
}

TEST_F(Enumeration, ModesOfTheSelectedAdapter) {
    script.adapters = {ScriptedAdapter::Named("A", Modes(2)), ScriptedAdapter::Named("B", {{320, 240, 60, 22}})};
    ListModes(1);
    EXPECT_EQ(Items(res), std::vector<std::string>{"320x240 32 Bit"});
    ListModes(4);  // not an adapter of the library: no modes
    EXPECT_EQ(res.ListCount(), 0);
    EXPECT_EQ(res.ListIndex(), -1);
}

TEST_F(Enumeration, EveryMethodCreatesAndReleasesItsOwnObjects) {
    script.adapters = {ScriptedAdapter::Named("A", Modes(3))};
    Gfx.EnumerateAdapters(adapters);
    adapters.SetListIndex(0);
    Gfx.EnumerateDevices(devices, 0);
    devices.SetListIndex(0);
    Gfx.EnumerateDisplayModes(res, adapters, devices);
    EXPECT_EQ(script.created.dx, 3);
    EXPECT_EQ(script.created.d3d, 3);
    ExpectReleased();
    // Each call finishes its own create and release before the next begins, and the Dx object goes
    // before the D3D one.
    EXPECT_EQ(script.Names("Lifetime"), (std::vector<std::string>{"CreateDx", "CreateD3D", "ReleaseDx", "ReleaseD3D",
                                                                  "CreateDx", "CreateD3D", "ReleaseDx", "ReleaseD3D",
                                                                  "CreateDx", "CreateD3D", "ReleaseDx", "ReleaseD3D"}));
}

TEST_F(Enumeration, LibraryFailuresPassToTheCaller) {
    script.adapters = {ScriptedAdapter::Named("A", Modes(3))};
    script.Fail("GetAdapterIdentifier", gfx::E_FAIL);
    try {
        Gfx.EnumerateAdapters(adapters);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        // The error number is the library's own result code, passed on unchanged.
        EXPECT_EQ(e.Number(), gfx::E_FAIL);
    }
    script.ClearFailures();
    script.Fail("EnumAdapterModes", gfx::D3DERR_INVALIDCALL, 1, 1);
    try {
        ListModes(0);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), gfx::D3DERR_INVALIDCALL);
    }
    script.noDirect3D = true;
    EXPECT_THROW(Gfx.EnumerateAdapters(adapters), RuntimeError);
}

TEST_F(Enumeration, AModeTooWideForSixteenBitsIsAnOverflow) {
    // The tables hold 16-bit signed widths, at most 32767. 40000 must raise an error and not wrap
    // to -25536.
    script.adapters = {ScriptedAdapter::Named("A", {{40000, 480, 60, 22}})};
    try {
        ListModes(0);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::Overflow);
    }
}

}  // namespace
}  // namespace kiv::test
