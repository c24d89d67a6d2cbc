// The game window's handlers: Escape, the launch, the mouse carrying the paddle and the
// waiting ball, and the three timers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/clock.h"
#include "core/controls.h"
#include "game_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"

namespace kiv {
namespace {

using test::ErrorNumber;
using testing::GameAt640;

using GameInput = GameAt640;

// Everything the handlers could touch, slots 1..113 and the game variables.
void ExpectSameGame(const GameState& a, const GameState& b) {
    // EXPECT rather than ASSERT lets one run list each differing field, with the trace naming its
    // slot. Slot 0, the slots past the ball and the screen size are not compared.
    for (int i = SLOT_BACKGROUND; i <= SLOT_BALL; ++i) {
        SCOPED_TRACE(::testing::Message() << "slot " << i);
        const Sprite& x = a.Sprites[i];
        const Sprite& y = b.Sprites[i];
        EXPECT_EQ(x.Kind, y.Kind);
        EXPECT_EQ(x.X, y.X);
        EXPECT_EQ(x.Y, y.Y);
        EXPECT_EQ(x.W, y.W);
        EXPECT_EQ(x.H, y.H);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(x.Colors[c].R, y.Colors[c].R);
            EXPECT_EQ(x.Colors[c].G, y.Colors[c].G);
            EXPECT_EQ(x.Colors[c].B, y.Colors[c].B);
        }
    }
    EXPECT_EQ(a.Ball.DirX, b.Ball.DirX);
    EXPECT_EQ(a.Ball.DirY, b.Ball.DirY);
    // Compared exactly, without a tolerance: a handler that leaves the speed alone leaves the very
    // same float.
    EXPECT_EQ(a.Ball.Speed, b.Ball.Speed);
    EXPECT_EQ(a.Ball.Hits, b.Ball.Hits);
    EXPECT_EQ(a.BallLaunched, b.BallLaunched);
    EXPECT_EQ(a.BlocksLeft, b.BlocksLeft);
    EXPECT_EQ(a.Score, b.Score);
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.MouseX, b.MouseX);
    EXPECT_EQ(a.Running, b.Running);
}

TEST_F(GameInput, EscapeAloneStopsTheGame) {
    struct Case {
        int16_t key, shift, running;
    };
    // Key 27 must stop the game whatever the shift state, so it appears with 0 and with 3. The
    // other keys are near misses, among them -27, which a test on the absolute value would let
    // through.
    for (const Case c : {Case{13, 0, -1}, Case{32, 0, -1}, Case{65, 1, -1}, Case{0, 0, -1}, Case{-27, 0, -1},
                         Case{27, 0, 0}, Case{27, 3, 0}}) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.shift);
        // Set again for each case, since a case that stops the game would otherwise leave 0 behind
        // for the next.
        g->Running = -1;
        FrmMain_KeyDown(*g, c.key, c.shift);
        EXPECT_EQ(g->Running, c.running);
    }
}

TEST_F(GameInput, ClickLaunchesWithDirectionFromOneDraw) {
    struct Case {
        float r;
        int16_t dirX;
    };
    const Case cases[] = {
        {0.0f, 0}, {0.25f, 0}, {0.2500001f, 1}, {0.5f, 1}, {0.7499999f, 1}, {0.75f, 2}, {0.9999999f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        ScriptedRandom draws{c.r};
        // The previous case launched the ball, and a click in flight does nothing, so the ball
        // must be waiting again. The 7 is a direction no case expects, which exposes a click that
        // fails to write it.
        g->BallLaunched = 0;
        g->Ball.DirX = 7;
        g->Ball.Speed = 3.5f;
        FrmMain_Click(*g, draws);
        EXPECT_EQ(g->BallLaunched, 1);
        EXPECT_EQ(g->Ball.DirX, c.dirX);
        EXPECT_EQ(g->Ball.DirY, 1);
        EXPECT_EQ(g->Ball.Speed, 3.5f);
        EXPECT_EQ(draws.Draws(), 1);
    }
}

// Directions 2 and 2 differ from what a launch on 0.5 would write, 1 and 1, so a second launch
// would show up in the comparison. The draw count is checked apart because the random source is
// not part of the game state.
TEST_F(GameInput, ClickDuringFlightChangesNothingAndDrawsNothing) {
    g->BallLaunched = 1;
    g->Ball.DirX = 2;
    g->Ball.DirY = 2;
    const GameState before = *g;
    ScriptedRandom draws{0.5f};
    FrmMain_Click(*g, draws);
    EXPECT_EQ(draws.Draws(), 0);
    ExpectSameGame(*g, before);
}

TEST_F(GameInput, MouseMoveCarriesThePaddleAndTheWaitingBall) {
    // 640x480: the paddle's top goes to 448, the waiting ball's to 437.
    struct Case {
        float x;
        int16_t paddleW, launched, mouseX, ballX, ballY;
    };
    // The waiting ball's X is the rounded mouse X plus half the paddle's width, the half truncated
    // toward zero: 101.5 rounds to 102, and 102 + 32 is 134; width 65 also adds 32.
    const Case cases[] = {
        {100.0f, 64, 0, 100, 132, 437}, {100.5f, 64, 0, 100, 132, 437},  // half to even
        {101.5f, 64, 0, 102, 134, 437}, {639.0f, 64, 0, 639, 671, 437},  // nothing clamps it
        {100.0f, -3, 0, 100, 99, 437},                                   // -3 \ 2 is -1
        {100.0f, 65, 0, 100, 132, 437}, {-20.0f, 64, 0, -20, 12, 437},
        {100.0f, 64, 1, 100, 300, 200},  // in flight: left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " W " << c.paddleW << " launched " << c.launched);
        Paddle().W = c.paddleW;
        g->BallLaunched = c.launched;
        // A place no waiting case expects, so it proves both that a waiting ball is moved and that
        // a flying one is not.
        Ball().X = 300;
        Ball().Y = 200;
        // The y of 12345 lies far below the 480-pixel screen; the paddle still lands on 448, so
        // the mouse's height plays no part.
        FrmMain_MouseMove(*g, 1, 0, c.x, 12345.0f);
        EXPECT_EQ(g->MouseX, c.mouseX);
        EXPECT_EQ(Paddle().X, c.mouseX);
        EXPECT_EQ(Paddle().Y, 448);
        EXPECT_EQ(Paddle().W, c.paddleW);
        EXPECT_EQ(Ball().X, c.ballX);
        EXPECT_EQ(Ball().Y, c.ballY);
    }
    // 40000 does not fit the 16-bit mouse position, whose largest value is 32767, so the handler
    // must raise an overflow instead of wrapping to a negative X.
    EXPECT_EQ(ErrorNumber([&] { FrmMain_MouseMove(*g, 0, 0, 40000.0f, 0); }), err::Overflow);
}

TEST_F(GameInput, TmrSpeedRaisesTheSpeedByOneEvenWhileTheBallWaits) {
    // The ticks below count from a new level's speed of 2, with the ball not yet launched.
    ASSERT_EQ(g->BallLaunched, 0);
    TmrSpeed_Timer(*g);
    EXPECT_EQ(g->Ball.Speed, 3.0f);
    TmrSpeed_Timer(*g);
    EXPECT_EQ(g->Ball.Speed, 4.0f);
    // Floats from 2 up to 4 are evenly spaced, so adding 1 here is exact and the result can be
    // compared without a tolerance.
    g->Ball.Speed = 2.0999999f;
    g->BallLaunched = 1;
    TmrSpeed_Timer(*g);
    EXPECT_EQ(g->Ball.Speed, 3.0999999f);
}

// Each tick takes one pixel off the width of 64, so 64 ticks reach 0 and the next gives -1: zero
// is no floor.
TEST_F(GameInput, TmrSkrinkNarrowsThePaddleBelowZeroAndStopsAtTheLimit) {
    for (int i = 0; i < 64; ++i) TmrSkrink_Timer(*g);
    EXPECT_EQ(Paddle().W, 0);
    TmrSkrink_Timer(*g);
    EXPECT_EQ(Paddle().W, -1);

    // Starts one above the 16-bit minimum, so one tick reaches -32768. The tick after it must
    // neither raise an error nor wrap round to a positive width.
    Paddle().W = -32767;
    TmrSkrink_Timer(*g);
    EXPECT_EQ(Paddle().W, -32768);
    EXPECT_EQ(ErrorNumber([&] { TmrSkrink_Timer(*g); }), 0);
    EXPECT_EQ(Paddle().W, -32768);
}

// The handler draws for a slot whether or not its brick stands, which keeps the draw count at 110
// for a full wall. With nothing regrown, no interval is drawn and the timer keeps its 60000.
TEST_F(GameInput, TmrBlocksWithTheWholeWallStandingDrawsOncePerSlotAndChangesNothing) {
    Timer tmr("TmrBlocks", 60000);
    const GameState before = *g;
    ScriptedRandom draws;
    for (int i = 0; i < 110; ++i) draws.Push(0.12f);  // every draw would qualify an empty slot
    TmrBlocks_Timer(*g, draws, tmr);
    EXPECT_EQ(draws.Draws(), 110);
    EXPECT_EQ(tmr.Interval(), 60000);
    ExpectSameGame(*g, before);
}

TEST_F(GameInput, TmrBlocksRegrowsOnlyForDOfTwoAtTheSinglePrecisionBounds) {
    // d = 15 x r rounded: 2 from the float nearest 0.1 (15r = 1.50000002) up to the float just
    // below the one nearest 1/6 (15r = 2.4999999); that float itself gives 2.5000001 -> 3.
    const float tenth = 0.1f;
    // Divided in double and then rounded once to float, so that nextafter steps to the floats
    // directly beside the bound.
    const float sixth = static_cast<float>(1.0 / 6.0);
    struct Case {
        float r;
        bool regrows;
    };
    const Case cases[] = {
        {std::nextafter(tenth, 0.0f), false},
        {tenth, true},
        {std::nextafter(tenth, 1.0f), true},
        {0.13f, true},
        {std::nextafter(sixth, 0.0f), true},
        {sixth, false},
        {std::nextafter(sixth, 1.0f), false},
        {0.0f, false},
        {0.9999999f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hexfloat << c.r << " (15r = " << std::defaultfloat << 15.0 * double(c.r) << ")");
        // Lays out a fresh level for each case, so the first brick slot is the only empty one and
        // an earlier case's regrown brick cannot matter.
        SetUp();
        Timer tmr("TmrBlocks", 60000);
        Brick(SLOT_FIRST_BRICK).Kind = KIND_EMPTY;
        // If the slot regrows, 0.5 is drawn for the interval, 20000 x 0.5 = 10000. If not, it goes
        // to the next slot, which stands and ignores it.
        ScriptedRandom draws{c.r, 0.5f};
        TmrBlocks_Timer(*g, draws, tmr);
        EXPECT_EQ(Brick(SLOT_FIRST_BRICK).Kind, c.regrows ? KIND_BRICK : KIND_EMPTY);
        // Two draws are the slot's own and the interval's, after which the handler stops; 110
        // means it went through the whole wall and drew no interval.
        EXPECT_EQ(draws.Draws(), c.regrows ? 2 : 110);
        EXPECT_EQ(tmr.Interval(), c.regrows ? 10000 : 60000);
    }
}

TEST_F(GameInput, TmrBlocksBringsBackTheFirstQualifyingBrickAsItWas) {
    const int slot = 50, later = 60;
    Brick(slot).Kind = KIND_EMPTY;
    Brick(later).Kind = KIND_EMPTY;
    // Copied after the slot was emptied: only Kind changes when a brick goes, so position, size
    // and colours stay in the slot and regrowth must leave them as they are.
    const Sprite kept = Brick(slot);
    Timer tmr("TmrBlocks", 60000);
    ScriptedRandom draws;
    for (int i = SLOT_FIRST_BRICK; i <= slot; ++i) draws.Push(0.12f);  // standing ones don't count
    draws.Push(0.25f);                                                 // r2, right after the regrown slot's draw

    TmrBlocks_Timer(*g, draws, tmr);
    // One draw for each slot from the first brick through 50, plus one for the interval: 20000 x
    // 0.25 = 5000. Slot 60 is not reached.
    EXPECT_EQ(draws.Draws(), slot - SLOT_FIRST_BRICK + 2);
    EXPECT_EQ(Brick(slot).Kind, KIND_BRICK);
    EXPECT_EQ(Brick(later).Kind, KIND_EMPTY);  // one brick per tick
    EXPECT_EQ(tmr.Interval(), 5000);
    EXPECT_EQ(Brick(slot).X, kept.X);
    EXPECT_EQ(Brick(slot).Y, kept.Y);
    EXPECT_EQ(Brick(slot).W, kept.W);
    EXPECT_EQ(Brick(slot).H, kept.H);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Brick(slot).Colors[c].R, kept.Colors[c].R);
        EXPECT_EQ(Brick(slot).Colors[c].G, kept.Colors[c].G);
        EXPECT_EQ(Brick(slot).Colors[c].B, kept.Colors[c].B);
    }
}

TEST_F(GameInput, AnIntervalOfZeroEndsRegrowthForTheRestOfTheRun) {
    ManualClock clock;
    Timer tmr("TmrBlocks", 60000);
    tmr.Start(clock);
    // Runs the handler through a real tick and hands it the timer itself, so the interval it sets
    // governs the next tick.
    tmr.OnTimer = [&] { TmrBlocks_Timer(*g, rnd, tmr); };
    Brick(SLOT_FIRST_BRICK).Kind = KIND_EMPTY;

    // Scripted in the order the handler draws: the empty first slot's value, then the interval's.
    rnd.Push(0.12f);
    rnd.Push(0.5f);  // next tick after 10000 ms
    clock.AdvanceMillis(60000);
    ASSERT_TRUE(tmr.Poll());
    EXPECT_EQ(tmr.Interval(), 10000);

    Brick(SLOT_FIRST_BRICK).Kind = KIND_EMPTY;
    rnd.Push(0.12f);
    rnd.Push(0.0f);  // interval 0
    // One millisecond short of the new interval must not tick and the next one must, which shows
    // that the 10000 counts from the last tick.
    clock.AdvanceMillis(9999);
    EXPECT_FALSE(tmr.Poll());
    clock.AdvanceMillis(1);
    ASSERT_TRUE(tmr.Poll());
    EXPECT_EQ(Brick(SLOT_FIRST_BRICK).Kind, KIND_BRICK);
    EXPECT_EQ(tmr.Interval(), 0);

    // Across a new level and hours of play, nothing ticks again.
    NewLevel(*g, rnd);
    // With the whole wall gone, a tick would have every slot to choose from, so the wall staying
    // empty is strong evidence that the handler did not run.
    for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) Brick(i).Kind = KIND_EMPTY;
    for (int hour = 0; hour < 5; ++hour) {
        clock.AdvanceMillis(3600 * 1000);
        EXPECT_FALSE(tmr.Poll());
    }
    EXPECT_EQ(tmr.Interval(), 0);
    for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) EXPECT_EQ(Brick(i).Kind, KIND_EMPTY);
}

}  // namespace
}  // namespace kiv
