// The sprite table: writable and read-only access reach the same slots, runs are views of
// them, and a copy carries them all.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "game_fixture.h"

namespace kiv {
namespace {

TEST(SpriteTable, AccessRunsAndCopiesShareTheSameSlots) {
    auto g = std::make_unique<GameState>();
    SpriteTable& t = g->Sprites;
    EXPECT_EQ(std::as_const(t)[900].Kind, KIND_EMPTY);  // a new table is empty

    t[7].Kind = KIND_BRICK;
    EXPECT_EQ(std::as_const(t)[7].Kind, KIND_BRICK);
    Sprite& kept = t[40];  // a reference kept for later writes
    kept.Kind = KIND_BALL;
    EXPECT_EQ(std::as_const(t)[40].Kind, KIND_BALL);

    const auto run = t.Slots(10, 600);
    EXPECT_EQ(run.size(), 591u);
    EXPECT_EQ(&run.front(), &std::as_const(t)[10]);
    EXPECT_EQ(&run.back(), &std::as_const(t)[600]);
    EXPECT_EQ(run[30].Kind, KIND_BALL);

    t[SPRITE_SLOTS - 1].Kind = KIND_BALL;
    auto copy = std::make_unique<GameState>(*g);
    EXPECT_EQ(std::as_const(copy->Sprites)[40].Kind, KIND_BALL);
    EXPECT_EQ(std::as_const(copy->Sprites)[SPRITE_SLOTS - 1].Kind, KIND_BALL);
    EXPECT_EQ(std::as_const(copy->Sprites)[7].Kind, KIND_BRICK);
}

// A level fills slots 1..113 and nothing past them.
TEST(SpriteTable, ALevelPutsNoSpritePastTheBall) {
    DefaultRandom rnd;
    auto g = testing::LaidOut(640, 480, rnd);
    EXPECT_EQ(std::as_const(g->Sprites)[SLOT_BALL].Kind, KIND_BALL);
    for (size_t slot = SLOT_BALL + 1; slot < SpriteTable::size(); ++slot)
        EXPECT_EQ(std::as_const(g->Sprites)[slot].Kind, KIND_EMPTY) << slot;
}

}  // namespace
}  // namespace kiv
