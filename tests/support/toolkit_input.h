// Synthetic input for tests and replays, queued as if the player did it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/controls.h"
#include "platform/toolkit.h"

namespace kiv::test {

// A key pressed and released; shift as the KeyDown handlers get it (1 Shift, 2 Ctrl, 4 Alt).
void InjectKeyDown(Toolkit& tk, Window& w, int16_t keyCode, int16_t shift = 0);
void InjectMouseMove(Toolkit& tk, Window& w, int32_t x, int32_t y);
void InjectClick(Toolkit& tk, Window& w, int32_t x, int32_t y);
void InjectClose(Toolkit& tk, Window& w);
// Clicks a control as the player would (a button, a combo item, the check box).
void InjectControlClick(Toolkit& tk, Window& w, const Control& c);
// Picks a combo box item as a click in its open list does.
void InjectComboPick(Toolkit& tk, Window& w, ComboBox& c, int32_t index);

// Runs `act` from inside the toolkit's own loops (Run's and a modal window's), once in each pass
// a millisecond or more after the last, for as long as it lives: the player at a modal window
// that blocks its caller. It is the timer of a hidden window of its own, on the real clock, so
// that it runs even where the toolkit's clock is a manual one that only the test moves.
class ActEachPass {
public:
    ActEachPass(Toolkit& tk, std::function<void()> act);
    ~ActEachPass();
    ActEachPass(const ActEachPass&) = delete;
    ActEachPass& operator=(const ActEachPass&) = delete;

private:
    class Driver;
    std::unique_ptr<Driver> driver_;
};

// Whether the toolkit gives the window a border and a title bar.
bool HasBorder(Window& w);

}  // namespace kiv::test
