// The game window: input and timer events handed to the game's rules.
#pragma once

#include <functional>

#include "platform/toolkit.h"

namespace kiv {

struct GameState;

class FrmMain : public Window {
public:
    FrmMain(Toolkit& toolkit, GameState& game);

    Timer TmrBlocks{"TmrBlocks", 60000};
    Timer TmrSpeed{"TmrSpeed", 20000};
    Timer TmrSkrink{"TmrSkrink", 9000};

    // Runs when the window unloads (the program flow releases the graphics and ends there).
    std::function<void()> UnloadHandler;

protected:
    void OnKeyDown(int16_t keyCode, int16_t shift) override;
    void OnClick() override;
    void OnMouseMove(int16_t button, int16_t shift, float x, float y) override;
    void OnUnload() override;

private:
    GameState& game_;
};

// The game window as designed; the render tests and benchmarks open the same one.
inline WindowDesign FrmMainDesign() {
    WindowDesign d;
    d.caption = "Kiv Sample";
    d.clientWidthTwips = 6945;
    d.clientHeightTwips = 4500;
    d.border = BorderStyle::Sizable;
    d.backColor = 0x000000;
    d.crosshairCursor = true;
    d.drawsControls = false;
    return d;
}

}  // namespace kiv
