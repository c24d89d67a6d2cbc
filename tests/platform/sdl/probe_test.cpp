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

TEST(HardwareProbe, NotStartedOnceSdlRuns) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    StartHardwareProbe();
    EXPECT_EQ(ProbedHardware("dummy", 0), std::nullopt);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EndHardwareProbe();
}

}  // namespace
}  // namespace kiv::gfx::detail
