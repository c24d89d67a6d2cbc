// Game logic of one pass: UpdateGame and UpdateSprites (the rebuild of every quad in use), over
// a full wall and over a wall with half its bricks knocked out, the ball in flight; and the
// rebuild alone, next to the floor of only storing the same vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/random.h"
#include "game/game.h"
#include "render/sprites.h"

namespace kiv {
namespace {

// Level 1 at 640x480 with the ball flying level across the playfield under the wall: it turns
// at both side edges forever, so every pass does the same work and the wall stays as it is.
std::unique_ptr<GameState> Flying(bool halfWall) {
    auto g = std::make_unique<GameState>();
    g->ScreenWidth = 640;
    g->ScreenHeight = 480;
    DefaultRandom random;
    NewLevel(*g, random);
    if (halfWall)
        for (int slot = SLOT_FIRST_BRICK; slot <= SLOT_LAST_BRICK; slot += 2) g->Sprites[slot].Kind = KIND_EMPTY;
    g->BallLaunched = 1;
    g->Ball.DirX = 2;
    g->Ball.DirY = 0;
    g->Sprites[SLOT_BALL].X = 320;
    g->Sprites[SLOT_BALL].Y = 300;
    return g;
}

void BM_LogicPass(benchmark::State& state) {
    auto g = Flying(state.range(0) != 0);
    DefaultRandom random;
    const int16_t expected = state.range(0) != 0 ? 55 : 110;
    for (auto _ : state) {
        UpdateGame(*g, random);
        UpdateSprites(*g);
        benchmark::DoNotOptimize(g->Sprites[SLOT_BALL].Verts[0]);
        benchmark::ClobberMemory();
    }
    state.counters["bricks"] = g->BlocksLeft;
    if (g->Level != 1 || g->BlocksLeft != expected) state.SkipWithError("the wall changed");
}
BENCHMARK(BM_LogicPass)->ArgName("half_wall")->Arg(0)->Arg(1);

void BM_UpdateGameOnly(benchmark::State& state) {
    auto g = Flying(state.range(0) != 0);
    DefaultRandom random;
    for (auto _ : state) {
        UpdateGame(*g, random);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateGameOnly)->ArgName("half_wall")->Arg(0)->Arg(1);

// The rebuild of every quad in use alone.
void BM_UpdateSpritesOnly(benchmark::State& state) {
    auto g = Flying(state.range(0) != 0);
    for (auto _ : state) {
        UpdateSprites(*g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateSpritesOnly)->ArgName("half_wall")->Arg(0)->Arg(1);

// The floor of a rebuild on this machine: the same 128 bytes of vertices written into each
// slot in use of the same table, with nothing computed. It walks the whole table, as the
// rebuild does, not only the slots a level fills.
void BM_VertexStoresFloor(benchmark::State& state) {
    auto g = Flying(state.range(0) != 0);
    const TLVertex v{1, 2, 0, 1, 3, 0, 1, 1};
    for (auto _ : state) {
        for (Sprite& s : g->Sprites.Slots(SLOT_BACKGROUND, SpriteTable::size() - 1)) {
            if (s.Kind <= 0) continue;
            for (TLVertex& corner : s.Verts) std::memcpy(&corner, &v, sizeof v);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VertexStoresFloor)->ArgName("half_wall")->Arg(0)->Arg(1);

}  // namespace
}  // namespace kiv

BENCHMARK_MAIN();
