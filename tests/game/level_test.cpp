// Level layout: the wall at each common width, the paddle and ball, colours from the shared
// random sequence, and what a new level leaves alone.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game_fixture.h"
#include "tests/support/scripted_random.h"

namespace kiv {
namespace {

using testing::LaidOut;

// Lays out levels through LaidOut, which calls NewLevel once on a fresh state, then reads the
// sprite table back against worked-out positions, sizes and colours. A second NewLevel on the same
// state shows what is reset and what carries over. The random source is shared by successive
// layouts and each takes 1320 draws from it, so values scripted for a level must be pushed before
// that level is laid out. WallCase holds the wall expected at one width; the three heights tried
// with it must give the same wall.
struct WallCase {
    int16_t width;
    int bricksPerFullRow;
    int rows;
    int16_t lastRowY;
    int bricksInLastRow;
};

// The 110 bricks fill rows from the top and the last row takes the remainder. At 640 that is six
// rows of 17 and one of 8, with the last at Y 16 + 6 x 18 = 124.
TEST(NewLevel, WallDependsOnTheWidthAlone) {
    const WallCase cases[] = {
        {320, 8, 14, 250, 6}, {400, 10, 11, 196, 10}, {512, 14, 8, 142, 12}, {640, 17, 7, 124, 8},
        {800, 22, 5, 88, 22}, {1024, 29, 4, 70, 23},  {1280, 36, 4, 70, 2},
    };
    for (const auto& c : cases) {
        for (int16_t height : {int16_t(200), int16_t(480), int16_t(1024)}) {
            SCOPED_TRACE(::testing::Message() << c.width << "x" << height);
            ScriptedRandom rnd;
            auto g = LaidOut(c.width, height, rnd);
            // The map sorts by Y, so the loop below meets the rows from top to bottom, while each
            // row keeps its bricks in slot order and so checks that slots run left to right.
            std::map<int16_t, std::vector<int16_t>> rows;  // Y -> X of each brick, slot order
            for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) {
                const Sprite& b = g->Sprites[i];
                EXPECT_EQ(b.Kind, KIND_BRICK);
                EXPECT_EQ(b.W, 32);
                EXPECT_EQ(b.H, 16);
                rows[b.Y].push_back(b.X);
            }
            // Stops here on a wrong row count, since the loop tells the last, shorter row by that
            // number.
            ASSERT_EQ(int(rows.size()), c.rows);
            int16_t expectY = 16;
            int row = 0;
            for (const auto& [y, xs] : rows) {
                EXPECT_EQ(y, expectY);
                expectY += 18;
                const bool last = ++row == c.rows;
                EXPECT_EQ(int(xs.size()), last ? c.bricksInLastRow : c.bricksPerFullRow) << "row at Y " << y;
                // First row one step in; every later row starts at 32; 34 apart.
                int16_t x = y == 16 ? 34 : 32;
                for (int16_t bx : xs) {
                    EXPECT_EQ(bx, x);
                    x += 34;
                }
                // The wrapping rule: a brick's X stays below the width less 32. At 640 the limit
                // is 608; a full later row ends at 576, and one more brick would stand at 610.
                EXPECT_LT(xs.back(), c.width - 32);
            }
            EXPECT_EQ(rows.rbegin()->first, c.lastRowY);
        }
    }
}

TEST(NewLevel, At640x480) {
    ScriptedRandom rnd;
    auto g = LaidOut(640, 480, rnd);
    const auto& s = g->Sprites;

    // NewLevel raises the level number itself, from the fresh state's 0 to 1.
    EXPECT_EQ(g->Level, 1);
    EXPECT_EQ(s[SLOT_FIRST_BRICK].X, 34);
    EXPECT_EQ(s[SLOT_FIRST_BRICK].Y, 16);
    EXPECT_EQ(s[SLOT_FIRST_BRICK + 16].X, 578);  // end of the first row
    EXPECT_EQ(s[SLOT_FIRST_BRICK + 17].X, 32);   // the wrapping brick opens row 2
    EXPECT_EQ(s[SLOT_FIRST_BRICK + 17].Y, 34);
    // The eighth brick of the seventh row: 32 + 7 x 34 = 270.
    EXPECT_EQ(s[SLOT_LAST_BRICK].X, 270);
    EXPECT_EQ(s[SLOT_LAST_BRICK].Y, 124);

    const Sprite& bg = s[SLOT_BACKGROUND];
    EXPECT_EQ(bg.Kind, KIND_BACKGROUND);
    EXPECT_EQ(bg.X, 0);
    EXPECT_EQ(bg.Y, 0);
    EXPECT_EQ(bg.W, 640);
    EXPECT_EQ(bg.H, 480);
    for (int c = 0; c < 4; ++c) {
        const int16_t shade = c < 2 ? 50 : 150;  // darker at the top
        EXPECT_EQ(bg.Colors[c].R, shade);
        EXPECT_EQ(bg.Colors[c].G, shade);
        EXPECT_EQ(bg.Colors[c].B, shade);
    }

    const Sprite& paddle = s[SLOT_PADDLE];
    EXPECT_EQ(paddle.Kind, KIND_PADDLE);
    // Half the width less 64: 320 - 64 = 256. The ball's 288 below is half the width less 32,
    // which puts its left edge at the middle of the 64-pixel paddle.
    EXPECT_EQ(paddle.X, 256);
    EXPECT_EQ(paddle.Y, 464);
    EXPECT_EQ(paddle.W, 64);
    EXPECT_EQ(paddle.H, 8);
    // Only red varies from corner to corner; green and blue stay at 255.
    const int16_t red[4] = {255, 200, 150, 50};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(paddle.Colors[c].R, red[c]);
        EXPECT_EQ(paddle.Colors[c].G, 255);
        EXPECT_EQ(paddle.Colors[c].B, 255);
    }

    const Sprite& ball = s[SLOT_BALL];
    EXPECT_EQ(ball.Kind, KIND_BALL);
    EXPECT_EQ(ball.X, 288);
    EXPECT_EQ(ball.Y, 462);
    EXPECT_EQ(ball.W, 9);
    EXPECT_EQ(ball.H, 9);
    for (const auto& col : ball.Colors) {
        EXPECT_EQ(col.R, 255);
        EXPECT_EQ(col.G, 255);
        EXPECT_EQ(col.B, 255);
    }

    EXPECT_EQ(s[0].Kind, KIND_EMPTY);
    for (int i = SLOT_BALL + 1; i < SPRITE_SLOTS; ++i) EXPECT_EQ(s[i].Kind, KIND_EMPTY) << i;
}

// Half of 1023 is cut to 511, giving 511 - 64 = 447 and 511 - 32 = 479. Rounding to 512 would put
// both one pixel further right.
TEST(NewLevel, OddWidthTruncates) {
    ScriptedRandom rnd;
    auto g = LaidOut(1023, 768, rnd);
    EXPECT_EQ(g->Sprites[SLOT_PADDLE].X, 447);
    EXPECT_EQ(g->Sprites[SLOT_BALL].X, 479);
}

TEST(NewLevel, ColoursRoundHalvesToEvenInDrawOrder) {
    // First brick: corner 0 R G B, corner 1 R G B, ... The halves 87.5 and 162.5 go to even.
    const float draws[12] = {0.25f, 0.75f, 0.0f, 0.5f, 0.9999999f, 0.25f, 0.75f, 0.75f, 0.25f, 0.0f, 0.5f, 0.0f};
    // Each channel is 50 + 150 x r, rounded: 0.5 gives 125, and 0.9999999 gives just under 200 and
    // rounds up to it.
    const int16_t expect[12] = {88, 162, 50, 125, 200, 88, 162, 162, 88, 50, 125, 50};
    ScriptedRandom rnd;
    for (float r : draws) rnd.Push(r);
    auto g = LaidOut(640, 480, rnd);
    const Sprite& b = g->Sprites[SLOT_FIRST_BRICK];
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(b.Colors[c].R, expect[3 * c]) << "corner " << c;
        EXPECT_EQ(b.Colors[c].G, expect[3 * c + 1]) << "corner " << c;
        EXPECT_EQ(b.Colors[c].B, expect[3 * c + 2]) << "corner " << c;
    }
    // 110 bricks x 4 corners x 3 channels; the background, paddle and ball draw nothing.
    EXPECT_EQ(rnd.Draws(), 1320);
}

TEST(NewLevel, EachLevelDrawsOnFromTheSharedSequence) {
    ScriptedRandom rnd;
    auto g = LaidOut(640, 480, rnd);
    for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i)
        for (const auto& col : g->Sprites[i].Colors)
            for (int16_t v : {col.R, col.G, col.B}) {
                // The bounds are inclusive, because 50 + 150 x r reaches 50 at r = 0 and rounds to
                // 200 just below r = 1.
                EXPECT_GE(v, 50);
                EXPECT_LE(v, 200);
            }
    // The next level's first colour is the 1321st draw.
    rnd.Push(0.75f);
    NewLevel(*g, rnd);
    EXPECT_EQ(g->Sprites[SLOT_FIRST_BRICK].Colors[0].R, 162);
    EXPECT_EQ(rnd.Draws(), 2640);

    // The same sequence, unscripted, gives different walls on the two levels.
    DefaultRandom fresh;
    auto a = LaidOut(640, 480, fresh);
    // Held by value, because the next NewLevel writes new colours into the same slot.
    const CornerColor first = a->Sprites[SLOT_FIRST_BRICK].Colors[0];
    NewLevel(*a, fresh);
    const CornerColor second = a->Sprites[SLOT_FIRST_BRICK].Colors[0];
    // Fails only if all three channels match, as they would if a new level started the sequence
    // over.
    EXPECT_FALSE(first.R == second.R && first.G == second.G && first.B == second.B);
}

TEST(NewLevel, RestoresTheLevelButCarriesScoreHitsAndCount) {
    ScriptedRandom rnd;
    auto g = LaidOut(640, 480, rnd);
    // Values a fresh level does not have, so each check below can tell a field that was reset from
    // one that was carried over. The paddle is shrunk below zero and moved, and one brick is
    // missing.
    g->Score = -35;
    g->Ball.Hits = 2;
    g->Ball.Speed = 7.5f;
    g->Ball.DirX = 1;
    g->Ball.DirY = 2;
    g->BallLaunched = 1;
    g->BlocksLeft = 0;
    g->Sprites[SLOT_PADDLE].W = -3;
    g->Sprites[SLOT_PADDLE].X = 600;
    g->Sprites[SLOT_FIRST_BRICK + 5].Kind = KIND_EMPTY;

    NewLevel(*g, rnd);

    EXPECT_EQ(g->Level, 2);
    EXPECT_EQ(g->Score, -35);
    EXPECT_EQ(g->Ball.Hits, 2);
    EXPECT_EQ(g->BlocksLeft, 0);  // recounted by the next pass
    // The speed gained in play is lost: each level starts at 2 with the ball waiting and without
    // direction.
    EXPECT_EQ(g->Ball.Speed, 2.0f);
    EXPECT_EQ(g->Ball.DirX, 0);
    EXPECT_EQ(g->Ball.DirY, 0);
    EXPECT_EQ(g->BallLaunched, 0);
    EXPECT_EQ(g->Sprites[SLOT_PADDLE].W, 64);
    EXPECT_EQ(g->Sprites[SLOT_PADDLE].X, 256);
    EXPECT_EQ(g->Sprites[SLOT_FIRST_BRICK + 5].Kind, KIND_BRICK);
    EXPECT_EQ(g->Sprites[SLOT_BALL].X, 288);
}

}  // namespace
}  // namespace kiv
