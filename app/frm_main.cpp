// The game window: its timers, and its input handed to the game's rules.
#include "app/frm_main.h"

#include "game/game.h"

namespace kiv {

// The handlers capture this and reach the game through a reference, so the window must stay at one
// address and the GameState must outlive it.
FrmMain::FrmMain(Toolkit& toolkit, GameState& game) : Window(toolkit, FrmMainDesign()), game_(game) {
    TmrBlocks.OnTimer = [this] { TmrBlocks_Timer(game_, GetToolkit().Random(), TmrBlocks); };
    TmrSpeed.OnTimer = [this] { TmrSpeed_Timer(game_); };
    TmrSkrink.OnTimer = [this] { TmrSkrink_Timer(game_); };
    AddTimer(TmrBlocks);
    AddTimer(TmrSpeed);
    AddTimer(TmrSkrink);
}

void FrmMain::OnKeyDown(int16_t keyCode, int16_t shift) { FrmMain_KeyDown(game_, keyCode, shift); }

void FrmMain::OnClick() { FrmMain_Click(game_, GetToolkit().Random()); }

void FrmMain::OnMouseMove(int16_t button, int16_t shift, float x, float y) {
    FrmMain_MouseMove(game_, button, shift, x, y);
}

void FrmMain::OnUnload() {
    // The handler is empty until it is assigned, and calling an empty std::function throws
    // std::bad_function_call.
    if (UnloadHandler) UnloadHandler();
}

}  // namespace kiv
