// The game's rules: level layout, one pass of ball movement, and the game window's input and
// timer handlers. They work on GameState alone and draw random numbers through RandomSource.
#pragma once

#include <cstdint>

#include "game/state.h"

namespace kiv {

class RandomSource;
class Timer;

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

// Puts the waiting ball on the paddle: X = paddle X + paddle W \ 2, Y = paddle Y - 11.
void PlaceWaitingBall(GameState& g);

// Speed rises in single precision: the sum is formed in double and stored back as a float,
// so steps of 0.1 stay just below the decimal values (2.0999999, 2.1999998, ...).
float RaiseSpeed(float speed, double by);

}  // namespace kiv
