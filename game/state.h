// The game world: the sprite table and the game's variables. Nothing else holds game state.
#pragma once

#include <array>
#include <bit>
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

// The sprite table, indexed like an array. It keeps two records of the writable accesses it
// hands out, so the per-pass walks do only the work a pass needs:
// - how far slots have been handed out: every slot from TouchedEnd() on is still as the table
//   was made, empty, so the passes that visit each slot in use can stop there instead of
//   reading a thousand empty slots;
// - which slots were handed out since the quads were last rebuilt (ForEachChanged): in a pass
//   only the ball and the paddle move, so the rebuild touches those and not the whole wall.
// A reference from a writable access is good for writes until the next ForEachChanged; take a
// new one after it. Reading through a const table marks nothing.
class SpriteTable {
public:
    Sprite& operator[](size_t slot) {
        if (slot >= touched_end_) touched_end_ = slot + 1;
        changed_[slot / 64] |= uint64_t{1} << (slot % 64);
        return slots_[slot];
    }
    const Sprite& operator[](size_t slot) const { return slots_[slot]; }
    // Slots first..last as one writable run: one bookkeeping step for a whole loop.
    std::span<Sprite> Slots(size_t first, size_t last) {
        if (last >= touched_end_) touched_end_ = last + 1;
        for (size_t w = first / 64; w <= last / 64; ++w) {
            const size_t lo = w == first / 64 ? first % 64 : 0, hi = w == last / 64 ? last % 64 : 63;
            changed_[w] |= (~uint64_t{0} << lo) & (~uint64_t{0} >> (63 - hi));
        }
        return std::span<Sprite>(slots_).subspan(first, last - first + 1);
    }
    std::span<const Sprite> Slots(size_t first, size_t last) const {
        return std::span<const Sprite>(slots_).subspan(first, last - first + 1);
    }
    static constexpr size_t size() { return SPRITE_SLOTS; }
    // One past the highest slot ever reached through a writable access; 0 for a new table.
    size_t TouchedEnd() const { return touched_end_; }
    // Whether the slot was handed out for writing since the last ForEachChanged.
    bool Changed(size_t slot) const { return (changed_[slot / 64] >> (slot % 64)) & 1; }
    // Calls fn(slot, sprite) for each changed slot, in slot order; fn must not use the table
    // itself. A slot counts as unchanged once fn has returned for it: if fn throws, that slot
    // and the ones after it stay changed.
    template <class Fn>
    void ForEachChanged(Fn&& fn) {
        const size_t words = (touched_end_ + 63) / 64;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t word = changed_[w];
            if (word == 0) continue;
            // From the first changed slot of the word to its last, one slot after the other:
            // a walk with plain addresses keeps a whole changed wall as fast as a walk of
            // every slot, and a pass that changed two sprites still visits two slots.
            const size_t first = w * 64 + static_cast<size_t>(std::countr_zero(word));
            const size_t last = w * 64 + 63 - static_cast<size_t>(std::countl_zero(word));
            size_t slot = first;
            try {
                for (; slot <= last; ++slot)
                    if ((word >> (slot % 64)) & 1) fn(slot, slots_[slot]);
            } catch (...) {
                changed_[w] = word & (~uint64_t{0} << (slot % 64));
                throw;
            }
            changed_[w] = 0;
        }
    }

private:
    std::array<Sprite, SPRITE_SLOTS> slots_{};
    std::array<uint64_t, (SPRITE_SLOTS + 63) / 64> changed_{};
    size_t touched_end_ = 0;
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
