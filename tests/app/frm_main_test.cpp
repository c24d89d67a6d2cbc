// The game window through the real event pump: input reaches the rules, and the three timers
// tick on the injectable clock with the toolkit's rules (counted from creation, merged).
#include <gtest/gtest.h>

#include <memory>

#include "app/frm_main.h"
#include "game/game.h"
#include "platform/toolkit.h"
#include "tests/support/dummy_driver_toolkit.h"
#include "tests/support/toolkit_input.h"

namespace kiv {
namespace {

struct GameWindowRig : test::DummyDriverToolkit {
    GameWindowRig() : DummyDriverToolkit({.tag = "frm-main", .startMicros = 10'000'000}) {
        game.ScreenWidth = 640;
        game.ScreenHeight = 480;
        NewLevel(game, random);
        window = std::make_unique<FrmMain>(*tk, game);
        window->Touch();  // the timers count from here
        drawsAtStart = random.Draws();
    }
    // Shown, as the game shows it before its loop: a hidden window takes no input.
    void Show() { window->Show(false, nullptr); }
    void AdvanceAndPump(uint64_t ms) {
        clock.AdvanceMillis(ms);
        tk->DoEvents();
    }

    GameState game;
    std::unique_ptr<FrmMain> window;
    int64_t drawsAtStart = 0;
};

TEST(GameWindow, MouseMovesCarryTheWaitingBallAndAClickLaunchesItOnce) {
    GameWindowRig rig;
    rig.Show();
    test::InjectMouseMove(*rig.tk, *rig.window, 100, 200);
    rig.tk->DoEvents();
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].X, 100);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].Y, 480 - 32);
    EXPECT_EQ(rig.game.Sprites[SLOT_BALL].X, 132);
    EXPECT_EQ(rig.game.Sprites[SLOT_BALL].Y, 480 - 32 - 11);

    rig.random.Push(0.8f);
    test::InjectClick(*rig.tk, *rig.window, 100, 200);
    rig.tk->DoEvents();
    EXPECT_EQ(rig.game.BallLaunched, 1);
    EXPECT_EQ(rig.game.Ball.DirX, 2);
    EXPECT_EQ(rig.game.Ball.DirY, 1);
    EXPECT_EQ(rig.random.Draws(), rig.drawsAtStart + 1);

    // In flight: a click draws nothing, a move leaves the ball alone.
    test::InjectClick(*rig.tk, *rig.window, 100, 200);
    test::InjectMouseMove(*rig.tk, *rig.window, 300, 200);
    rig.tk->DoEvents();
    EXPECT_EQ(rig.random.Draws(), rig.drawsAtStart + 1);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].X, 300);
    EXPECT_EQ(rig.game.Sprites[SLOT_BALL].X, 132);
}

TEST(GameWindow, OnlyEscapeStopsTheLoop) {
    GameWindowRig rig;
    rig.Show();
    rig.game.Running = -1;
    test::InjectKeyDown(*rig.tk, *rig.window, 'A');
    test::InjectKeyDown(*rig.tk, *rig.window, key::Return);
    rig.tk->DoEvents();
    EXPECT_EQ(rig.game.Running, -1);
    test::InjectKeyDown(*rig.tk, *rig.window, key::Escape);
    rig.tk->DoEvents();
    EXPECT_EQ(rig.game.Running, 0);
}

TEST(GameWindow, PaddleNarrowsEveryNineSecondsToMinusOneAfterSixtyFiveTicks) {
    GameWindowRig rig;
    rig.AdvanceAndPump(8999);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].W, 64);
    rig.AdvanceAndPump(1);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].W, 63);
    for (int i = 1; i < 65; ++i) rig.AdvanceAndPump(9000);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].W, -1);
}

TEST(GameWindow, TicksThatFellDueDuringALongPassArriveOnce) {
    GameWindowRig rig;
    // A pass of a minute and a half: nine paddle ticks and four speed ticks fell due.
    rig.AdvanceAndPump(90'000);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].W, 63);
    EXPECT_FLOAT_EQ(rig.game.Ball.Speed, 3.0f);
    // The count starts afresh from the merged tick.
    rig.AdvanceAndPump(8'999);
    EXPECT_EQ(rig.game.Sprites[SLOT_PADDLE].W, 63);
}

TEST(GameWindow, RegrowthWithTheWallStandingDraws110AndChangesNothing) {
    GameWindowRig rig;
    rig.AdvanceAndPump(60'000);
    EXPECT_EQ(rig.random.Draws(), rig.drawsAtStart + 110);
    EXPECT_EQ(rig.window->TmrBlocks.Interval(), 60000);
}

TEST(GameWindow, RegrowthThatSetsIntervalZeroStopsForGood) {
    GameWindowRig rig;
    rig.game.Sprites[SLOT_FIRST_BRICK].Kind = KIND_EMPTY;
    rig.random.Push(0.15f);  // d = 2: the first slot grows back
    rig.random.Push(0.0f);   // the next interval: 0
    rig.AdvanceAndPump(60'000);
    EXPECT_EQ(rig.game.Sprites[SLOT_FIRST_BRICK].Kind, KIND_BRICK);
    EXPECT_EQ(rig.window->TmrBlocks.Interval(), 0);
    rig.game.Sprites[SLOT_FIRST_BRICK].Kind = KIND_EMPTY;
    const int64_t draws = rig.random.Draws();
    for (int i = 0; i < 10; ++i) rig.AdvanceAndPump(3'600'000);
    EXPECT_EQ(rig.random.Draws(), draws);
    EXPECT_EQ(rig.game.Sprites[SLOT_FIRST_BRICK].Kind, KIND_EMPTY);
}

}  // namespace
}  // namespace kiv
