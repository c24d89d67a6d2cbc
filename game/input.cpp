// The game window's handlers: Escape, the launch click, the paddle following the mouse, and
// the three timers (faster ball, narrower paddle, bricks growing back).
#include <cstdint>

#include "core/controls.h"
#include "core/convert.h"
#include "core/random.h"
#include "game/game.h"

namespace kiv {

void FrmMain_KeyDown(GameState& g, int16_t keyCode, int16_t /*shift*/) {
    if (keyCode == key::Escape) g.Running = 0;
}

void FrmMain_Click(GameState& g, RandomSource& rnd) {
    if (g.BallLaunched != 0) return;  // no draw either: the shared sequence stays put
    g.BallLaunched = 1;
    const float r = rnd.Next();
    // 0 straight up for r <= 0.25, 1 left below 0.75, 2 right from 0.75 on.
    g.Ball.DirX = ToInt16(2.0 * double(r));
    g.Ball.DirY = 1;
}

void PlaceWaitingBall(GameState& g, int16_t rise) {
    const Sprite& paddle = g.Sprites[SLOT_PADDLE];
    Sprite& ball = g.Sprites[SLOT_BALL];
    ball.X = CheckedInt16(int32_t(paddle.X) + IntDiv(paddle.W, 2));
    ball.Y = CheckedInt16(int32_t(paddle.Y) - rise);
}

void FrmMain_MouseMove(GameState& g, int16_t /*button*/, int16_t /*shift*/, float x, float /*y*/) {
    g.MouseX = ToInt16(double(x));
    Sprite& paddle = g.Sprites[SLOT_PADDLE];
    paddle.X = g.MouseX;  // nothing keeps the paddle inside the playfield
    paddle.Y = CheckedInt16(int32_t(g.ScreenHeight) - kPaddleRise);
    if (g.BallLaunched == 0) PlaceWaitingBall(g);
}

void TmrSpeed_Timer(GameState& g) { g.Ball.Speed = RaiseSpeed(g.Ball.Speed, 1.0); }

void TmrSkrink_Timer(GameState& g) {
    // No lower bound but the type's own: after days of ticks the width stops at -32768.
    Sprite& paddle = g.Sprites[SLOT_PADDLE];
    paddle.W = SaturateInt16(double(paddle.W) - 1.0);
}

void TmrBlocks_Timer(GameState& g, RandomSource& rnd, Timer& tmrBlocks) {
    for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) {
        // Drawn for every slot visited, standing or not, before the slot is looked at.
        const float r = rnd.Next();
        const int16_t d = ToInt16(15.0 * double(r));
        if (g.Sprites[i].Kind == KIND_EMPTY && d == 2) {
            g.Sprites[i].Kind = KIND_BRICK;  // position, size and colours were kept when it fell
            const float r2 = rnd.Next();
            // An interval of 0 stops the timer for good: only this handler sets it.
            tmrBlocks.SetInterval(ToInt32(20000.0 * double(r2)));
            return;
        }
    }
}

}  // namespace kiv
