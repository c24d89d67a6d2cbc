// The sprite table's records of the writable accesses it hands out: how far slots have been
// handed out, which bounds the per-pass walks and must never fall behind a slot that may hold a
// sprite, and which slots changed since the last visit, which the quad rebuild relies on to
// skip the rest.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

std::vector<size_t> Visit(SpriteTable& t) {
    std::vector<size_t> seen;
    t.ForEachChanged([&](size_t slot, Sprite& s) {
        EXPECT_EQ(&s, &std::as_const(t)[slot]);
        seen.push_back(slot);
    });
    return seen;
}

std::vector<size_t> SlotRun(size_t first, size_t last) {
    std::vector<size_t> v;
    for (size_t i = first; i <= last; ++i) v.push_back(i);
    return v;
}

TEST(SpriteTable, WritableAccessesAreVisitedOnceInSlotOrder) {
    auto g = std::make_unique<GameState>();
    SpriteTable& t = g->Sprites;
    EXPECT_EQ(Visit(t), std::vector<size_t>{});
    EXPECT_EQ(std::as_const(t)[50].X, 0);  // reading marks nothing
    EXPECT_EQ(std::as_const(t).Slots(0, 1000).size(), size_t{SPRITE_SLOTS});
    EXPECT_EQ(Visit(t), std::vector<size_t>{});

    // Either side of each 64-slot boundary, the first and the last slot, out of order and twice.
    for (size_t slot : {1000u, 64u, 7u, 63u, 0u, 64u, 127u, 128u}) t[slot].X = 1;
    EXPECT_FALSE(t.Changed(1));
    EXPECT_TRUE(t.Changed(63) && t.Changed(64) && t.Changed(1000));
    EXPECT_EQ(Visit(t), (std::vector<size_t>{0, 7, 63, 64, 127, 128, 1000}));
    EXPECT_EQ(Visit(t), std::vector<size_t>{});  // a visit leaves nothing changed
    EXPECT_FALSE(t.Changed(64));

    // A copy carries the marks; visiting one table leaves the other's alone.
    t[113].X = 2;
    auto copy = std::make_unique<GameState>(*g);
    EXPECT_EQ(Visit(copy->Sprites), std::vector<size_t>{113});
    EXPECT_EQ(Visit(t), std::vector<size_t>{113});
}

TEST(SpriteTable, AWritableRunMarksExactlyItsSlots) {
    const struct {
        size_t first, last;
    } runs[] = {{0, 0}, {5, 5}, {63, 64}, {60, 70}, {0, 63}, {64, 127}, {3, 112}, {1, 113}, {900, 1000}, {0, 1000}};
    for (const auto& r : runs) {
        auto g = std::make_unique<GameState>();
        g->Sprites.Slots(r.first, r.last);
        EXPECT_EQ(Visit(g->Sprites), SlotRun(r.first, r.last)) << r.first << ".." << r.last;
        EXPECT_EQ(g->Sprites.TouchedEnd(), r.last + 1);
    }
}

// A visit that fails part-way has done the slots before the failing one; that one and the
// rest are still to do, so the next visit meets the same failure again.
TEST(SpriteTable, AVisitThatThrowsLeavesItsSlotAndTheLaterOnesChanged) {
    auto g = std::make_unique<GameState>();
    SpriteTable& t = g->Sprites;
    for (size_t slot : {2u, 40u, 63u, 70u, 113u}) t[slot].X = 1;
    std::vector<size_t> seen;
    EXPECT_THROW(t.ForEachChanged([&](size_t slot, Sprite&) {
        seen.push_back(slot);
        if (slot == 40) throw std::runtime_error("fails");
    }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<size_t>{2, 40}));
    EXPECT_EQ(Visit(t), (std::vector<size_t>{40, 63, 70, 113}));
}

// A pass reads the wall through the const table, so only what it moved or knocked out is
// rebuilt afterwards, and never the whole wall.
class WhatAPassChanges : public testing::GameAt640 {
protected:
    std::vector<size_t> Changed() { return Visit(g->Sprites); }
};

TEST_F(WhatAPassChanges, OnlyTheSpritesAPassOrAHandlerWrote) {
    Changed();  // the level as laid out
    PutBall(320, 300, 2, 0, 2);
    g->BallLaunched = 1;
    Changed();
    UpdateGame(*g, rnd);
    EXPECT_EQ(Changed(), std::vector<size_t>{SLOT_BALL});  // in flight under the wall

    const Sprite& brick = std::as_const(g->Sprites)[40];
    PutBall(int16_t(brick.X + 5), int16_t(brick.Y + 5), 0, 1, 0);
    Changed();
    UpdateGame(*g, rnd);
    EXPECT_EQ(std::as_const(g->Sprites)[40].Kind, KIND_EMPTY);
    EXPECT_EQ(Changed(), (std::vector<size_t>{40, SLOT_BALL}));

    PutBall(100, 480, 0, 2, 0);  // lost: the paddle is reset and the ball put back on it
    Changed();
    UpdateGame(*g, rnd);
    EXPECT_EQ(g->BallLaunched, 0);
    EXPECT_EQ(Changed(), (std::vector<size_t>{SLOT_PADDLE, SLOT_BALL}));

    FrmMain_MouseMove(*g, 0, 0, 200, 10);  // waiting: the ball rides along
    EXPECT_EQ(Changed(), (std::vector<size_t>{SLOT_PADDLE, SLOT_BALL}));
    g->BallLaunched = 1;
    FrmMain_MouseMove(*g, 0, 0, 210, 10);
    EXPECT_EQ(Changed(), std::vector<size_t>{SLOT_PADDLE});
}

}  // namespace
}  // namespace kiv
