// The sprite table's record of how far writable access has reached: it bounds the per-pass
// walks and must never fall behind a slot that may hold a sprite.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "game_fixture.h"

namespace kiv {
namespace {

TEST(SpriteTable, TouchedEndFollowsEveryWritableAccessAndNeverFalls) {
    auto g = std::make_unique<GameState>();
    SpriteTable& t = g->Sprites;
    EXPECT_EQ(t.TouchedEnd(), 0u);
    EXPECT_EQ(std::as_const(t)[900].Kind, 0);  // reading changes nothing
    EXPECT_EQ(t.TouchedEnd(), 0u);

    t[7].Kind = KIND_BRICK;
    EXPECT_EQ(t.TouchedEnd(), 8u);
    t[3].X = 5;  // below the mark: it stays
    EXPECT_EQ(t.TouchedEnd(), 8u);
    Sprite& kept = t[40];  // a reference kept for later writes counts from when it was taken
    EXPECT_EQ(t.TouchedEnd(), 41u);
    kept.Kind = KIND_BALL;

    const auto run = t.Slots(10, 600);
    EXPECT_EQ(run.size(), 591u);
    EXPECT_EQ(&run.front(), &std::as_const(t)[10]);
    EXPECT_EQ(&run.back(), &std::as_const(t)[600]);
    EXPECT_EQ(t.TouchedEnd(), 601u);

    t[SPRITE_SLOTS - 1].Kind = KIND_BALL;
    EXPECT_EQ(t.TouchedEnd(), size_t{SPRITE_SLOTS});

    // A copy carries the mark with the slots.
    auto copy = std::make_unique<GameState>(*g);
    EXPECT_EQ(copy->Sprites.TouchedEnd(), size_t{SPRITE_SLOTS});
    EXPECT_EQ(std::as_const(copy->Sprites)[40].Kind, KIND_BALL);
}

// A level fills slots 1..113 and nothing past them, so the passes walk 113 slots and not 1000
// (long play, with the handlers and timers, keeps to them too: see LongPlay).
TEST(SpriteTable, ALevelReachesNoSlotPastTheBall) {
    DefaultRandom rnd;
    auto g = testing::LaidOut(640, 480, rnd);
    EXPECT_EQ(g->Sprites.TouchedEnd(), size_t{SLOT_BALL} + 1);
}

}  // namespace
}  // namespace kiv
