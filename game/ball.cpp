// One pass of play: move the ball, count and knock out bricks, start the next level, turn
// at the edges, charge a lost ball and bounce off the paddle.
#include <cstdint>

#include "core/convert.h"
#include "game/game.h"

namespace kiv {

namespace {

// One axis step of Speed pixels. At absurd speeds the position stops at the 16-bit limit.
int16_t Step(int16_t pos, int16_t dir, float speed) {
    if (dir == 1) return SaturateInt16(double(pos) - double(speed));
    if (dir == 2) return SaturateInt16(double(pos) + double(speed));
    return pos;
}

// Bounds are compared in 32-bit: they are never stored, and a paddle narrowed to the 16-bit
// limit must not turn a comparison into an overflow.
bool Within(int32_t lo, int32_t v, int32_t hi) { return lo <= v && v <= hi; }

void AddScore(GameState& g, double points) { g.Score = SaturateInt32(double(g.Score) + points); }

}  // namespace

float RaiseSpeed(float speed, double by) { return static_cast<float>(double(speed) + by); }

void UpdateGame(GameState& g, RandomSource& rnd) {
    Sprite& ball = g.Sprites[SLOT_BALL];
    const Sprite& paddle = g.Sprites[SLOT_PADDLE];

    ball.X = Step(ball.X, g.Ball.DirX, g.Ball.Speed);
    ball.Y = Step(ball.Y, g.Ball.DirY, g.Ball.Speed);

    // Counting comes before the hit test, so a brick falling in this pass still counts and
    // the next level starts one pass after the last brick falls.
    // The ball stands still while the bricks are tested.
    const int32_t ballX = ball.X, ballY = ball.Y;
    int16_t blocksLeft = 0;  // counted here, stored once: nothing in the loop reads it
    for (size_t slot = SLOT_FIRST_BRICK; slot <= SLOT_LAST_BRICK; ++slot) {
        Sprite& brick = g.Sprites[slot];
        if (brick.Kind != KIND_EMPTY) blocksLeft = CheckedInt16(int32_t(blocksLeft) + 1);
        if (Within(brick.X, ballX, int32_t(brick.X) + brick.W) && Within(brick.Y, ballY, int32_t(brick.Y) + brick.H) &&
            brick.Kind != KIND_EMPTY) {
            brick.Kind = KIND_EMPTY;
            AddScore(g, 10.0 * double(g.Ball.Speed));
            g.Ball.DirX = ballX <= int32_t(brick.X) + IntDiv(brick.W, 2) ? 1 : 2;
            g.Ball.DirY = 2;
            g.Ball.Hits = CheckedInt16(int32_t(g.Ball.Hits) + 1);
            if (g.Ball.Hits >= 3) {
                g.Ball.Hits = 0;
                g.Ball.Speed = RaiseSpeed(g.Ball.Speed, 0.1);
            }
        }
    }
    g.BlocksLeft = blocksLeft;

    if (g.BlocksLeft == 0) {
        NewLevel(g, rnd);
        return;
    }

    if (ball.X <= 0) g.Ball.DirX = 2;
    if (ball.X >= g.ScreenWidth) g.Ball.DirX = 1;
    if (ball.Y <= 0) g.Ball.DirY = 2;
    if (ball.Y >= g.ScreenHeight) {
        g.BallLaunched = 0;
        g.Ball.DirX = 0;
        g.Ball.DirY = 0;
        g.Ball.Speed = kStartSpeed;  // Hits keeps its count
        g.Sprites[SLOT_PADDLE].W = kPaddleWidth;
        g.Score = SaturateInt32(double(g.Score) - 5.0);
        // Back on the paddle, so the lost ball is charged once and not on every pass.
        PlaceWaitingBall(g);
    }

    // The band reaches H pixels left of the paddle's drawn edge. No memory of earlier passes:
    // a ball inside the band is sent up and sped up on every pass it stays there.
    if (Within(int32_t(paddle.X) - paddle.H, ball.X, int32_t(paddle.X) + paddle.W) &&
        Within(paddle.Y, ball.Y, int32_t(paddle.Y) + paddle.H)) {
        g.Ball.DirY = 1;
        g.Ball.Speed = RaiseSpeed(g.Ball.Speed, 0.1);
        g.Ball.DirX = ball.X <= int32_t(paddle.X) + IntDiv(paddle.W, 2) ? 1 : 2;
    }
}

}  // namespace kiv
