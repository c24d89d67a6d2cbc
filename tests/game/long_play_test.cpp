// Many passes of unscripted play with the handlers and timers mixed in: no error, and the
// rules' invariants hold throughout.
#include <gtest/gtest.h>

#include "core/controls.h"
#include "game_fixture.h"

namespace kiv {
namespace {

TEST(LongPlay, HoldsItsInvariantsWithoutAnError) {
    DefaultRandom rnd;
    auto g = testing::LaidOut(800, 600, rnd);
    Timer tmrBlocks("TmrBlocks", 60000);
    int32_t levelsSeen = 1, losses = 0;
    for (int pass = 1; pass <= 200000; ++pass) {
        const int32_t scoreBefore = g->Score;
        ASSERT_EQ(test::ErrorNumber([&] { UpdateGame(*g, rnd); }), 0) << "pass " << pass;
        if (g->Score == scoreBefore - 5) ++losses;
        levelsSeen = g->Level;

        ASSERT_GE(g->Ball.Hits, 0);
        ASSERT_LE(g->Ball.Hits, 2);
        ASSERT_GE(g->BlocksLeft, 0);
        ASSERT_LE(g->BlocksLeft, 110);
        ASSERT_GE(g->Ball.Speed, 2.0f);
        for (int i = SLOT_FIRST_BRICK; i <= SLOT_LAST_BRICK; ++i) {
            const Sprite& b = g->Sprites[i];
            ASSERT_TRUE(b.Kind == KIND_BRICK || b.Kind == KIND_EMPTY);
            ASSERT_EQ(b.W, 32);
            ASSERT_EQ(b.H, 16);
        }
        // At this width the wall never reaches the paddle: a waiting ball lies still above it.
        if (g->BallLaunched == 0) {
            ASSERT_EQ(g->Ball.DirX, 0);
            ASSERT_EQ(g->Ball.DirY, 0);
            ASSERT_LT(g->Sprites[SLOT_BALL].Y, g->Sprites[SLOT_PADDLE].Y);
        }

        // A player who mostly follows the ball, launches at once and lets the timers run fast.
        if (pass % 7 != 0) {
            const float x = float(g->Sprites[SLOT_BALL].X % 800 - 32 + pass % 13);
            FrmMain_MouseMove(*g, 0, 0, x, 0);
        }
        if (g->BallLaunched == 0) FrmMain_Click(*g, rnd);
        if (pass % 400 == 0) TmrSkrink_Timer(*g);
        if (pass % 3000 == 0) TmrSpeed_Timer(*g);
        if (pass % 900 == 0 && tmrBlocks.Interval() != 0) TmrBlocks_Timer(*g, rnd, tmrBlocks);
    }
    // The run went through several levels and lost the ball now and then.
    EXPECT_GT(levelsSeen, 1);
    EXPECT_GT(losses, 0);
    // Nothing in play puts a sprite in a slot past the ball.
    for (size_t slot = SLOT_BALL + 1; slot < SpriteTable::size(); ++slot)
        EXPECT_EQ(std::as_const(g->Sprites)[slot].Kind, KIND_EMPTY) << slot;
    RecordProperty("levels", levelsSeen);
    RecordProperty("losses", losses);
}

}  // namespace
}  // namespace kiv
