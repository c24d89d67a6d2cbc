// The program's spine: start-up, the start of a game, the main loop and the end of the run.
#include "app/program.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/convert.h"
#include "core/error.h"
#include "game/game.h"
#include "platform/end_signals.h"
#include "platform/sdl/start_up.h"
#include "render/status_lines.h"

namespace kiv {
namespace {

int32_t ModeIndex(Program& p) {
    const int32_t i = p.frmEnum.cmbRes.ListIndex();
    if (i < 0 || static_cast<size_t>(i) >= p.Modes.ModeWidth.size())
        Raise(err::SubscriptOutOfRange, "Subscript out of range: no display mode is selected");
    return i;
}

}  // namespace

Program::Program(Toolkit& toolkit, ClsKiv::RootFactory createRoot)
    : tk(toolkit),
      Gfx(toolkit, std::move(createRoot), Modes),
      frmMain(toolkit, Game),
      frmEnum(toolkit, Gfx),
      frmAccept(toolkit, Gfx, frmEnum, [this] { StartGame(*this); }) {
    frmEnum.SetAccept(frmAccept);
    Gfx.SetSetupLists({&frmEnum.cmbAdapters, &frmEnum.cmbDevice, &frmEnum.cmbRes});
    // The toolkit runs this before it destroys the window, so the textures, the font and the
    // device go while the window they draw into stands.
    frmMain.UnloadHandler = [this] {
        ReleaseTextures(Textures);
        Gfx.Unload();
        tk.End(0);
    };
}

// However the run ends, the textures, then the font and the device go here, before the windows
// (destroyed after this body) and the toolkit (which outlives the program, RunProgram) do.
Program::~Program() {
    ReleaseTextures(Textures);
    Gfx.Unload();
}

void Main(Program& p) { p.frmEnum.Show(false, nullptr); }

void PrepareGame(Program& p) {
    const int32_t i = ModeIndex(p);
    if (p.frmEnum.CmbFullscreen.ListIndex() == 0) {
        p.frmMain.SetCaption("");
        p.frmMain.SetBorderStyle(BorderStyle::None);
        p.Gfx.Initialize(p.frmMain, -1);
    } else {
        p.Gfx.Initialize(p.frmMain, 0);
        // The client area, not the outer size, takes the mode, so the whole playfield shows 1:1.
        p.frmMain.SetClientSize(p.Modes.ModeWidth[size_t(i)], p.Modes.ModeHeight[size_t(i)]);
    }
    p.Game.ScreenWidth = p.Modes.ModeWidth[size_t(i)];
    p.Game.ScreenHeight = p.Modes.ModeHeight[size_t(i)];
    p.frmMain.Show(false, nullptr);
    p.Game.Running = -1;
    LoadTextures(p.Gfx, p.Textures);
    NewLevel(p.Game, p.tk.Random());
}

void StartGame(Program& p) {
    PrepareGame(p);
    GameLoop(p);
}

void GamePass(Program& p) {
    GameState& g = p.Game;
    UpdateGame(g, p.tk.Random());
    UpdateSprites(g);
    p.Gfx.ClearDevice();
    p.Gfx.Begin3D();
    RenderSprites(p.Gfx, g, p.Textures);
    DrawStatusLines(p.Gfx, g);
    p.Gfx.End3D();
    p.Gfx.FlipPrimary();
    p.tk.DoEvents();
    ShowFpsCaption(p);
}

void GameLoop(Program& p) {
    while (p.Game.Running != 0) GamePass(p);
    p.frmMain.Unload();
    // The unload handler ends the program; reaching this means it did not.
    p.tk.End(0);
}

void ShowFpsCaption(Program& p) {
    // The sample the text line counted: reading it again must not count a second frame.
    if (p.frmEnum.CmbFullscreen.ListIndex() == 1)
        p.frmMain.SetCaption("Frames Per Second: " + ToText(p.Gfx.CurrentFPS()));
}

int RunProgram(Toolkit::Options options, ClsKiv::RootFactory createRoot) {
    // Start-up outlives the toolkit: the error box below still needs the display.
    std::unique_ptr<StartUp> started;
    std::unique_ptr<Toolkit> tk;
    // The box of an error that ended the run: a signal that comes while it is up closes it and
    // ends the program as everywhere else.
    auto report = [&](const std::string& text) {
        if (!tk) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return 1;
        }
        try {
            tk->MsgBox(text);
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        return 1;
    };
    try {
        started = std::make_unique<StartUp>();
        // A player who named such a driver would get a program that runs unseen until killed.
        if (!options.headlessAllowed) started->RequireDisplay();
        tk = std::make_unique<Toolkit>(*started, std::move(options));
        // Inside the try: unwinding destroys the program, which releases the device and so gives
        // the display its desktop mode back, before a handler below shows the error's message.
        Program p(*tk, std::move(createRoot));
        Main(p);
        tk->Run();
    } catch (const ProgramEnded& e) {
        return e.status;
    } catch (const RuntimeError& e) {
        // A file read given up for a caught end signal: the signal ends the program, unreported.
        if (const int signal = CaughtEndSignal()) return StatusOfSignal(signal);
        return report(FormatError(e));
    } catch (const std::exception& e) {
        return report(std::string("Error: ") + e.what());
    }
}

}  // namespace kiv
