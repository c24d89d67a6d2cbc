// Lays out a level: background, paddle, the wall of 110 bricks with random corner colours,
// and the ball waiting on the paddle.
#include "core/convert.h"
#include "core/random.h"
#include "game/game.h"

namespace kiv {

namespace {

void SetCorners(Sprite& s, int corner, int16_t r, int16_t gr, int16_t b) {
    s.Colors[corner].R = r;
    s.Colors[corner].G = gr;
    s.Colors[corner].B = b;
}

// 50..200: the product and sum are formed in double from the single-precision draw.
int16_t RandomComponent(RandomSource& rnd) {
    const float r = rnd.Next();
    return ToInt16(50.0 + 150.0 * double(r));
}

}  // namespace

void NewLevel(GameState& g, RandomSource& rnd) {
    g.Level = CheckedInt32(int64_t(g.Level) + 1);
    g.BallLaunched = 0;
    g.Ball.DirX = 0;
    g.Ball.DirY = 0;
    g.Ball.Speed = kStartSpeed;  // Hits carries over on purpose

    Sprite& bg = g.Sprites[SLOT_BACKGROUND];
    bg.Kind = KIND_BACKGROUND;
    bg.H = g.ScreenHeight;
    bg.W = g.ScreenWidth;
    bg.X = 0;
    bg.Y = 0;
    SetCorners(bg, 0, 50, 50, 50);
    SetCorners(bg, 1, 50, 50, 50);
    SetCorners(bg, 2, 150, 150, 150);
    SetCorners(bg, 3, 150, 150, 150);

    // The paddle ends at the playfield's centre rather than straddling it.
    Sprite& paddle = g.Sprites[SLOT_PADDLE];
    paddle.Kind = KIND_PADDLE;
    paddle.H = 8;
    paddle.W = kPaddleWidth;
    paddle.X = CheckedInt16(IntDiv(g.ScreenWidth, 2) - kPaddleWidth);
    paddle.Y = CheckedInt16(int32_t(g.ScreenHeight) - kLaidOutPaddleRise);
    const int16_t paddleRed[4] = {255, 200, 150, 50};
    for (int c = 0; c < 4; ++c) paddle.Colors[c].R = paddleRed[c];
    for (int c = 0; c < 4; ++c) {
        paddle.Colors[c].G = 255;
        paddle.Colors[c].B = 255;
    }

    // The cursor advances before a brick is placed, so the first row starts one step in.
    int16_t x = 0, y = 16;
    for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) {
        Sprite& brick = g.Sprites[i];
        brick.Kind = KIND_BRICK;
        brick.H = 16;
        brick.W = 32;
        x = CheckedInt16(int32_t(x) + brick.W + 2);
        if (x >= int32_t(g.ScreenWidth) - brick.W) {
            x = brick.W;
            y = CheckedInt16(int32_t(y) + brick.H + 2);
        }
        brick.X = x;
        brick.Y = y;
        for (int c = 0; c < 4; ++c) {
            brick.Colors[c].R = RandomComponent(rnd);
            brick.Colors[c].G = RandomComponent(rnd);
            brick.Colors[c].B = RandomComponent(rnd);
        }
    }

    Sprite& ball = g.Sprites[SLOT_BALL];
    ball.Kind = KIND_BALL;
    ball.H = 9;
    ball.W = 9;
    PlaceWaitingBall(g, kLaidOutBallRise);
    for (int c = 0; c < 4; ++c) SetCorners(ball, c, 255, 255, 255);
}

}  // namespace kiv
