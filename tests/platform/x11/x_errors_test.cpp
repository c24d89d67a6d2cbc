// What becomes of an error the X server reports, on a real X server: a send to a window that has
// gone is ignored, any other error still ends the program with Xlib's message.
#include "platform/x11/x_errors.h"

#include <gtest/gtest.h>
#include <stdlib.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

enum class Handling { XlibOwn, Ours };

// SDL wakes its event wait by sending an event to a window from a second connection. Grabbing
// the server holds that send back until the window is gone: the order the server may choose
// by itself when a window closes while SDL waits.
[[noreturn]] void CloseWindowWhileSdlWakesIt(Handling handling) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (handling == Handling::Ours) HandleXErrorsBeforeVideo();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) std::exit(3);
    if (handling == Handling::Ours) HandleXErrorsAfterVideo();
    SDL_Window* window = SDL_CreateWindow("wake", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) std::exit(4);
    Display* display = info.info.x11.display;
    SDL_Event e;
    // The window's own events first, so that the wait below waits.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
         std::chrono::steady_clock::now() < end;)
        while (SDL_PollEvent(&e)) {
        }
    XGrabServer(display);
    XSync(display, False);
    while (SDL_PollEvent(&e)) {
    }
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event user{};
        user.type = SDL_USEREVENT;
        SDL_PushEvent(&user);
    });
    // The wake-up is held back by the grab: the wait ends by its timeout.
    while (SDL_WaitEventTimeout(&e, 300) && e.type != SDL_USEREVENT) {
    }
    pusher.join();
    SDL_DestroyWindow(window);
    XUngrabServer(display);
    XSync(display, False);
    SDL_Quit();  // reads the second connection's error as it closes it
    std::exit(0);
}

enum class Request { SendEvent, MapWindow };

// REQUEST on a window that has been destroyed, with our handler alone or in front of SDL's; the
// program ends with status 0 where the error did not end it.
[[noreturn]] void ToAGoneWindow(Request request, bool behindSdl) {
    HandleXErrorsBeforeVideo();
    if (behindSdl) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(3);
        HandleXErrorsAfterVideo();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) std::exit(4);
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    if (request == Request::SendEvent) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = gone;
        e.xclient.format = 32;
        XSendEvent(display, gone, False, NoEventMask, &e);
    } else {
        XMapWindow(display, gone);
    }
    XSync(display, False);
    std::exit(0);
}

class XErrors : public ::testing::Test {
protected:
    void SetUp() override { setenv("DISPLAY", server_.Name().c_str(), 1); }
    test::Xvfb server_;
};

TEST_F(XErrors, SdlWakingAClosedWindowEndsTheProgramOnlyWithoutOurHandler) {
    // Without ours this is the fault seen: the program ends with status 1 as SDL quits.
    EXPECT_EXIT(CloseWindowWhileSdlWakesIt(Handling::XlibOwn), ::testing::ExitedWithCode(1),
                "BadWindow[^\n]*\n[^\n]*X_SendEvent");
    EXPECT_EXIT(CloseWindowWhileSdlWakesIt(Handling::Ours), ::testing::ExitedWithCode(0), "");
}

TEST_F(XErrors, OnlyASendToAGoneWindowIsIgnored) {
    for (const bool behindSdl : {false, true}) {
        SCOPED_TRACE(behindSdl ? "in front of SDL's handler" : "alone");
        EXPECT_EXIT(ToAGoneWindow(Request::SendEvent, behindSdl), ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(ToAGoneWindow(Request::MapWindow, behindSdl), ::testing::ExitedWithCode(1),
                    "BadWindow[^\n]*\n[^\n]*X_MapWindow");
    }
}

}  // namespace
}  // namespace kiv::x11
