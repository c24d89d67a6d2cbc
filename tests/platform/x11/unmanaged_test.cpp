// Windows on an X screen without a window manager, on plain X windows of a private Xvfb: telling
// whether a manager runs, and a window put over an area of the screen and given the focus where
// none does.
#include "platform/x11/unmanaged.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/x11/wm_hints.h"
#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

class UnmanagedTest : public ::testing::Test {
protected:
    XWindowRef Ref(::Window w) const { return {x_.Connection(), w}; }
    test::XClient x_;
};

// Polls `done` for up to ten seconds: the server notices a client that went in its own time.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether the window is out of every manager's hands.
bool OverrideRedirect(Display* dpy, ::Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) != 0 && a.override_redirect;
}

TEST_F(UnmanagedTest, AManagerThatOffersFullScreenIsLeftAloneWhicheverWayItSaysItRuns) {
    const ::Window w = x_.MakeWindow(true);
    const ::Window unmapped = x_.MakeWindow(false);
    Display* dpy = x_.Connection();
    EXPECT_FALSE(WindowManagerRuns(dpy));
    EXPECT_FALSE(WindowManagerRuns(nullptr));
    EXPECT_FALSE(ManagerOffersFullScreen(nullptr));
    const std::string before = x_.Geometry(w);

    // The ways a manager says it runs: the ICCCM selection, or an EWMH check window on the root.
    const std::function<void(Display*, ::Window)> announcements[] = {
        [](Display* d, ::Window own) { XSetSelectionOwner(d, XInternAtom(d, "WM_S0", False), own, CurrentTime); },
        [](Display* d, ::Window own) {
            const long words[1] = {static_cast<long>(own)};
            XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(words), 1);
        },
    };
    for (const auto& announce : announcements) {
        Display* manager = XOpenDisplay(x_.Name().c_str());
        ASSERT_NE(manager, nullptr);
        const ::Window own = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
        announce(manager, own);
        const long supported[2] = {static_cast<long>(XInternAtom(manager, "_NET_WM_STATE", False)),
                                   static_cast<long>(XInternAtom(manager, "_NET_WM_STATE_FULLSCREEN", False))};
        XChangeProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
        XSync(manager, False);
        EXPECT_TRUE(Eventually([&] { return WindowManagerRuns(dpy) && ManagerOffersFullScreen(dpy); }));
        // A managed window is the manager's to place.
        EXPECT_FALSE(KeepFromManager(Ref(unmapped)));
        EXPECT_FALSE(OverrideRedirect(dpy, unmapped));
        EXPECT_FALSE(CoverWithoutManager(Ref(w), 0, 0, 640, 480));
        EXPECT_EQ(x_.Geometry(w), before);
        XDeleteProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTING_WM_CHECK", False));
        XDeleteProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTED", False));
        XCloseDisplay(manager);  // the selection goes with its owner
        EXPECT_TRUE(Eventually([&] { return !WindowManagerRuns(dpy); }));
    }
}

// A manager that does not offer full screen (twm names nothing at all; others list what they
// support without it) would frame the full-screen window, title bar and all: the window is kept
// from it before it maps, and covers the area as with no manager.
TEST_F(UnmanagedTest, WhereNoManagerOffersFullScreenTheUnmappedWindowIsKeptFromAnyAndCovers) {
    Display* dpy = x_.Connection();
    Display* manager = XOpenDisplay(x_.Name().c_str());
    ASSERT_NE(manager, nullptr);
    const ::Window own = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager, XInternAtom(manager, "WM_S0", False), own, CurrentTime);
    const long supported[1] = {static_cast<long>(XInternAtom(manager, "_NET_WM_STATE", False))};
    XChangeProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 1);
    XSync(manager, False);
    ASSERT_TRUE(Eventually([&] { return WindowManagerRuns(dpy); }));
    EXPECT_FALSE(ManagerOffersFullScreen(dpy));

    const ::Window mapped = x_.MakeWindow(true);
    EXPECT_FALSE(KeepFromManager(Ref(mapped)));  // the manager has it already
    EXPECT_FALSE(OverrideRedirect(dpy, mapped));

    const ::Window w = x_.MakeWindow(false);
    ASSERT_TRUE(KeepFromManager(Ref(w)));
    EXPECT_TRUE(OverrideRedirect(dpy, w));
    XMapWindow(dpy, w);
    XSync(dpy, False);
    ASSERT_TRUE(CoverWithoutManager(Ref(w), 0, 0, 640, 480));
    EXPECT_EQ(x_.Geometry(w), "0 0 640 480");
    EXPECT_TRUE(Eventually([&] { return x_.Focus() == w; }));

    XDeleteProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "_NET_SUPPORTED", False));
    XCloseDisplay(manager);
    EXPECT_TRUE(Eventually([&] { return !WindowManagerRuns(dpy); }));
    // With none at all, the same.
    const ::Window alone = x_.MakeWindow(false);
    EXPECT_TRUE(KeepFromManager(Ref(alone)));
    EXPECT_FALSE(KeepFromManager({}));
}

TEST_F(UnmanagedTest, PlacesTheWindowOverTheAreaAndGivesItTheFocus) {
    const ::Window other = x_.MakeWindow(true);
    const ::Window w = x_.MakeWindow(true);
    XSetInputFocus(x_.Connection(), other, RevertToParent, CurrentTime);
    ASSERT_EQ(x_.Focus(), other);

    ASSERT_TRUE(CoverWithoutManager(Ref(w), 40, 30, 320, 240));
    EXPECT_EQ(x_.Geometry(w), "40 30 320 240");
    EXPECT_EQ(x_.Focus(), w);
}

TEST_F(UnmanagedTest, AHiddenWindowIsPlacedButNotGivenTheFocusItCannotTake) {
    // The X server refuses the focus to a window that does not show; Xlib's answer to that
    // refusal would end the test program.
    const ::Window w = x_.MakeWindow(false);
    const ::Window before = x_.Focus();
    ASSERT_TRUE(CoverWithoutManager(Ref(w), 0, 0, 640, 480));
    EXPECT_EQ(x_.Geometry(w), "0 0 640 480");
    EXPECT_EQ(x_.Focus(), before);
}

TEST_F(UnmanagedTest, NoWindowOrAnEmptyAreaIsRefused) {
    EXPECT_FALSE(CoverWithoutManager({}, 0, 0, 10, 10));
    EXPECT_FALSE(CoverWithoutManager({x_.Connection(), 0}, 0, 0, 10, 10));
    const ::Window w = x_.MakeWindow(true);
    const std::string before = x_.Geometry(w);
    EXPECT_FALSE(CoverWithoutManager(Ref(w), 0, 0, 0, 10));
    EXPECT_FALSE(CoverWithoutManager(Ref(w), 0, 0, 10, -1));
    EXPECT_EQ(x_.Geometry(w), before);
}

}  // namespace
}  // namespace kiv::x11
