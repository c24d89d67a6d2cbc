// The mode guardian without an X server: its protocol, and what it restores (through a fake
// restore function) for each way the game's side of the socket can end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/x11/mode_guardian.h"

namespace kiv::x11 {
namespace {

CrtcSnapshot Desktop(uint64_t mode = 0x48) {
    CrtcSnapshot s;
    s.display = ":7";
    s.screen = 0;
    s.crtc = 0x3f;
    s.mode = mode;
    s.x = 1280;
    s.y = 0;
    s.rotation = 1;
    s.outputs = {0x40, 0x41};
    s.screenWidth = 2560;
    s.screenHeight = 1024;
    s.screenWidthMm = 677;
    s.screenHeightMm = 271;
    return s;
}

TEST(GuardianProtocol, WatchLineReadsBackAsTheSameSnapshot) {
    for (const CrtcSnapshot& s : {Desktop(), [] {
                                      CrtcSnapshot none = Desktop();
                                      none.outputs.clear();
                                      none.x = -640;
                                      return none;
                                  }()}) {
        const auto back = ParseWatchLine(WatchLine(s));
        ASSERT_TRUE(back) << WatchLine(s);
        EXPECT_EQ(*back, s);
    }
}

TEST(GuardianProtocol, MalformedLinesAreRefused) {
    const std::string good = WatchLine(Desktop());
    ASSERT_TRUE(ParseWatchLine(good));
    const std::vector<std::string> bad = {
        "",
        "back",
        "watch",
        good.substr(0, good.rfind(' ')),                  // an output missing
        good + " 66",                                     // one output too many
        "watch :7 0 0 72 1280 0 1 2560 1024 677 271 0",   // no CRTC
        "watch :7 0 63 0 1280 0 1 2560 1024 677 271 0",   // no mode
        "watch :7 0 63 72 1280 0 1 0 1024 677 271 0",     // an empty screen
        "watch :7 0 63 72 12x0 0 1 2560 1024 677 271 0",  // not a number
        "watch :7 0 63 72 1280 0 1 2560 1024 677 271 99999999999999999999",
        "look :7 0 63 72 1280 0 1 2560 1024 677 271 0",
    };
    for (const std::string& line : bad) EXPECT_FALSE(ParseWatchLine(line)) << line;
}

// A socket between a game and a guardian loop run here; the restores it made.
struct Rig {
    Rig() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0); }
    ~Rig() {
        if (sv[0] >= 0) close(sv[0]);
        if (sv[1] >= 0) close(sv[1]);
    }
    void Say(const std::string& text) { ASSERT_EQ(write(sv[1], text.data(), text.size()), ssize_t(text.size())); }
    void CloseGameSide() {
        close(sv[1]);
        sv[1] = -1;
    }
    std::optional<CrtcSnapshot> Guard(pid_t game) {
        return GuardUntilGameEnds(sv[0], game, [&](const CrtcSnapshot& s) { restored.push_back(s); });
    }
    int sv[2] = {-1, -1};
    std::vector<CrtcSnapshot> restored;
};

TEST(Guardian, RestoresTheWatchedModeWhenTheGameGoesWithoutGivingItBack) {
    struct Case {
        const char* name;
        std::vector<std::string> said;  // what the game wrote before its side closed
        std::optional<uint64_t> restoredMode;
    };
    const std::string first = WatchLine(Desktop(0x48)) + "\n", second = WatchLine(Desktop(0x50)) + "\n";
    const std::vector<Case> cases = {
        {"nothing said", {}, std::nullopt},
        {"watched, never given back", {first}, 0x48},
        {"watched, given back", {first, "back\n"}, std::nullopt},
        {"given back, then a second game watched", {first, "back\n", second}, 0x50},
        {"a line in pieces", {first.substr(0, 9), first.substr(9)}, 0x48},
        {"a line cut off by the end", {first, "back\n", second.substr(0, 20)}, std::nullopt},
        {"noise around a watch", {"hello\n", first, "back again\n"}, 0x48},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (const std::string& piece : c.said) rig.Say(piece);
        rig.CloseGameSide();
        const auto result = rig.Guard(getpid());  // a game that lives on: only the socket ends
        if (c.restoredMode) {
            ASSERT_EQ(rig.restored.size(), 1u) << c.name;
            EXPECT_EQ(rig.restored[0].mode, *c.restoredMode) << c.name;
            EXPECT_EQ(result, rig.restored[0]) << c.name;
        } else {
            EXPECT_TRUE(rig.restored.empty()) << c.name;
            EXPECT_FALSE(result) << c.name;
        }
    }
}

TEST(Guardian, RestoresWhenTheGameDiesWhileAnotherProcessStillHoldsItsSocket) {
    // The game's children (the hardware probe, a message box) inherit its side of the socket:
    // its death must count even though the socket stays open.
    Rig rig;
    const pid_t gamePid = fork();
    ASSERT_GE(gamePid, 0);
    if (gamePid == 0) {
        const std::string line = WatchLine(Desktop()) + "\n";
        if (write(rig.sv[1], line.data(), line.size()) != ssize_t(line.size())) _exit(1);
        raise(SIGKILL);
    }
    const auto result = rig.Guard(gamePid);  // this process keeps the game's side open
    int status = 0;
    waitpid(gamePid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(rig.restored.size(), 1u);
    EXPECT_EQ(rig.restored[0], Desktop());
    EXPECT_EQ(result, Desktop());
}

TEST(Guardian, GameSideDoesNothingWithoutAGuardian) {
    // Unit tests start none (no DISPLAY is needed, none is forked): the calls are harmless.
    EXPECT_FALSE(GuardDesktopMode(0, 0, 640, 480));
    DesktopModeGivenBack();
}

}  // namespace
}  // namespace kiv::x11
