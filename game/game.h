// The game's rules: level layout, one pass of ball movement, and the game window's input and
// timer handlers. They work on GameState alone and draw random numbers through RandomSource.
#pragma once

#include <cstdint>

#include "game/state.h"

namespace kiv {

class RandomSource;
class Timer;

// The ball's speed, in pixels a pass, at a new level and after a lost ball.
constexpr float kStartSpeed = 2;
// The paddle's width at a new level and after a lost ball; the narrowing timer takes it down.
constexpr int16_t kPaddleWidth = 64;

// Where the paddle's top lies above the playfield's bottom, and the waiting ball's top above the
// paddle's. A new level lays them out low (16 and 2) and the first mouse move lifts them (32 and
// 11): the two differ on purpose, so a level's first frames show the paddle where the layout put
// it, and the replays and frame goldens hold both places.
constexpr int16_t kLaidOutPaddleRise = 16, kLaidOutBallRise = 2;
constexpr int16_t kPaddleRise = 32, kBallRise = 11;

// Counts the level up, stops the ball and lays out background, paddle, wall and ball.
void NewLevel(GameState& g, RandomSource& rnd);

// One pass: move the ball, count and hit bricks, start the next level, edges, paddle.
void UpdateGame(GameState& g, RandomSource& rnd);

// Game window handlers.
void FrmMain_KeyDown(GameState& g, int16_t keyCode, int16_t shift);
void FrmMain_Click(GameState& g, RandomSource& rnd);
void FrmMain_MouseMove(GameState& g, int16_t button, int16_t shift, float x, float y);
void TmrSpeed_Timer(GameState& g);
void TmrSkrink_Timer(GameState& g);
// Brings one knocked-out brick back and sets the timer's next interval.
void TmrBlocks_Timer(GameState& g, RandomSource& rnd, Timer& tmrBlocks);

// Puts the waiting ball on the paddle: X = paddle X + paddle W \ 2, Y = paddle Y - rise.
void PlaceWaitingBall(GameState& g, int16_t rise = kBallRise);

// Speed rises in single precision: the sum is formed in double and stored back as a float,
// so steps of 0.1 stay just below the decimal values (2.0999999, 2.1999998, ...).
float RaiseSpeed(float speed, double by);

}  // namespace kiv
