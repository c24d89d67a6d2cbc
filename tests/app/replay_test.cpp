// A replay: a fixed player script (mouse moves that follow the ball with a drifting offset,
// clicks while the ball waits, 60 Hz clock steps) drives a few thousand passes of the real main
// loop headless. The outcome is recorded in tests/fixtures/replay/; any change to the rules, the
// order of random draws, the timers or the loop shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/program.h"
#include "core/clock.h"
#include "core/error.h"
#include "core/random.h"
#include "tests/support/dummy_driver_toolkit.h"
#include "tests/support/scripted_graphics.h"
#include "tests/support/toolkit_input.h"

namespace kiv {
namespace {

struct Outcome {
    int32_t score, level;
    int16_t blocksLeft, ballX, ballY, dirX, dirY, launched, paddleW;
    float speed;
    int losses;
};

Outcome Replay(int passes) {
    DefaultRandom random;  // the program's own unseeded sequence
    test::DummyDriverToolkit h({.tag = "replay", .random = &random, .programFolder = KIV_SOURCE_DIR});
    ManualClock& clock = h.clock;
    Outcome out{};
    {
        Toolkit& tk = *h.tk;
        auto script = std::make_shared<gfx::Script>();
        script->adapters.push_back(gfx::ScriptedAdapter::Named("Replay", {{640, 480, 60, gfx::D3DFMT_X8R8G8B8}}));
        Program p(tk, [script] { return gfx::CreateScriptedGraphics(script); });
        Main(p);
        p.frmEnum.CmbFullscreen.SetListIndex(1);
        p.frmEnum.Hide();  // as the confirmation's Ok leaves it

        int n = 0;
        int losses = 0;
        int16_t lastScore = 0;
        // The main loop's passes, with the player's moves before each.
        const auto beforePass = [&](Program& prog) {
            const GameState& g = prog.Game;
            if (n > 0 && g.BallLaunched == 0 && g.Score < lastScore) ++losses;
            lastScore = static_cast<int16_t>(std::clamp(g.Score, -32768, 32767));
            script->ClearLog();
            clock.AdvanceMicros(16'667);
            if (n % 3 == 0) {
                const int wobble = ((n / 97) % 7) * 6 - 18;
                const int x = std::clamp(g.Sprites[SLOT_BALL].X - 30 + wobble, 0, 639);
                test::InjectMouseMove(tk, prog.frmMain, x, 300);
            }
            if (g.BallLaunched == 0 && n % 40 == 20) test::InjectClick(tk, prog.frmMain, 300, 300);
            if (n == passes) test::InjectKeyDown(tk, prog.frmMain, key::Escape);
            ++n;
        };
        try {
            PrepareGame(p);
            while (p.Game.Running != 0) {
                beforePass(p);
                GamePass(p);
            }
            p.frmMain.Unload();  // ends the program, as the main loop's end does
        } catch (const ProgramEnded&) {
        }
        const GameState& g = p.Game;
        const Sprite& ball = g.Sprites[SLOT_BALL];
        out = {g.Score,      g.Level,        g.BlocksLeft,
               ball.X,       ball.Y,         g.Ball.DirX,
               g.Ball.DirY,  g.BallLaunched, g.Sprites[SLOT_PADDLE].W,
               g.Ball.Speed, losses};
        EXPECT_EQ(n, passes + 1);
    }
    return out;
}

// The recorded outcome: "name=value" lines, '#' starts a comment.
std::map<std::string, std::string> RecordedOutcome(const std::string& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << "not name=value: " << line;
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

TEST(Replay, TwelveThousandPassesEndAsRecorded) {
    const Outcome o = Replay(12000);
    std::map<std::string, std::string> want = RecordedOutcome(KIV_FIXTURES_DIR "/replay/outcome_12000.txt");
    const std::map<std::string, int> got = {
        {"score", o.score},  {"level", o.level},       {"blocks_left", o.blocksLeft},
        {"ball_x", o.ballX}, {"ball_y", o.ballY},      {"dir_x", o.dirX},
        {"dir_y", o.dirY},   {"launched", o.launched}, {"paddle_w", o.paddleW},
        {"losses", o.losses}};
    for (const auto& [name, value] : got) {
        ASSERT_TRUE(want.count(name)) << "the fixture records no " << name;
        EXPECT_EQ(std::to_string(value), want[name]) << name;
        want.erase(name);
    }
    ASSERT_TRUE(want.count("speed")) << "the fixture records no speed";
    EXPECT_FLOAT_EQ(o.speed, std::stof(want["speed"]));
    want.erase("speed");
    EXPECT_TRUE(want.empty()) << "the fixture records " << want.begin()->first << ", which the replay does not give";
}

}  // namespace
}  // namespace kiv
