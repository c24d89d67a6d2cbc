// Windows on an X screen without a window manager, on a private Xvfb: telling whether a manager
// runs, and a window put over an area of the screen and given the focus where none does.
#include "platform/x11/unmanaged.h"

#include <gtest/gtest.h>
#include <stdlib.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/wm_hints.h"
#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

class UnmanagedTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("DISPLAY", server_.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    }
    void TearDown() override {
        for (SDL_Window* w : windows_) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* MakeWindow(Uint32 flags) {
        SDL_Window* w = SDL_CreateWindow("unmanaged", 10, 10, 100, 80, flags);
        EXPECT_NE(w, nullptr) << SDL_GetError();
        if (w) windows_.push_back(w);
        return w;
    }

    static Display* XDisplay(SDL_Window* w) { return Info(w).info.x11.display; }
    static ::Window XWindow(SDL_Window* w) { return Info(w).info.x11.window; }

    // "X Y W H" of the window's area on the screen.
    static std::string Geometry(SDL_Window* w) {
        Display* dpy = XDisplay(w);
        XSync(dpy, False);
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, XWindow(w), &a);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(dpy, XWindow(w), a.root, 0, 0, &x, &y, &child);
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(a.width) + " " +
               std::to_string(a.height);
    }

    static ::Window Focus(SDL_Window* w) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(XDisplay(w), &focus, &revert);
        return focus;
    }

    test::Xvfb server_;

private:
    static SDL_SysWMinfo Info(SDL_Window* w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(w, &info));
        return info;
    }
    std::vector<SDL_Window*> windows_;
};

// Polls `done` for up to ten seconds: another client's requests reach the server in their own time.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(UnmanagedTest, AManagerOwnsTheScreensSelectionOrNamesItsCheckWindowAndIsLeftAlone) {
    SDL_Window* w = MakeWindow(SDL_WINDOW_SHOWN);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(WindowManagerRuns(w));
    const std::string before = Geometry(w);

    // The ways a manager says it runs: the ICCCM selection, or an EWMH check window on the root.
    const std::function<void(Display*, ::Window)> announcements[] = {
        [](Display* d, ::Window own) { XSetSelectionOwner(d, XInternAtom(d, "WM_S0", False), own, CurrentTime); },
        [](Display* d, ::Window own) {
            const long words[1] = {static_cast<long>(own)};
            XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(words), 1);
        },
    };
    for (const auto& announce : announcements) {
        Display* manager = XOpenDisplay(server_.Name().c_str());
        ASSERT_NE(manager, nullptr);
        const ::Window own = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
        announce(manager, own);
        XSync(manager, False);
        EXPECT_TRUE(Eventually([&] { return WindowManagerRuns(w); }));
        // A managed window is the manager's to place.
        EXPECT_FALSE(CoverWithoutManager(w, 0, 0, 640, 480));
        EXPECT_EQ(Geometry(w), before);
        XDeleteProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTING_WM_CHECK", False));
        XCloseDisplay(manager);  // the selection goes with its owner
        EXPECT_TRUE(Eventually([&] { return !WindowManagerRuns(w); }));
    }
}

TEST_F(UnmanagedTest, PlacesTheWindowOverTheAreaAndGivesItTheFocus) {
    SDL_Window* other = MakeWindow(SDL_WINDOW_SHOWN);
    SDL_Window* w = MakeWindow(SDL_WINDOW_SHOWN);
    ASSERT_NE(w, nullptr);
    XSetInputFocus(XDisplay(other), XWindow(other), RevertToParent, CurrentTime);
    XSync(XDisplay(other), False);
    ASSERT_EQ(Focus(w), XWindow(other));

    ASSERT_TRUE(CoverWithoutManager(w, 40, 30, 320, 240));
    EXPECT_EQ(Geometry(w), "40 30 320 240");
    EXPECT_EQ(Focus(w), XWindow(w));
}

TEST_F(UnmanagedTest, AHiddenWindowIsPlacedButNotGivenTheFocusItCannotTake) {
    // The X server refuses the focus to a window that does not show; Xlib's answer to that
    // refusal would end the test program.
    SDL_Window* w = MakeWindow(SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    const ::Window before = Focus(w);
    ASSERT_TRUE(CoverWithoutManager(w, 0, 0, 640, 480));
    EXPECT_EQ(Geometry(w), "0 0 640 480");
    EXPECT_EQ(Focus(w), before);
}

TEST_F(UnmanagedTest, NoWindowOrAnEmptyAreaIsRefused) {
    EXPECT_FALSE(CoverWithoutManager(nullptr, 0, 0, 10, 10));
    SDL_Window* w = MakeWindow(SDL_WINDOW_SHOWN);
    ASSERT_NE(w, nullptr);
    const std::string before = Geometry(w);
    EXPECT_FALSE(CoverWithoutManager(w, 0, 0, 0, 10));
    EXPECT_FALSE(CoverWithoutManager(w, 0, 0, 10, -1));
    EXPECT_EQ(Geometry(w), before);
}

}  // namespace
}  // namespace kiv::x11
