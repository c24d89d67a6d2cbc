// The hardware probe in a child process: its answer reaches the program, and only for the
// video driver it probed with.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/probe.h"

namespace kiv::gfx::detail {
namespace {

// One case per process (gtest_discover_tests runs each alone), started before SDL as in the program.
TEST(HardwareProbe, AnswersForTheDriverItProbedWith) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    StartHardwareProbe();
    // The dummy driver cannot make an accelerated renderer: the child says so for display 0.
    EXPECT_EQ(ProbedHardware("dummy", 0), std::optional<bool>(false));
    // Another driver, or a display the child did not see: no answer, the caller probes itself.
    EXPECT_EQ(ProbedHardware("x11", 0), std::nullopt);
    EXPECT_EQ(ProbedHardware("dummy", 7), std::nullopt);
    EndHardwareProbe();
    EXPECT_EQ(ProbedHardware("dummy", 0), std::nullopt);  // nothing left to ask
}

// A child that a broken driver ended (an X error makes Xlib exit, a crash kills it) answers
// "no hardware" for every display it did not finish, so that the program never tries the driver
// itself; only a finished answer for another driver or fewer displays leaves the caller to probe.
TEST(HardwareProbe, AChildCutOffAnswersNoHardware) {
    struct Case {
        const char* said;
        std::optional<bool> display0, display1;
    };
    const Case cases[] = {
        {"", false, false},                      // died before its first line
        {"x11", false, false},                   // ... in the middle of it
        {"x11\n", false, false},                 // died probing display 0
        {"x11\n1", true, false},                 // display 0 done, died probing display 1
        {"x11\n10\n", true, false},              // finished
        {"x11\n1\n", true, std::nullopt},        // finished, saw one display
        {"wayland\n11\n", std::nullopt, std::nullopt},  // finished with another driver
    };
    for (const Case& c : cases) {
        const ProbeAnswer a = ParseProbeAnswer(c.said);
        EXPECT_EQ(a.For("x11", 0), c.display0) << '"' << c.said << '"';
        EXPECT_EQ(a.For("x11", 1), c.display1) << '"' << c.said << '"';
        EXPECT_EQ(a.For("x11", -1), std::nullopt) << '"' << c.said << '"';
    }
}

TEST(HardwareProbe, NotStartedOnceSdlRuns) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    StartHardwareProbe();
    EXPECT_EQ(ProbedHardware("dummy", 0), std::nullopt);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EndHardwareProbe();
}

}  // namespace
}  // namespace kiv::gfx::detail
