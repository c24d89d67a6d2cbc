// What becomes of an error the X server reports, on a private Xvfb: a send to a window that has
// gone is ignored, any other error still ends the program with Xlib's message. (In front of the
// video library's handler: tests/platform/sdl/start_up_test.cpp.)
#include "platform/x11/x_errors.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xlib.h>

#include <cstdlib>

#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

enum class Request { SendEvent, MapWindow };

// REQUEST on a window that has been destroyed, with our handler in front of Xlib's; the program
// ends with status 0 where the error did not end it.
[[noreturn]] void ToAGoneWindow(const char* display, Request request) {
    HandleXErrorsBeforeVideo();
    Display* dpy = XOpenDisplay(display);
    if (!dpy) std::exit(4);
    const ::Window gone = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(dpy, gone);
    if (request == Request::SendEvent) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = gone;
        e.xclient.format = 32;
        XSendEvent(dpy, gone, False, NoEventMask, &e);
    } else {
        XMapWindow(dpy, gone);
    }
    XSync(dpy, False);
    std::exit(0);
}

TEST(XErrors, OnlyASendToAGoneWindowIsIgnored) {
    test::Xvfb server;
    EXPECT_EXIT(ToAGoneWindow(server.Name().c_str(), Request::SendEvent), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ToAGoneWindow(server.Name().c_str(), Request::MapWindow), ::testing::ExitedWithCode(1),
                "BadWindow[^\n]*\n[^\n]*X_MapWindow");
}

}  // namespace
}  // namespace kiv::x11
