// The game world: the sprite table and the game's variables. Nothing else holds game state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vertex.h"

namespace kiv {

struct CornerColor {
    int16_t R = 0, G = 0, B = 0;
};

// Corner order for Verts and Colors: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
struct Sprite {
    int16_t Kind = 0;
    TLVertex Verts[4] = {};
    int16_t X = 0, Y = 0, W = 0, H = 0;
    CornerColor Colors[4] = {};
};

struct BallMotion {
    int16_t DirX = 0;  // 0 still, 1 left, 2 right
    int16_t DirY = 0;  // 0 still, 1 up, 2 down
    float Speed = 0;   // pixels per pass along each moving axis
    int16_t Hits = 0;  // bricks since the last speed step
};

constexpr int16_t KIND_EMPTY = 0;
constexpr int16_t KIND_PADDLE = 1;
constexpr int16_t KIND_BACKGROUND = 2;
constexpr int16_t KIND_BRICK = 3;
constexpr int16_t KIND_BALL = 4;

constexpr int SLOT_BACKGROUND = 1;
constexpr int SLOT_PADDLE = 2;
constexpr int SLOT_FIRST_BRICK = 3;
constexpr int SLOT_LAST_BRICK = 112;
constexpr int SLOT_BALL = 113;
constexpr int SPRITE_SLOTS = 1001;  // slots 0..1000

// The sprite table, indexed like an array; an index outside 0..1000 raises
// err::SubscriptOutOfRange.
class SpriteTable {
public:
    Sprite& operator[](size_t slot) {
        Check(slot);
        return slots_[slot];
    }
    const Sprite& operator[](size_t slot) const {
        Check(slot);
        return slots_[slot];
    }
    // Slots first..last as one writable run.
    std::span<Sprite> Slots(size_t first, size_t last) {
        CheckRun(first, last);
        return std::span<Sprite>(slots_).subspan(first, last - first + 1);
    }
    std::span<const Sprite> Slots(size_t first, size_t last) const {
        CheckRun(first, last);
        return std::span<const Sprite>(slots_).subspan(first, last - first + 1);
    }
    static constexpr size_t size() { return SPRITE_SLOTS; }

private:
    static void Check(size_t slot) {
        if (slot >= SPRITE_SLOTS) OutOfRange(slot);
    }
    static void CheckRun(size_t first, size_t last) {
        if (first > last || last >= SPRITE_SLOTS) OutOfRange(first > last ? first : last);
    }
    [[noreturn]] static void OutOfRange(size_t slot);

    std::array<Sprite, SPRITE_SLOTS> slots_{};
};

struct GameState {
    // Game variables.
    BallMotion Ball;
    int16_t BallLaunched = 0;  // 1 in play, 0 waiting on the paddle
    int16_t BlocksLeft = 0;
    int32_t Score = 0;
    int32_t Level = 0;
    // The sprite table.
    SpriteTable Sprites;
    // Program flow.
    int16_t ScreenWidth = 0, ScreenHeight = 0;
    int16_t MouseX = 0;
    int16_t Running = 0;  // -1 while the main loop runs
};

}  // namespace kiv
