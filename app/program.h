// The program's spine: start-up, the start of a game, the main loop and its end.
#pragma once

#include <functional>
#include <memory>

#include "app/frm_main.h"
#include "game/state.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "render/dx.h"
#include "setup/frm_accept.h"
#include "setup/frm_enum.h"

namespace kiv {

// Everything that lives for the whole run, in the order it is made.
struct Program {
    Program(Toolkit& toolkit, ClsKiv::RootFactory createRoot);
    ~Program();

    Toolkit& tk;
    ModeTables Modes;
    ClsKiv Gfx;
    GameState Game;
    TextureTable Textures;
    FrmMain frmMain;
    FrmEnum frmEnum;
    FrmAccept frmAccept;
};

// Shows the setup window; the program then lives in the toolkit's handlers.
void Main(Program& p);
// Creates the device at the chosen mode, shows the game window, loads the textures and lays
// out level 1.
void PrepareGame(Program& p);
// PrepareGame, then the main loop. Never returns.
[[noreturn]] void StartGame(Program& p);
[[noreturn]] void GameLoop(Program& p);
// One pass of the main loop (steps 1 to 10).
void GamePass(Program& p);
void ShowFpsCaption(Program& p);

// The whole program: returns the exit status. Errors nothing handled are reported here.
int RunProgram(Toolkit::Options options, ClsKiv::RootFactory createRoot);

}  // namespace kiv
