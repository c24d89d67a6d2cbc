// The hardware probe in a child process: its answer reaches the program, and only for the
// video driver it probed with.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
        {"", false, false},                             // died before its first line
        {"x11", false, false},                          // ... in the middle of it
        {"x11\n", false, false},                        // died probing display 0
        {"x11\n1", true, false},                        // display 0 done, died probing display 1
        {"x11\n10\n", true, false},                     // finished
        {"x11\n1\n", true, std::nullopt},               // finished, saw one display
        {"wayland\n11\n", std::nullopt, std::nullopt},  // finished with another driver
        {"x11\n1*\n", true, true},                      // one answer for the X server's every display
        {"x11\n0*\n", false, false},
        {"x11\n1*", true, true},  // ... complete with its "*"
    };
    for (const Case& c : cases) {
        const ProbeAnswer a = ParseProbeAnswer(c.said);
        EXPECT_EQ(a.For("x11", 0), c.display0) << '"' << c.said << '"';
        EXPECT_EQ(a.For("x11", 1), c.display1) << '"' << c.said << '"';
        EXPECT_EQ(a.For("x11", -1), std::nullopt) << '"' << c.said << '"';
    }
}

// Mesa's rasterisers draw with the processor: not the hardware device type, unless asked for.
TEST(HardwareProbe, SoftwareGlCountsAsHardwareOnlyWhenAsked) {
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
    };
    for (const char* asked : {static_cast<const char*>(nullptr), "0", "yes", "1"}) {
        if (asked)
            setenv("KIV_SOFTWARE_HAL", asked, 1);
        else
            unsetenv("KIV_SOFTWARE_HAL");
        const bool allowed = asked && std::string(asked) == "1";
        EXPECT_EQ(SoftwareHalAsked(), allowed) << (asked ? asked : "unset");
        for (const auto& [name, software] : names) {
            EXPECT_EQ(IsSoftwareGlRenderer(name), software) << name;
            EXPECT_EQ(CountsAsHardware(name), !software || allowed)
                << name << ", KIV_SOFTWARE_HAL " << (asked ? asked : "unset");
        }
    }
    unsetenv("KIV_SOFTWARE_HAL");
}

// An X server without a graphics card's GL answers "none" for every display without a child:
// there is no GL to load. Asked for GL's own name (KIV_SOFTWARE_HAL=1), a child loads it.
TEST(HardwareProbe, NoChildWhereTheServerHasNoHardwareGl) {
    setenv("DISPLAY", ":999", 1);  // never connected to here
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("KIV_SOFTWARE_HAL");
    StartHardwareProbe(false);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "a child was forked";
    EXPECT_EQ(ProbedHardware("x11", 0), std::optional<bool>(false));
    EXPECT_EQ(ProbedHardware("x11", 3), std::optional<bool>(false));
    EXPECT_EQ(ProbedHardware("wayland", 0), std::nullopt);
    EndHardwareProbe();
    EXPECT_EQ(ProbedHardware("x11", 0), std::nullopt);

    setenv("KIV_SOFTWARE_HAL", "1", 1);
    StartHardwareProbe(false);
    EXPECT_NE(waitpid(-1, nullptr, WNOHANG), -1) << "no child was forked";
    // The child finds no server at :999 to make a GL context on: no hardware.
    EXPECT_EQ(ProbedHardware("x11", 0), std::optional<bool>(false));
    EndHardwareProbe();
    unsetenv("KIV_SOFTWARE_HAL");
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
