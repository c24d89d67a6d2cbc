// FrmAccept, the confirmation window: shows the choices a game is about to start with; its Ok
// saves them and starts the game.
#pragma once

#include <functional>

#include "core/controls.h"
#include "platform/toolkit.h"

namespace kiv {

class ClsKiv;
class FrmEnum;

class FrmAccept : public Window {
public:
    // startGame never returns in the program; in tests it may.
    FrmAccept(Toolkit& tk, ClsKiv& Gfx, FrmEnum& frmEnum, std::function<void()> startGame);

    // The confirmation step run by "Play !": fills the labels, then runs the Ok action at once
    // when Check1 is ticked, else shows this window modal, owned by the setup window.
    void Confirm();
    // Saves the five choices, hides both setup windows, releases the graphics objects and starts
    // the game. When the settings cannot be written the player is told, nothing starts, and the
    // setup window takes input again.
    void OkAction();

    Label Label1;
    Label Label5;
    Label LbAdapter;
    Label Label6;
    Label LbFullscreen;
    Label Label2;
    Label LbWidth;
    Label Label3;
    Label LbHeight;
    Label Label4;
    Label LbBPP;
    CheckBox Check1;
    Button CancelButton;
    Button OKButton;

private:
    ClsKiv& Gfx_;
    FrmEnum& frmEnum_;
    std::function<void()> startGame_;
};

}  // namespace kiv
