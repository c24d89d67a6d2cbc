// What becomes of an error the X server reports, on a private Xvfb: a send to a window that has
// gone, or asking where it is, is ignored; any other error still ends the program with Xlib's
// message. (In front of the
// video library's handler: tests/platform/sdl/start_up_test.cpp.)
#include "platform/x11/x_errors.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xlib.h>

#include <cstdlib>

#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

// A request on a window that has gone, with our handler in front of Xlib's; the program ends
// with status 0 where the error did not end it.
[[noreturn]] void ToAGoneWindow(const char* display, test::GoneWindowRequest request) {
    HandleXErrorsBeforeVideo();
    Display* dpy = XOpenDisplay(display);
    if (!dpy) std::exit(4);
    test::RequestOnAGoneWindow(dpy, request);
    std::exit(0);
}

TEST(XErrors, OnlyASendToOrAPositionOfAGoneWindowIsIgnored) {
    test::Xvfb server;
    using test::GoneWindowRequest;
    EXPECT_EXIT(ToAGoneWindow(server.Name().c_str(), GoneWindowRequest::SendEvent), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ToAGoneWindow(server.Name().c_str(), GoneWindowRequest::TranslateCoordinates),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ToAGoneWindow(server.Name().c_str(), GoneWindowRequest::MapWindow), ::testing::ExitedWithCode(1),
                "BadWindow[^\n]*\n[^\n]*X_MapWindow");
}

}  // namespace
}  // namespace kiv::x11
