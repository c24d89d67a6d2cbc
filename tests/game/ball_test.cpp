// One pass of play: the ball's steps, brick hits and the count, the next level, the edges,
// the lost ball and the paddle band.
#include <gtest/gtest.h>

#include <limits>

#include "game_fixture.h"
#include "tests/support/scripted_random.h"

namespace kiv {
namespace {

using test::ErrorNumber;
using testing::GameAt640;
using testing::LaidOut;

using BallPass = GameAt640;

// A direction of 2 adds the speed to the coordinate, 1 subtracts it and 0 leaves the coordinate
// alone. The sum is rounded, not the speed, so a speed of 2.5 moves the ball 2 pixels from X 10
// but 3 pixels from X 11.
TEST_F(BallPass, StepsRoundTheSumToTheNearestEvenOnHalves) {
    struct Case {
        int16_t x, y, dirX, dirY;
        float speed;
        int16_t expectX, expectY;
    };
    const Case cases[] = {
        {300, 300, 2, 2, 2.0f, 302, 302},       {300, 300, 1, 1, 2.0f, 298, 298},
        {300, 300, 0, 1, 2.0f, 300, 298},                                        // no sideways motion keeps X
        {300, 300, 0, 0, 9.0f, 300, 300},       {10, 300, 2, 0, 2.5f, 12, 300},  // 12.5 -> 12
        {11, 300, 2, 0, 2.5f, 14, 300},                                          // 13.5 -> 14
        {300, 301, 0, 1, 2.5f, 300, 298},                                        // 298.5 -> 298
        {300, 300, 2, 2, 2.4999995f, 302, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " dir " << c.dirX << "," << c.dirY);
        PutBall(c.x, c.y, c.dirX, c.dirY, c.speed);
        UpdateGame(*g, rnd);
        EXPECT_EQ(Ball().X, c.expectX);
        EXPECT_EQ(Ball().Y, c.expectY);
    }
}

// A hit at or left of the middle column sends the ball left (1), one to the right of it sends it
// right (2), and either way the ball goes down (DirY 2). The 20 points are ten times the speed of
// 2.0.
TEST_F(BallPass, BrickHitBoxIsInclusiveAndItsMiddleColumnGoesLeft) {
    // The first brick covers X 34..66, Y 16..32; its middle column is X 50.
    struct Case {
        int16_t x, y;
        bool hit;
        int16_t dirX;
    };
    const Case cases[] = {
        {50, 24, true, 1},  {51, 24, true, 2},  {34, 16, true, 1},  {66, 32, true, 2},
        {33, 24, false, 0}, {67, 24, false, 0}, {50, 15, false, 0}, {50, 33, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // Each case needs the full wall again: a brick knocked out by the case before would be
        // missing from the hit test and from the count of 110.
        SetUp();
        PutBall(c.x, c.y, 0, 0, 2.0f);  // still, so the point is tested where it was put
        UpdateGame(*g, rnd);
        EXPECT_EQ(Brick(SLOT_FIRST_BRICK).Kind, c.hit ? KIND_EMPTY : KIND_BRICK);
        EXPECT_EQ(g->Score, c.hit ? 20 : 0);
        EXPECT_EQ(g->Ball.DirX, c.dirX);
        EXPECT_EQ(g->Ball.DirY, c.hit ? 2 : 0);
        EXPECT_EQ(g->Ball.Hits, c.hit ? 1 : 0);
        EXPECT_EQ(g->BlocksLeft, 110);  // counted before the hit
    }
}

TEST_F(BallPass, AKnockedOutBrickIsNotHitAgain) {
    Brick(SLOT_FIRST_BRICK).Kind = KIND_EMPTY;
    PutBall(50, 24, 0, 0, 2.0f);
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score, 0);
    EXPECT_EQ(g->Ball.DirY, 0);
    // The brick was emptied before the pass, so the count at its start already leaves it out.
    EXPECT_EQ(g->BlocksLeft, 109);
}

// The third hit scores at the old speed and only then raises it, so the three bricks of a step are
// worth the same. The hit counter runs 1, 2, 0 and the speed changes when it returns to 0.
TEST_F(BallPass, SpeedStepsInSinglePrecisionAndBricksScoreTenTimesIt) {
    // Every third brick adds 0.1, formed in double from the float and stored as a float.
    const float steps[] = {2.0999999f, 2.1999998f, 2.2999997f, 2.3999996f, 2.4999995f};
    const int32_t points[] = {20, 21, 22, 23, 24};
    int slot = SLOT_FIRST_BRICK;
    for (int step = 0; step < 5; ++step) {
        for (int k = 0; k < 3; ++k, ++slot) {
            SCOPED_TRACE(::testing::Message() << "brick " << slot);
            const int32_t before = g->Score;
            Ball().X = Brick(slot).X + 5;
            Ball().Y = Brick(slot).Y + 5;
            // The hit before this one set both directions. Left in place, they would move the ball
            // off the chosen point before the bricks are tested.
            g->Ball.DirX = 0;
            g->Ball.DirY = 0;
            UpdateGame(*g, rnd);
            EXPECT_EQ(Brick(slot).Kind, KIND_EMPTY);
            EXPECT_EQ(g->Score - before, points[step]);
            EXPECT_EQ(g->Ball.Hits, (k + 1) % 3);
        }
        // Compared exactly, not within a tolerance: the drift below 2.1, 2.2 and so on is part of
        // the expected result, and a different order of float and double arithmetic would change
        // it.
        EXPECT_EQ(g->Ball.Speed, steps[step]);
    }
    // Just below 2.5: still 2 pixels a pass, and 25 points a brick.
    const int32_t before = g->Score;
    Ball().X = Brick(slot).X + 5;
    Ball().Y = Brick(slot).Y + 5;
    g->Ball.DirX = 0;
    g->Ball.DirY = 0;
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score - before, 25);
    // At exactly 2.5 a ball on an odd row would step 3 pixels, as the half would round up to the
    // even row. The accumulated 2.4999995 keeps the step at 2.
    const int16_t y = Ball().Y;
    UpdateGame(*g, rnd);
    EXPECT_EQ(Ball().Y - y, 2);
}

// Bricks are counted before the hit test, so the pass that knocks out the last brick still sees 1.
// Only the following pass counts 0 and changes the level.
TEST_F(BallPass, NextLevelStartsOnThePassAfterTheLastBrickFalls) {
    ClearWallExcept(SLOT_LAST_BRICK);
    PutBall(Brick(SLOT_LAST_BRICK).X + 5, Brick(SLOT_LAST_BRICK).Y + 5, 0, 0, 2.0f);

    UpdateGame(*g, rnd);  // the falling pass still counts the brick
    EXPECT_EQ(Brick(SLOT_LAST_BRICK).Kind, KIND_EMPTY);
    EXPECT_EQ(g->BlocksLeft, 1);
    EXPECT_EQ(g->Level, 1);
    EXPECT_EQ(g->Score, 20);

    const int64_t drawsBefore = rnd.Draws();
    UpdateGame(*g, rnd);  // counts 0 and lays out the next level
    EXPECT_EQ(g->BlocksLeft, 0);
    EXPECT_EQ(g->Level, 2);
    // The number of random draws is pinned because later draws come from the same sequence: one
    // more or fewer here would shift all that follow.
    EXPECT_EQ(rnd.Draws() - drawsBefore, 1320);
    EXPECT_EQ(g->Score, 20);
    EXPECT_EQ(Ball().X, 288);  // waiting on the paddle, untouched by the rest of the pass
    EXPECT_EQ(Ball().Y, 462);
    EXPECT_EQ(g->Ball.DirY, 0);

    // The new wall is first counted one pass after it was laid out, so BlocksLeft stays 0 until
    // then.
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->BlocksLeft, 110);
    EXPECT_EQ(g->Level, 2);
}

// The end of a level is decided by a fresh count on each pass, not remembered from the hit. A
// brick restored before that count makes it 1, and the level goes on.
TEST_F(BallPass, ABrickGrownBackBetweenTheTwoPassesKeepsTheLevelGoing) {
    ClearWallExcept(SLOT_LAST_BRICK);
    PutBall(Brick(SLOT_LAST_BRICK).X + 5, Brick(SLOT_LAST_BRICK).Y + 5, 0, 0, 2.0f);
    UpdateGame(*g, rnd);
    Brick(SLOT_FIRST_BRICK).Kind = KIND_BRICK;
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->BlocksLeft, 1);
    EXPECT_EQ(g->Level, 1);
}

TEST_F(BallPass, EdgesTurnAtZeroOrLessAndAtTheFullWidth) {
    struct Case {
        int16_t x, y, dirX, dirY, expectDirX, expectDirY;
    };
    // The edges set a direction rather than reverse it, so a ball already beyond an edge is sent
    // inward however often it is tested. X and Y are handled separately: at (0, 0) both turn in
    // one pass.
    const Case cases[] = {
        {0, 300, 1, 1, 2, 1},   {-5, 300, 1, 1, 2, 1},  {1, 300, 1, 1, 1, 1},
        {639, 300, 2, 1, 2, 1},  // still inside: the right edge turns only at ScreenWidth
        {640, 300, 2, 1, 1, 1}, {700, 300, 2, 1, 1, 1}, {600, 0, 2, 1, 2, 2},
        {600, -3, 2, 1, 2, 2},  {600, 1, 2, 1, 2, 1},   {0, 0, 1, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        PutBall(c.x, c.y, c.dirX, c.dirY);  // speed 0: turns without moving
        UpdateGame(*g, rnd);
        EXPECT_EQ(g->Ball.DirX, c.expectDirX);
        EXPECT_EQ(g->Ball.DirY, c.expectDirY);
        EXPECT_EQ(g->Score, 0);
    }
}

// A loss resets speed, directions, launch flag and paddle width but keeps the hit counter, so
// progress towards the next speed step survives. The score has no floor at 0.
TEST_F(BallPass, ALostBallCostsFivePointsOnceAndWaitsOnThePaddle) {
    g->BallLaunched = 1;
    g->Ball.Hits = 2;
    Paddle().W = 10;
    Paddle().X = 100;
    Paddle().Y = 448;
    PutBall(300, 480, 2, 2);  // speed 0: stays at exactly the bottom edge

    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score, -5);
    EXPECT_EQ(g->BallLaunched, 0);
    EXPECT_EQ(g->Ball.DirX, 0);
    EXPECT_EQ(g->Ball.DirY, 0);
    EXPECT_EQ(g->Ball.Speed, 2.0f);
    EXPECT_EQ(g->Ball.Hits, 2);
    EXPECT_EQ(Paddle().W, 64);
    // Put back as a mouse move would: paddle X + W \ 2, paddle Y - 11.
    EXPECT_EQ(Ball().X, 132);
    EXPECT_EQ(Ball().Y, 437);

    // Left at the bottom, the ball would be charged again on every pass.
    UpdateGame(*g, rnd);
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score, -5);
}

TEST_F(BallPass, OnlyAtOrBelowTheBottomIsTheBallLost) {
    PutBall(300, 479, 0, 2);
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score, 0);
    EXPECT_EQ(g->Ball.DirY, 2);
    PutBall(300, 2000, 0, 2);
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Score, -5);
}

// The band is inclusive on all four sides. A touch sends the ball up and adds 0.1 to the speed,
// here from 0 to 0.1. As with bricks, the middle column counts as left: 288 goes left, 289 right.
TEST_F(BallPass, PaddleBandReachesEightPixelsLeftOfThePaddle) {
    // Paddle at X 256, Y 464, W 64, H 8: band X 248..320, Y 464..472, middle X 288.
    struct Case {
        int16_t x, y;
        bool touch;
        int16_t dirX;
    };
    const Case cases[] = {
        {248, 468, true, 1}, {247, 468, false, 0}, {320, 468, true, 2}, {321, 468, false, 0}, {288, 468, true, 1},
        {289, 468, true, 2}, {300, 463, false, 0}, {300, 464, true, 2}, {300, 472, true, 2},  {300, 473, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        PutBall(c.x, c.y, 0, 2);
        UpdateGame(*g, rnd);
        EXPECT_EQ(g->Ball.DirY, c.touch ? 1 : 2);
        EXPECT_EQ(g->Ball.DirX, c.dirX);
        EXPECT_EQ(g->Ball.Speed, c.touch ? 0.1f : 0.0f);
    }
}

// The band test ignores the direction of travel. From 474 the ball climbs 2 to the band's bottom
// row, 472, and gains speed there; the next step, 472 - 2.1 rounded to 470, is still inside and
// gains again.
TEST_F(BallPass, ABallClimbingThroughTheBandIsSentUpAndSpedUpOnEveryPass) {
    PutBall(300, 474, 0, 1, 2.0f);
    UpdateGame(*g, rnd);
    EXPECT_EQ(Ball().Y, 472);
    EXPECT_EQ(g->Ball.DirY, 1);
    EXPECT_EQ(g->Ball.Speed, 2.0999999f);
    UpdateGame(*g, rnd);
    EXPECT_EQ(Ball().Y, 470);
    EXPECT_EQ(g->Ball.DirY, 1);
    EXPECT_EQ(g->Ball.Speed, 2.1999998f);
}

// The band runs from X - 8 to X + W. With X 256 and W -8 both ends are 248; with W -9 the right
// end is 247, left of the start, so no column matches.
TEST_F(BallPass, ANegativePaddleWidthNarrowsTheBandUntilNothingTouches) {
    PutBall(248, 468, 0, 2);
    Paddle().W = -8;  // the band is the single column X - 8
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Ball.DirY, 1);
    EXPECT_EQ(g->Ball.DirX, 1);

    PutBall(248, 468, 0, 2);
    Paddle().W = -9;
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->Ball.DirY, 2);
}

TEST(BallPassAt320, TheWaitingBallStartsInsideABrickAndTheFirstPassKnocksItOut) {
    struct Case {
        int16_t height, ballY, brickY;
    };
    for (const Case c : {Case{240, 222, 214}, Case{200, 182, 178}}) {
        SCOPED_TRACE(c.height);
        ScriptedRandom rnd;
        auto g = LaidOut(320, c.height, rnd);
        const Sprite& ball = g->Sprites[SLOT_BALL];
        // These are references into the live game, so the checks after the pass see the updated
        // ball.
        ASSERT_EQ(ball.X, 128);
        ASSERT_EQ(ball.Y, c.ballY);
        int slot = 0;
        for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i)
            if (g->Sprites[i].X == 100 && g->Sprites[i].Y == c.brickY) slot = i;
        // Slot 0 stands for "no brick found at that place".
        ASSERT_NE(slot, 0);

        // At height 240 the brick covers X 100..132 and Y 214..230, which holds the ball at (128,
        // 222). The ball lies right of the middle column, 116, and so goes right. The step comes
        // before the brick test, so the new directions do not move it in this pass, and it remains
        // unlaunched.
        UpdateGame(*g, rnd);
        EXPECT_EQ(g->Sprites[slot].Kind, KIND_EMPTY);
        EXPECT_EQ(g->BlocksLeft, 110);
        EXPECT_EQ(g->Score, 20);
        EXPECT_EQ(g->Ball.DirX, 2);
        EXPECT_EQ(g->Ball.DirY, 2);
        EXPECT_EQ(g->BallLaunched, 0);
        EXPECT_EQ(ball.X, 128);
        EXPECT_EQ(ball.Y, c.ballY);
    }
}

TEST_F(BallPass, PositionsAndScoreStopAtTheirLimitsInsteadOfOverflowing) {
    // 32000 + 40000 is 72000, far past 16 bits, so the position is clamped to 32767. An error
    // number of 0 means nothing was raised.
    PutBall(32000, 300, 2, 0, 40000.0f);
    EXPECT_EQ(ErrorNumber([&] { UpdateGame(*g, rnd); }), 0);
    EXPECT_EQ(Ball().X, 32767);

    PutBall(300, -32000, 0, 1, 40000.0f);
    EXPECT_EQ(ErrorNumber([&] { UpdateGame(*g, rnd); }), 0);
    EXPECT_EQ(Ball().Y, -32768);

    // The brick is worth 20 points but only 5 are left below the limit, so the score stops there.
    g->Score = std::numeric_limits<int32_t>::max() - 5;
    PutBall(50, 24, 0, 0, 2.0f);
    EXPECT_EQ(ErrorNumber([&] { UpdateGame(*g, rnd); }), 0);
    EXPECT_EQ(g->Score, std::numeric_limits<int32_t>::max());

    // The loss takes 5 points where only 2 remain above the minimum.
    g->Score = std::numeric_limits<int32_t>::min() + 2;
    PutBall(300, 480, 0, 2);
    EXPECT_EQ(ErrorNumber([&] { UpdateGame(*g, rnd); }), 0);
    EXPECT_EQ(g->Score, std::numeric_limits<int32_t>::min());

    // A paddle narrowed to the limit, off the left edge: the band test must not overflow.
    Paddle().W = -32768;
    // The paddle is set up after the lost ball above, since a loss restores its width. The right
    // end of the band is -10 - 32768 = -32778, which does not fit 16 bits.
    Paddle().X = -10;
    PutBall(300, 468, 0, 2);
    EXPECT_EQ(ErrorNumber([&] { UpdateGame(*g, rnd); }), 0);
    EXPECT_EQ(g->Ball.DirY, 2);
}

}  // namespace
}  // namespace kiv
