// ClsKiv on the scripted library: the device settings for full screen and windowed play, the
// failure path of device creation, the frame calls, the text rectangle, the frame counter and
// the loading of the four textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/error.h"
#include "render/dx.h"
#include "support.h"
#include "tests/support/manual_clock.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_graphics.h"

namespace kiv {
namespace {

using gfx::D3DFMT_R5G6B5;
using gfx::D3DFMT_X8R8G8B8;

// The tests drive ClsKiv against a scripted graphics library that logs the calls made to it and
// can be told to fail them. A test hands ClsKiv the setup lists, calls Initialize or the fixture's
// Start, then compares the script's log, its counts of live objects and the harness's recorded
// messages with what it expects. The script is shared between the fixture and the factory given to
// ClsKiv, so a test can arrange failures beforehand and still inspect the log after everything is
// released. The lists must be set before Initialize, and a device must exist before frame, text or
// texture calls succeed. The frame counter tests need no device, just the harness's manual clock.
class ClsKivTest : public ::testing::Test {
protected:
    // The folder becomes the harness's program folder, from which LoadTextures takes its bitmaps;
    // MissingBitmapTest passes one of its own.
    explicit ClsKivTest(std::string programFolder = KIV_SOURCE_DIR) : harness_(std::move(programFolder)) {
        // Adapter 0 has no hardware device; adapter 1 has one and a 16-bit desktop.
        script_->adapters.push_back(gfx::ScriptedAdapter::Named("Software only", {}, false));
        script_->adapters.push_back(gfx::ScriptedAdapter::Named("Accelerated", {}, true));
        script_->adapters[1].desktop = {1280, 1024, 60, D3DFMT_R5G6B5};
        // Three modes are filled in, at indexes 0 to 2, so a mode choice of 1 means 800x600.
        for (auto [i, w, h] : {std::tuple{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}}) {
            modes_.ModeWidth[i] = int16_t(w);
            modes_.ModeHeight[i] = int16_t(h);
            modes_.ModeBpp[i] = 32;
        }
    }

    // Creates a working device: adapter 1, hardware, 800x600 windowed.
    void Start() {
        // The arguments are the number of adapters and the chosen one, the renderer's item, then
        // the number of modes and the chosen one.
        choices_ = std::make_unique<test::Choices>(2, 1, kHardwareItem, 3, 1);
        gfx_.SetSetupLists(choices_->Lists());
        gfx_.Initialize(form_, 0);
        ASSERT_NE(gfx_.D3DDevice, nullptr);
        // The scene stays open so that tests can draw text straight away. A test that calls
        // Begin3D itself has to end this scene first.
        ASSERT_EQ(gfx_.D3DDevice->BeginScene(), gfx::D3D_OK);
        // Creation calls are dropped from the log, so a test that uses Start sees just what it
        // caused itself.
        script_->ClearLog();
    }

    // Declared first because gfx_ and form_ are built from its toolkit; members are constructed in
    // declaration order.
    test::Harness harness_;
    std::shared_ptr<gfx::Script> script_ = std::make_shared<gfx::Script>();
    // The constructor body fills these tables after gfx_ has been built with them, so the expected
    // sizes depend on ClsKiv reading this object and not an early copy.
    ModeTables modes_;
    ClsKiv gfx_{*harness_.tk, [s = script_] { return gfx::CreateScriptedGraphics(s); }, modes_};
    Window form_{*harness_.tk, test::GameWindowDesign()};
    // Held by the fixture so that the lists given to gfx_ are still there after Start returns.
    std::unique_ptr<test::Choices> choices_;
};

struct SettingsCase {
    const char* name;
    // Zero means windowed; any other value means full screen, which the case with -1 pins down.
    int16_t fullscreen;
    int32_t adapter;
    const char* renderer;
    // Index into the mode tables, where 0 is 640x480 and 2 is 1024x768.
    int32_t mode;
    // Expected.
    int32_t devType;
    uint32_t width, height;
    int32_t format;
    uint32_t count;
    int32_t swap;
    bool deviceWindow;
    int32_t windowed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class InitializeSettings : public ClsKivTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(InitializeSettings, DeviceIsMadeOnTheChosenAdapterRendererAndMode) {
    const SettingsCase& c = GetParam();
    test::Choices choices(2, c.adapter, c.renderer, 3, c.mode);
    gfx_.SetSetupLists(choices.Lists());
    gfx_.Initialize(form_, c.fullscreen);
    ASSERT_NE(gfx_.D3DDevice, nullptr);

    const gfx::ScriptedCall* create = script_->Last("CreateDevice");
    ASSERT_NE(create, nullptr);
    // The adapter and device type follow the choices; the last two arguments are the same for all
    // cases.
    EXPECT_EQ(create->args, (std::vector<int64_t>{c.adapter, c.devType, 0x20, 1}));
    const gfx::PresentParameters& pp = create->present;
    EXPECT_EQ(pp.BackBufferWidth, c.width);
    EXPECT_EQ(pp.BackBufferHeight, c.height);
    EXPECT_EQ(pp.BackBufferFormat, c.format);
    EXPECT_EQ(pp.BackBufferCount, c.count);
    EXPECT_EQ(pp.MultiSampleType, 0);
    EXPECT_EQ(pp.SwapEffect, c.swap);
    // The window is named in the parameters for full screen alone; a windowed device gets null
    // here.
    EXPECT_EQ(pp.hDeviceWindow, c.deviceWindow ? form_.Handle() : nullptr);
    EXPECT_EQ(pp.Windowed, c.windowed);
    EXPECT_EQ(pp.EnableAutoDepthStencil, 0);
    EXPECT_EQ(pp.Flags, 0u);
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(pp.FullScreen_PresentationInterval, 0u);

    // The vertex format and the four render states, in that order, and nothing else.
    std::vector<std::string> after;
    bool seen = false;
    for (const std::string& d : script_->Described("Device")) {
        // Testing the flag before setting it keeps the CreateDevice entry itself out of the list,
        // while a second CreateDevice would land in it and fail the comparison.
        if (seen) after.push_back(d);
        if (d.rfind("CreateDevice", 0) == 0) seen = true;
    }
    EXPECT_EQ(after, (std::vector<std::string>{"SetVertexShader(452)", "SetRenderState(137,0)", "SetRenderState(19,5)",
                                               "SetRenderState(20,6)", "SetRenderState(27,-1)"}));
    EXPECT_NE(gfx_.D3DDevice, nullptr);
    EXPECT_NE(gfx_.D3DX, nullptr);
}

// In WindowedHardware, mode 1 gives 800x600 and adapter 1 gives R5G6B5, the desktop format set in
// the fixture. FullScreenHardware uses the same adapter but still expects X8R8G8B8, which shows
// that the desktop format is ignored there.
INSTANTIATE_TEST_SUITE_P(
    Modes, InitializeSettings,
    ::testing::Values(
        // Full screen: the mode's size, always X8R8G8B8, a flip chain on the window.
        SettingsCase{"FullScreenHardware", 1, 1, kHardwareItem, 2, 1, 1024, 768, D3DFMT_X8R8G8B8, 1, 2, true, 0},
        SettingsCase{"FullScreenAnyNonZero", -1, 0, kReferenceItem, 0, 2, 640, 480, D3DFMT_X8R8G8B8, 1, 2, true, 0},
        // Windowed: the back buffer is the mode itself, in the chosen adapter's desktop format.
        SettingsCase{"WindowedHardware", 0, 1, kHardwareItem, 1, 1, 800, 600, D3DFMT_R5G6B5, 0, 4, false, 1},
        SettingsCase{"WindowedReference", 0, 0, kReferenceItem, 2, 2, 1024, 768, D3DFMT_X8R8G8B8, 0, 4, false, 1}),
    [](const auto& param) { return std::string(param.param.name); });

struct FailureCase {
    const char* name;
    int32_t adapter;
    const char* renderer;
    int32_t mode;
    // Left null where the choices alone are enough to make Initialize fail.
    std::function<void(gfx::Script&)> arrange;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class InitializeFailure : public ClsKivTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure shows its number, unloads and ends the program with a failure status; nothing
// after the failing step runs and control never comes back.
TEST_P(InitializeFailure, ShowsTheNumberUnloadsAndEndsTheProgram) {
    const FailureCase& c = GetParam();
    test::Choices choices(2, c.adapter, c.renderer, 3, c.mode);
    gfx_.SetSetupLists(choices.Lists());
    // Calling an empty std::function would throw std::bad_function_call, so the null cases are
    // skipped.
    if (c.arrange) c.arrange(*script_);
    bool returned = false;
    try {
        gfx_.Initialize(form_, 1);
        // Reached only if Initialize comes back. The end of the program arrives as a ProgramEnded
        // exception, and any other exception escapes and fails the test.
        returned = true;
    } catch (const ProgramEnded& end) {
        EXPECT_NE(end.status, 0);
    }
    EXPECT_FALSE(returned);
    EXPECT_EQ(harness_.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(gfx_.D3DDevice, nullptr);
    EXPECT_EQ(gfx_.D3D, nullptr);
    EXPECT_EQ(gfx_.Dx, nullptr);
    // The null pointers show that ClsKiv let go of its objects; the live counts show that no
    // reference to them is left elsewhere.
    EXPECT_EQ(script_->live.devices, 0);
    EXPECT_EQ(script_->live.d3d, 0);
    EXPECT_EQ(script_->live.dx, 0);
    // This also holds for RenderStateFails, where the device already exists: SetVertexShader comes
    // first and its failure stops the render states that follow.
    EXPECT_EQ(script_->Count("SetRenderState"), 0);
}

// Library failures appear as signed decimals of the HRESULT: D3DERR_INVALIDCALL, 0x8876086C, reads
// -2005530516. A mode index of -1 gives 9 instead, the number for a subscript out of range.
INSTANTIATE_TEST_SUITE_P(
    Failures, InitializeFailure,
    ::testing::Values(
        FailureCase{"HardwareNotAvailable", 0, kHardwareItem, 0, nullptr, "Error Number Returned: -2005530518"},
        FailureCase{"NoModeChosen", 1, kHardwareItem, -1, nullptr, "Error Number Returned: 9"},
        FailureCase{"NoAdapterChosen", -1, kHardwareItem, 0, nullptr, "Error Number Returned: -2005530516"},
        FailureCase{"NoDirect3D", 1, kHardwareItem, 0, [](gfx::Script& s) { s.noDirect3D = true; },
                    "Error Number Returned: -2147467259"},
        FailureCase{"OutOfVideoMemory", 1, kHardwareItem, 0,
                    [](gfx::Script& s) { s.Fail("CreateDevice", gfx::D3DERR_OUTOFVIDEOMEMORY); },
                    "Error Number Returned: -2005532292"},
        FailureCase{"RenderStateFails", 1, kHardwareItem, 0,
                    [](gfx::Script& s) { s.Fail("SetVertexShader", gfx::D3DERR_INVALIDCALL); },
                    "Error Number Returned: -2005530516"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ClsKivTest, ModeBeyondTheTablesIsHandledLikeALibraryFailure) {
    test::Choices choices(2, 1, kHardwareItem, 80, 70);  // the list holds more items than the tables
    gfx_.SetSetupLists(choices.Lists());
    EXPECT_THROW(gfx_.Initialize(form_, 0), ProgramEnded);
    EXPECT_EQ(harness_.messages, (std::vector<std::string>{"Error Number Returned: 9"}));
    // The bad index is caught while the settings are put together, before the library is asked for
    // a device.
    EXPECT_EQ(script_->Count("CreateDevice"), 0);
}

// The font is made on the device and goes before it.
TEST_F(ClsKivTest, UnloadReleasesFontThenDeviceThenDirect3DThenRootAndKeepsTheUtilityObject) {
    gfx_.Unload();  // before any device: no effect
    Start();
    gfx_.SetFont("Verdana", 14);
    script_->ClearLog();
    gfx_.Unload();
    EXPECT_EQ(script_->Names("Lifetime"),
              (std::vector<std::string>{"ReleaseFont", "ReleaseDevice", "ReleaseD3D", "ReleaseDx"}));
    EXPECT_NE(gfx_.D3DX, nullptr);
    EXPECT_EQ(gfx_.TextFont, nullptr);
    gfx_.Unload();
    // The log was not cleared after the first Unload, so a count still at 4 proves that the second
    // one released nothing.
    EXPECT_TRUE(script_->Names("Lifetime").size() == 4);
}

TEST_F(ClsKivTest, FrameCallsAndTheirFailures) {
    EXPECT_THROW(gfx_.ClearDevice(), RuntimeError);  // no device yet
    Start();
    // Closes the scene that Start left open, so that Begin3D below opens its own.
    ASSERT_EQ(gfx_.D3DDevice->EndScene(), gfx::D3D_OK);
    script_->ClearLog();
    gfx_.ClearDevice();
    gfx_.Begin3D();
    gfx_.End3D();
    gfx_.FlipPrimary();
    // The clear colour 13421823 is 0xCCCCFF.
    EXPECT_EQ(script_->Described(),
              (std::vector<std::string>{"Clear(1,13421823,1000,0)", "BeginScene", "EndScene", "Present"}));

    script_->Fail("Present", gfx::D3DERR_DEVICELOST, 1);
    const std::optional<RuntimeError> e = test::Raised([&] { gfx_.FlipPrimary(); });
    ASSERT_TRUE(e) << "no error";
    // A failed frame call raises the library's own number to the caller and shows no message,
    // unlike a failure inside Initialize, which shows one and ends the program.
    EXPECT_EQ(e->Number(), gfx::D3DERR_DEVICELOST);
    EXPECT_TRUE(harness_.messages.empty());
}

struct RectCase {
    double points;
    int16_t x, y;
    const char* text;
    int32_t mode;
    gfx::Rect expected;
};

TEST_F(ClsKivTest, TextRectangleIsTwoSizesHighAndOneSizePerCharacterWide) {
    Start();
    gfx_.SetFont("Verdana", 14);
    const gfx::ScriptedCall* font = script_->Last("CreateFont");
    ASSERT_NE(font, nullptr);
    // The size is logged as an integer with four decimal places, so 14 points reads 140000.
    EXPECT_EQ(font->args, (std::vector<int64_t>{140000}));
    EXPECT_FALSE(font->text.empty());
    EXPECT_EQ(gfx_.FontObj->Name(), "Verdana");

    // "Score 120" has 9 characters, so at size 14 its right edge is 9 * 14 = 126 and its bottom 96
    // + 2 * 14 = 124. The top is added before rounding: at 10.25 with y = 1 the bottom is 1 + 20.5
    // = 21.5, which gives 22, whereas rounding 20.5 first would give 21.
    const RectCase cases[] = {
        {14, 0, 96, "Score 120", 8, {0, 96, 126, 124}},
        {14, 0, 0, "KIV Wallsmash game - Level 1", 0, {0, 0, 392, 28}},
        {14, 0, 64, "", 0, {0, 64, 0, 92}},
        {14, 20, -10, "ab", 5, {20, -10, 28, 18}},           // the right edge counts from the screen's edge
        {14, 0, 0, "\xc3\xa9t\xc3\xa9", 0, {0, 0, 42, 28}},  // characters, not bytes
        // A size the object holds with decimals: halves round to the even neighbour.
        {8.25, 0, 3, "abc", 0, {0, 3, 25, 20}},  // 24.75 -> 25, 19.5 -> 20
        {10.25, 0, 1, "ab", 0, {0, 1, 20, 22}},  // 20.5 -> 20, 21.5 -> 22
    };
    for (const RectCase& c : cases) {
        // The size changes on the font object without another SetFont, so DrawText has to read it
        // afresh on each call.
        gfx_.FontObj->SetSize(c.points);
        script_->ClearLog();
        gfx_.DrawText(c.x, c.y, c.text, c.mode);
        const gfx::ScriptedCall* draw = script_->Last("DrawText");
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->text, c.text);
        // The mode is passed through unchanged and does not alter the rectangle; the colour is the
        // same for all cases.
        EXPECT_EQ(draw->args, (std::vector<int64_t>{c.expected.left, c.expected.top, c.expected.right,
                                                    c.expected.bottom, c.mode, 0xFFCCCCFF}))
            << c.text << " at size " << c.points;
        EXPECT_EQ(gfx_.TextRect.right, c.expected.right);
    }
}

TEST_F(ClsKivTest, TextBeforeItsObjectsExistIsAnError) {
    EXPECT_THROW(gfx_.SetFont("Verdana", 14), RuntimeError);  // no device
    Start();
    const std::optional<RuntimeError> e = test::Raised([&] { gfx_.DrawText(0, 0, "x", 0); });  // no font
    ASSERT_TRUE(e) << "no error";
    // 91 is the runtime's number for using an object that is not set.
    EXPECT_EQ(e->Number(), 91);
    gfx_.SetFont("Verdana", 14);
    script_->Fail("DrawText", gfx::E_FAIL, 1);
    EXPECT_THROW(gfx_.DrawText(0, 0, "x", 0), RuntimeError);
    // A second font replaces the first.
    script_->ClearLog();
    gfx_.SetFont("Verdana", 20);
    // The new font is created before the old one is released.
    EXPECT_EQ(script_->Names("Lifetime"), (std::vector<std::string>{"CreateFont", "ReleaseFont"}));
}

// The frame counter on the toolkit's clock, which starts at 5 s here.
TEST_F(ClsKivTest, FrameCounterClosesASampleAtASecondAndCountsEveryCall) {
    EXPECT_EQ(gfx_.GetFPS(), 0);  // opens the first sample
    EXPECT_EQ(gfx_.FrameCount, 1);
    EXPECT_EQ(gfx_.LastTick, 5000);
    // Nine steps of 111 ms make 999 ms, one short of closing the sample, and bring the count from
    // 1 to 10.
    for (int i = 0; i < 9; ++i) {
        harness_.clock.AdvanceMillis(111);  // up to 999 ms
        EXPECT_EQ(gfx_.GetFPS(), 0);
    }
    EXPECT_EQ(gfx_.CurrentFPS(), 0);
    EXPECT_EQ(gfx_.FrameCount, 10);  // CurrentFPS counts nothing
    harness_.clock.AdvanceMillis(1);
    // The call that closes a sample is not part of it; it becomes frame 1 of the next, hence the
    // count of 1 below.
    EXPECT_EQ(gfx_.GetFPS(), 10);  // the calls from the opening one up to the one before
    EXPECT_EQ(gfx_.FrameCount, 1);
    EXPECT_EQ(gfx_.CurrentFPS(), 10);

    // Two calls per pass count two frames; a long pause counts over the whole span.
    gfx_.GetFPS();
    harness_.clock.AdvanceMillis(3500);
    // The result is the plain number of frames, 2, and is not scaled down to a rate for the 3.5
    // seconds that passed.
    EXPECT_EQ(gfx_.GetFPS(), 2);
    EXPECT_EQ(gfx_.LastTick, 5000 + 1000 + 3500);
}

TEST_F(ClsKivTest, FrameCounterCarriesOnAcrossTheCountersSignChangeAndWrap) {
    // 300 ms before the sign change.
    ManualClock& clock = harness_.clock;
    // Moves the clock to 2^31 - 300 ms, which as a signed 32-bit reading is INT32_MAX - 299.
    clock.AdvanceMicros((uint64_t{1} << 31) * 1000 - clock.NowMicros() - 300'000);
    gfx_.GetFPS();
    ASSERT_EQ(gfx_.LastTick, INT32_MAX - 299);
    // The steps add up to 999 ms and the reading turns negative during the second one. The elapsed
    // time has to come from a difference that wraps; comparing the readings directly would go
    // wrong here.
    for (int ms : {250, 250, 250, 249}) {
        clock.AdvanceMillis(ms);
        EXPECT_EQ(gfx_.GetFPS(), 0);
    }
    clock.AdvanceMillis(1);
    EXPECT_EQ(gfx_.GetFPS(), 5);  // the reading is negative now
    EXPECT_LT(gfx_.LastTick, 0);

    // 300 ms before the wrap to 0.
    clock.AdvanceMicros((uint64_t{1} << 32) * 1000 - clock.NowMicros() - 300'000);
    // One frame, the call that closed the previous sample, was counted before this long jump.
    EXPECT_EQ(gfx_.GetFPS(), 1);
    EXPECT_EQ(gfx_.LastTick, -300);
    clock.AdvanceMillis(999);
    // Still the result of the last closed sample: 999 ms have passed and the reading has gone from
    // -300 through 0 to 699.
    EXPECT_EQ(gfx_.GetFPS(), 1);
    clock.AdvanceMillis(1);
    EXPECT_EQ(gfx_.GetFPS(), 2);
    EXPECT_EQ(gfx_.LastTick, 700);
}

TEST_F(ClsKivTest, LoadTexturesMakesTheFontAndLoadsTheFourBitmaps) {
    Start();
    TextureTable textures;
    LoadTextures(gfx_, textures);
    const std::string dir = std::string(KIV_SOURCE_DIR) + "/Bitmaps/";
    // The order matters to the test for a missing file. Paddle and ball carry a size and the
    // colour key 4278190080, opaque black (0xFF000000); background and brick are loaded by name
    // alone.
    EXPECT_EQ(script_->Described("Device"),
              (std::vector<std::string>{
                  "CreateFont(" + gfx_.FontIface.file + ",140000)",
                  "CreateTextureFromFileEx(" + dir + "Paddle.bmp,64,16,-1,0,0,1,2,2,4278190080)",
                  "CreateTextureFromFile(" + dir + "Background.bmp)",
                  "CreateTextureFromFile(" + dir + "Brick.bmp)",
                  "CreateTextureFromFileEx(" + dir + "Ball.bmp,16,16,-1,0,0,1,2,2,4278190080)",
              }));
    for (int i = 1; i <= 4; ++i) EXPECT_NE(textures(i), nullptr) << i;
    // The kinds start at 1, so entry 0 stays empty.
    EXPECT_EQ(textures(0), nullptr);
    // The background and brick keep the files' own sizes.
    EXPECT_EQ(textures(KIND_BACKGROUND)->Width(), 512u);
    EXPECT_EQ(textures(KIND_BRICK)->Height(), 32u);

    // Loading into a filled entry releases what it held.
    script_->ClearLog();
    // With a colour key of 0 the plain load is used and the 32 x 32 given here does not reach the
    // library. The new texture is made before the old one is released.
    gfx_.GenerateTexture(textures(KIND_BRICK), dir + "Brick.bmp", 32, 32, 0);
    EXPECT_EQ(script_->Names("Lifetime"), (std::vector<std::string>{"CreateTextureFromFile", "ReleaseTexture"}));
}

TEST_F(ClsKivTest, UnreadableBitmapsAreErrorsNamingTheFile) {
    Start();
    TextureTable textures;
    const std::string path = "/nowhere/Bitmaps/Ball.bmp";
    struct Case {
        const char* call;
        gfx::HRESULT hr;
        // Selects the library call: -1 goes through CreateTextureFromFileEx, 0 through
        // CreateTextureFromFile. It has to agree with the call named in the case, or the arranged
        // failure is never met.
        int16_t colorKey;
        int32_t number;
        // Empty where the exact wording is not fixed; the text must then at least contain the
        // path.
        std::string description;
    };
    const Case cases[] = {
        {"CreateTextureFromFileEx", gfx::E_FILENOTFOUND, -1, err::FileNotFound, "File not found: " + path},
        {"CreateTextureFromFile", gfx::E_FILENOTFOUND, 0, err::FileNotFound, "File not found: " + path},
        {"CreateTextureFromFile", gfx::D3DXERR_INVALIDDATA, 0, err::InvalidPicture, "Invalid picture: " + path},
        {"CreateTextureFromFileEx", gfx::E_ACCESSDENIED, -1, err::PermissionDenied, "Permission denied: " + path},
        {"CreateTextureFromFile", gfx::E_ACCESSDENIED, 0, err::PermissionDenied, "Permission denied: " + path},
        {"CreateTextureFromFileEx", gfx::D3DERR_OUTOFVIDEOMEMORY, -1, gfx::D3DERR_OUTOFVIDEOMEMORY, ""},
        {"CreateTextureFromFile", gfx::E_FILETOOLARGE, 0, err::InvalidPicture,
         "Invalid picture: " + path + " has more pixels than 8192 x 8192"},
        {"CreateTextureFromFileEx", gfx::E_OUTOFMEMORY, -1, err::OutOfMemory,
         "Out of memory: not enough memory to load " + path},
        {"CreateTextureFromFileEx", gfx::E_NOTREGULARFILE, -1, err::PathFileAccess,
         "Path/File access error: " + path + " is not a regular file"},
    };
    for (const Case& c : cases) {
        script_->Fail(c.call, c.hr, 1);
        try {
            gfx_.GenerateTexture(textures(KIND_BALL), path, 16, 16, c.colorKey);
            ADD_FAILURE() << "no error for " << c.call;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.number);
            if (!c.description.empty())
                EXPECT_EQ(e.Description(), c.description);
            else
                EXPECT_NE(e.Description().find(path), std::string::npos);
        }
        // A failed load leaves the entry empty, so each case starts from the same state.
        EXPECT_EQ(textures(KIND_BALL), nullptr);
    }
}

// A program folder with the bitmaps but Brick.bmp.
class MissingBitmapTest : public ClsKivTest {
protected:
    // MakeFolder runs before the base class is constructed, which is possible because it is static
    // and touches no member.
    MissingBitmapTest() : ClsKivTest(MakeFolder()) {}
    static std::string MakeFolder() {
        // Static so that the folder outlives this function, which returns just its path. A second
        // test on this fixture would get the same folder, which is why existing directories and
        // files are accepted.
        static test::TempDir dir;
        std::filesystem::create_directories(dir.Path() + "/Bitmaps");
        for (const char* f : {"Paddle.bmp", "Background.bmp", "Ball.bmp"})
            std::filesystem::copy_file(std::string(KIV_SOURCE_DIR) + "/Bitmaps/" + f, dir.Path() + "/Bitmaps/" + f,
                                       std::filesystem::copy_options::overwrite_existing);
        return dir.Path();
    }
};

TEST_F(MissingBitmapTest, LoadTexturesStopsAtTheMissingFile) {
    Start();
    TextureTable textures;
    const std::optional<RuntimeError> e = test::Raised([&] { LoadTextures(gfx_, textures); });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->Number(), err::FileNotFound);
    EXPECT_EQ(e->Description(), "File not found: " + harness_.tk->AppPath() + "/Bitmaps/Brick.bmp");
    // Loading goes paddle, background, brick, ball. What was loaded before the missing brick stays
    // in the table, and the ball is never reached.
    EXPECT_NE(textures(KIND_BACKGROUND), nullptr);
    EXPECT_EQ(textures(KIND_BALL), nullptr);
}

}  // namespace
}  // namespace kiv
