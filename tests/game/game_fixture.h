// Shared set-up for the game rule tests: a laid-out level at a chosen size and small helpers
// to place the ball and clear the wall.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/error.h"
#include "core/random.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_random.h"

namespace kiv::testing {

// Heap-held: the sprite table is about 150 KB.
inline std::unique_ptr<GameState> LaidOut(int16_t width, int16_t height, RandomSource& rnd) {
    auto g = std::make_unique<GameState>();
    g->ScreenWidth = width;
    g->ScreenHeight = height;
    g->Running = -1;
    NewLevel(*g, rnd);
    return g;
}

// A level at 640x480 whose ball can be put anywhere without moving.
class GameAt640 : public ::testing::Test {
protected:
    void SetUp() override { g = LaidOut(640, 480, rnd); }

    Sprite& Ball() { return g->Sprites[SLOT_BALL]; }
    Sprite& Paddle() { return g->Sprites[SLOT_PADDLE]; }
    Sprite& Brick(int slot) { return g->Sprites[slot]; }

    // Speed 0 keeps the position while the directions are still tested and changed.
    void PutBall(int16_t x, int16_t y, int16_t dirX = 0, int16_t dirY = 0, float speed = 0) {
        Ball().X = x;
        Ball().Y = y;
        g->Ball.DirX = dirX;
        g->Ball.DirY = dirY;
        g->Ball.Speed = speed;
    }

    void ClearWallExcept(int keepSlot) {
        for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i)
            if (i != keepSlot) g->Sprites[i].Kind = KIND_EMPTY;
    }

    ScriptedRandom rnd;
    std::unique_ptr<GameState> g;
};

}  // namespace kiv::testing
