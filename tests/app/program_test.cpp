// The program's spine on the scripted graphics library: a game start, the steps of a pass in
// order, and the ways a game ends; and the game window closed under a live device of the real one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/clock.h"
#include "core/error.h"
#include "core/random.h"
#include "platform/end_signals.h"
#include "platform/sdl/graphics.h"
#include "platform/settings.h"
#include "tests/support/dummy_driver_toolkit.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_graphics.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_input.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

struct SpineRig : test::DummyDriverToolkit {
    // The source tree's Bitmaps/ folder is the program's.
    // On the scripted library, unless another is given.
    explicit SpineRig(ClsKiv::RootFactory graphics = nullptr)
        : DummyDriverToolkit({.tag = "spine", .startMicros = 5'000'000, .programFolder = KIV_SOURCE_DIR}) {
        script->adapters.push_back(gfx::ScriptedAdapter::Named("Test Adapter", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8},
                                                                                {800, 600, 60, gfx::D3DFMT_X8R8G8B8}}));
        if (!graphics) graphics = [s = script] { return gfx::CreateScriptedGraphics(s); };
        program = std::make_unique<Program>(*tk, std::move(graphics));
    }
    ~SpineRig() {
        program.reset();
        tk.reset();
    }

    // Main, then the player's choices as the setup window would hold them.
    void ChooseMode(int res, int screen) {
        Main(*program);
        program->frmEnum.cmbRes.SetListIndex(res);
        program->frmEnum.CmbFullscreen.SetListIndex(screen);
        script->ClearLog();
    }

    // StartGame never returns: the game ends by ending the program.
    // A game whose first pass meets an Escape already waiting in the event queue.
    int RunOnePassThenEscape() {
        program->frmMain.Touch();
        test::InjectKeyDown(*tk, program->frmMain, key::Escape);
        return RunGame();
    }

    int RunGame() {
        try {
            StartGame(*program);
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        ADD_FAILURE() << "StartGame returned";
        return -1;
    }

    std::shared_ptr<gfx::Script> script = std::make_shared<gfx::Script>();
    std::unique_ptr<Program> program;
};

std::vector<std::string> Only(const std::vector<std::string>& names, std::initializer_list<const char*> keep) {
    std::vector<std::string> out;
    for (const auto& n : names)
        if (std::find(keep.begin(), keep.end(), n) != keep.end()) out.push_back(n);
    return out;
}

size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(Spine, EscapeFinishesThePassThenReleasesTexturesBeforeTheGraphicsObjects) {
    SpineRig rig;
    rig.ChooseMode(1, 1);  // 800x600, windowed

    EXPECT_EQ(rig.RunOnePassThenEscape(), 0);

    const auto names = rig.script->Names();
    // One pass, its steps in order: clear, scene, 113 sprites, four lines, end, present.
    const auto pass = Only(names, {"Clear", "BeginScene", "DrawText", "EndScene", "Present"});
    EXPECT_EQ(pass, (std::vector<std::string>{"Clear", "BeginScene", "DrawText", "DrawText", "DrawText", "DrawText",
                                              "EndScene", "Present"}));
    EXPECT_EQ(rig.script->Count("DrawPrimitiveUP"), 113);
    EXPECT_LT(IndexOf(names, "BeginScene"), IndexOf(names, "DrawPrimitiveUP"));
    // The Escape's pass still ran its last step: the caption shows the frame rate.
    EXPECT_EQ(rig.program->frmMain.Caption(), "Frames Per Second: 0");
    // Textures first, then device, Direct3D object and root object.
    const auto ends =
        Only(rig.script->Names("Lifetime"), {"ReleaseTexture", "ReleaseDevice", "ReleaseD3D", "ReleaseDx"});
    EXPECT_EQ(ends, (std::vector<std::string>{"ReleaseTexture", "ReleaseTexture", "ReleaseTexture", "ReleaseTexture",
                                              "ReleaseDevice", "ReleaseD3D", "ReleaseDx"}));
    EXPECT_EQ(rig.script->live.textures, 0);
    EXPECT_EQ(rig.script->live.devices, 0);
}

TEST(Spine, TextLinesShowLevelFrameRateBricksAndScore) {
    SpineRig rig;
    rig.ChooseMode(0, 1);
    rig.RunOnePassThenEscape();

    std::vector<std::string> lines;
    for (const auto& c : rig.script->log)
        if (c.name == "DrawText") lines.push_back(c.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"KIV Wallsmash game - Level 1", "0 FPS", "Blocks Left: 110", "Score 0"}));
    const auto* score = rig.script->Last("DrawText");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->args.at(4), 8);  // bottom-aligned
}

TEST(Spine, WindowedGameCountsOneFramePerPassAndShowsTheWholeMode) {
    SpineRig rig;
    rig.ChooseMode(1, 1);
    rig.RunOnePassThenEscape();
    // The caption reads the sample the text line counted; it does not count a frame of its own.
    EXPECT_EQ(rig.program->Gfx.FrameCount, 1);
    // The back buffer is the chosen mode, not the window's design size.
    const auto* create = rig.script->Last("CreateDevice");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->present.Windowed, 1);
    EXPECT_EQ(create->present.BackBufferWidth, 800u);
    EXPECT_EQ(create->present.BackBufferHeight, 600u);
    EXPECT_EQ(rig.program->Game.ScreenWidth, 800);
    EXPECT_EQ(rig.program->Game.ScreenHeight, 600);
}

TEST(Spine, FullScreenEmptiesCaptionAndBorderBeforeTheDeviceAndNeverSetsTheCaption) {
    SpineRig rig;
    rig.ChooseMode(0, 0);
    EXPECT_EQ(rig.RunOnePassThenEscape(), 0);
    EXPECT_EQ(rig.program->frmMain.Caption(), "");
    EXPECT_FALSE(test::HasBorder(rig.program->frmMain));
    const auto* create = rig.script->Last("CreateDevice");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->present.Windowed, 0);
    EXPECT_EQ(create->present.BackBufferWidth, 640u);
    EXPECT_EQ(rig.program->Gfx.FrameCount, 1);
}

TEST(Spine, ClosingTheGameWindowEndsAtOnceWithoutFinishingThePass) {
    SpineRig rig;
    rig.ChooseMode(0, 1);
    rig.program->frmMain.Touch();
    test::InjectClose(*rig.tk, rig.program->frmMain);
    EXPECT_EQ(rig.RunGame(), 0);
    // The close arrived in the pump of the first pass: its caption step never ran.
    EXPECT_EQ(rig.program->frmMain.Caption(), "Kiv Sample");
    EXPECT_EQ(rig.script->Count("Present"), 1);
    EXPECT_EQ(rig.script->live.textures, 0);
    EXPECT_EQ(rig.script->live.devices, 0);
}

// On the real library (SDL's dummy driver, the reference renderer), a close that arrives while a
// game runs: the unload handler releases the textures, the font and the device while the game
// window still stands, so nothing outlives what it was made on (the sanitized build checks the
// memory of it, and of the program's end after).
TEST(Spine, ClosingTheGameWindowReleasesTheDeviceWhileTheWindowStands) {
    SpineRig rig([] { return gfx::CreateSdlGraphics(); });
    Main(*rig.program);
    ComboBox& renderers = rig.program->frmEnum.cmbDevice;
    for (int32_t i = 0; i < renderers.ListCount(); ++i)
        if (renderers.List(i) == kReferenceItem) renderers.SetListIndex(i);
    ASSERT_EQ(renderers.Text(), kReferenceItem);
    rig.program->frmEnum.cmbRes.SetListIndex(0);
    rig.program->frmEnum.CmbFullscreen.SetListIndex(1);
    rig.program->frmMain.Touch();
    test::InjectClose(*rig.tk, rig.program->frmMain);
    EXPECT_EQ(rig.RunGame(), 0);
    EXPECT_EQ(rig.program->Gfx.FrameCount, 1);  // one pass drawn, ended in its pump
    EXPECT_EQ(rig.program->Gfx.D3DDevice, nullptr);
    EXPECT_EQ(rig.program->Gfx.TextFont, nullptr);
    for (const auto& t : rig.program->Textures.Entries) EXPECT_EQ(t, nullptr);
    ASSERT_TRUE(rig.program->frmMain.Loaded()) << "the program ended before the window went";
    auto* window = static_cast<SDL_Window*>(rig.program->frmMain.Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr) << "the renderer went before its window";
}

TEST(Spine, AMissingBitmapIsAnErrorNamingTheFile) {
    SpineRig rig;
    rig.ChooseMode(0, 1);
    rig.script->fileExists = [](const std::string& path) { return path.find("Ball.bmp") == std::string::npos; };
    const std::optional<RuntimeError> e = test::Raised([&] { rig.RunGame(); });
    ASSERT_TRUE(e) << "the game started without its ball";
    EXPECT_EQ(e->Number(), err::FileNotFound);
    EXPECT_NE(e->Description().find(std::string(KIV_SOURCE_DIR) + "/Bitmaps/Ball.bmp"), std::string::npos);
}

TEST(Spine, RunProgramReportsAnUnhandledErrorAndExitsNonZero) {
    // No adapter library at all: the setup window's enumeration fails, nothing handles it.
    auto script = std::make_shared<gfx::Script>();
    script->noDirect3D = true;
    test::DummyDriverToolkit parts({.tag = "spine-run", .realClock = true, .start = false});
    const int status = RunProgram(parts.Options(), [script] { return gfx::CreateScriptedGraphics(script); });
    EXPECT_NE(status, 0);
    ASSERT_EQ(parts.messages.size(), 1u);
    EXPECT_EQ(parts.messages[0].rfind("Error ", 0), 0u) << parts.messages[0];
    EXPECT_FALSE(fs::exists(fs::path(parts.dir.Path()) / "kiv" / "settings.ini"));
}

// A caught SIGTERM, SIGINT or SIGHUP ends a game as its window's close box does: inside the event
// pump of the pass it arrived in, the textures released before the device, the settings untouched,
// and the status a shell shows for that signal. In a child process: the caught signal is global.
class SignalEnds : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnds, AGameInThePumpOfThatPass) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            CatchEndSignals();
            SpineRig rig;
            rig.ChooseMode(1, 1);
            // The signal comes as the third pass presents.
            int presents = 0;
            rig.script->onCall = [&](const std::string& name) {
                if (name == "Present" && ++presents == 3) raise(sig);
            };
            std::string faults;
            const int status = rig.RunGame();
            if (status != StatusOfSignal(sig)) faults += "status " + std::to_string(status) + "; ";
            // The third pass presented, then its pump ended the run: its caption step did not run.
            if (rig.script->Count("Present") != 3)
                faults += "passes presented: " + std::to_string(rig.script->Count("Present")) + "; ";
            if (rig.program->Gfx.FrameCount != 3)
                faults += "frames counted: " + std::to_string(rig.program->Gfx.FrameCount) + "; ";
            rig.program.reset();
            const auto ends = Only(rig.script->Names("Lifetime"), {"ReleaseTexture", "ReleaseDevice"});
            if (ends.size() != 5 || ends.back() != "ReleaseDevice") faults += "release order wrong; ";
            if (rig.script->live.textures != 0 || rig.script->live.devices != 0) faults += "something left alive; ";
            // The game was started from the setup lists directly, without Ok: nothing was saved.
            if (fs::exists(fs::path(rig.dir.Path()) / "kiv" / "settings.ini")) faults += "settings written; ";
            std::fprintf(stderr, "%s\n", faults.c_str());
            _exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_P(SignalEnds, TheSetupWindowsWithNothingSaved) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            CatchEndSignals();
            raise(sig);  // arrives while the program starts: the first pump ends it
            auto script = std::make_shared<gfx::Script>();
            script->adapters.push_back(
                gfx::ScriptedAdapter::Named("Test Adapter", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8}}));
            test::TempDir dir("spine-signal");
            SettingsStore store(dir.Path());
            std::vector<std::string> messages;
            Toolkit::Options o;
            o.settings = &store;
            o.showMessageBoxes = false;
            o.headlessAllowed = true;
            o.messageSink = [&](const std::string& m) { messages.push_back(m); };
            const int status = RunProgram(o, [script] { return gfx::CreateScriptedGraphics(script); });
            const bool saved = fs::exists(fs::path(dir.Path()) / "kiv" / "settings.ini");
            std::fprintf(stderr, "status %d, %zu messages, saved %d\n", status, messages.size(), int(saved));
            _exit(status == StatusOfSignal(sig) && messages.empty() && !saved ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, SignalEnds, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
}  // namespace kiv
