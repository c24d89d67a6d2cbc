// The program's start-up on a private Xvfb: its X error handlers around SDL's, the X window
// beneath an SDL window, and the toolkit's dialogs and focus on it where no manager runs.
#include "platform/sdl/start_up.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/x11_window.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/x_server.h"
// After GoogleTest and the toolkit: Xlib's macros (None, Bool) and its Window would rename
// their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kiv::test {
namespace {

// SDL's X11 driver on the Xvfb, for the test; the driver and display asked before come back after.
class OnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, value] : saved_)
            if (const char* v = std::getenv(name)) value = v;
        setenv("DISPLAY", x_.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
    }
    XClient x_;

private:
    std::pair<const char*, std::optional<std::string>> saved_[2] = {{"DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}};
};

enum class Handling { XlibOwn, StartUps };

// SDL wakes its event wait by sending an event to a window from a second connection. Grabbing
// the server holds that send back until the window is gone: the order the server may choose
// by itself when a window closes while SDL waits.
[[noreturn]] void CloseWindowWhileSdlWakesIt(Handling handling) {
    {
        std::unique_ptr<StartUp> started;
        if (handling == Handling::StartUps) {
            started = std::make_unique<StartUp>();
        } else {
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(3);
        }
        SDL_Window* window = SDL_CreateWindow("wake", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
        const x11::XWindowRef x = X11WindowOf(window);
        if (!x) std::exit(4);
        SDL_Event e;
        // The window's own events first, so that the wait below waits.
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
             std::chrono::steady_clock::now() < end;)
            while (SDL_PollEvent(&e)) {
            }
        XGrabServer(x.display);
        XSync(x.display, False);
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
        XUngrabServer(x.display);
        XSync(x.display, False);
        // SDL's stop reads the second connection's error as it closes it.
        if (!started) SDL_Quit();
    }
    std::exit(0);
}

TEST_F(OnXvfb, SdlWakingAClosedWindowEndsTheProgramOnlyWithoutStartUpsHandlers) {
    // Without them this is the fault seen: the program ends with status 1 as SDL quits.
    EXPECT_EXIT(CloseWindowWhileSdlWakesIt(Handling::XlibOwn), ::testing::ExitedWithCode(1),
                "BadWindow[^\n]*\n[^\n]*X_SendEvent");
    EXPECT_EXIT(CloseWindowWhileSdlWakesIt(Handling::StartUps), ::testing::ExitedWithCode(0), "");
}

// A request on a window that has gone, once start-up has put its handler in front of SDL's;
// the program ends with status 0 where the error did not end it.
[[noreturn]] void ToAGoneWindowAfterStartUp(GoneWindowRequest request) {
    StartUp started;
    Display* display = XOpenDisplay(nullptr);
    if (!display) std::exit(4);
    RequestOnAGoneWindow(display, request);
    std::exit(0);
}

TEST_F(OnXvfb, InFrontOfSdlsHandlerOnlyASendToAGoneWindowIsIgnored) {
    EXPECT_EXIT(ToAGoneWindowAfterStartUp(GoneWindowRequest::SendEvent), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ToAGoneWindowAfterStartUp(GoneWindowRequest::MapWindow), ::testing::ExitedWithCode(1),
                "BadWindow[^\n]*\n[^\n]*X_MapWindow");
}

TEST_F(OnXvfb, AnSdlWindowOnX11IsItsXWindowAndOtherwiseNone) {
    StartUp started;
    EXPECT_FALSE(started.Headless());
    SDL_Window* w = SDL_CreateWindow("x", 10, 10, 120, 90, SDL_WINDOW_SHOWN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    const x11::XWindowRef x = X11WindowOf(w);
    ASSERT_TRUE(x);
    // The same window as another client of the server sees it.
    const std::string geometry = x_.Geometry(x.window);
    EXPECT_EQ(geometry.substr(geometry.find(' ', geometry.find(' ') + 1) + 1), "120 90");
    SDL_DestroyWindow(w);
    EXPECT_FALSE(X11WindowOf(nullptr));
}

// What SDL is told for its start alone is gone after it: nothing started later inherits it. With
// no session bus anywhere, SDL goes without one: dbus-launch, which would start one and note it
// in the home, is not run.
TEST_F(OnXvfb, TheEnvironmentForSdlsStartIsPutBackAndNoBusIsStarted) {
    const TempDir home("home");
    const EnvVar inHome("HOME", home.Path().c_str()), noRuntime("XDG_RUNTIME_DIR", nullptr);
    const struct {
        const char* compose;
        const char* bus;
    } cases[] = {{"/home/someone/.XCompose", nullptr}, {nullptr, nullptr}, {nullptr, "unix:path=/nowhere"}};
    for (const auto& c : cases) {
        const EnvVar compose("XCOMPOSEFILE", c.compose), bus("DBUS_SESSION_BUS_ADDRESS", c.bus);
        {
            StartUp started;
            const char* composeNow = std::getenv("XCOMPOSEFILE");
            const char* busNow = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            EXPECT_EQ(composeNow ? std::optional<std::string>(composeNow) : std::nullopt,
                      c.compose ? std::optional<std::string>(c.compose) : std::nullopt);
            EXPECT_EQ(busNow ? std::optional<std::string>(busNow) : std::nullopt,
                      c.bus ? std::optional<std::string>(c.bus) : std::nullopt);
        }
        EXPECT_FALSE(std::filesystem::exists(home.Path() + "/.dbus")) << "dbus-launch ran";
    }
}

TEST(OffX11, AWindowOnTheDummyDriverHasNoXWindow) {
    StartUp started;
    ASSERT_TRUE(started.Headless());
    SDL_Window* w = SDL_CreateWindow("x", 0, 0, 64, 64, 0);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_FALSE(X11WindowOf(w));
    SDL_DestroyWindow(w);
}

TEST_F(OnXvfb, WithoutAManagerTheToolkitsWindowsTakeTheFocusAndDialogsSayWhatTheyAre) {
    TempDir dir("start-up");
    SettingsStore settings(dir.Path());
    StartUp started;
    Toolkit::Options o;
    o.settings = &settings;
    o.showMessageBoxes = false;
    Toolkit tk(started, o);
    WindowDesign sizable = DialogDesign("Setup");
    sizable.border = BorderStyle::Sizable;
    RecordingWindow setup(tk, sizable);
    WindowDesign d = DialogDesign("Dialog");
    d.showInTaskbar = false;
    RecordingWindow dialog(tk, d);
    const auto xid = [](Window& w) { return X11WindowOf(w.GetImpl().sdl).window; };

    // Every manager is told the windows' sizes are fixed: equal minimum and maximum sizes, also
    // after a change of size (a message box takes its text's).
    const auto sizeHints = [&](Window& w) {
        XSizeHints hints{};
        long supplied = 0;
        if (!XGetWMNormalHints(x_.Connection(), xid(w), &hints, &supplied)) return std::string("none");
        if ((hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize)) return std::string("not both");
        return std::to_string(hints.min_width) + "x" + std::to_string(hints.min_height) + " to " +
               std::to_string(hints.max_width) + "x" + std::to_string(hints.max_height);
    };
    dialog.SetClientSize(500, 120);

    setup.Show();
    const std::string size = std::to_string(setup.ClientWidth()) + "x" + std::to_string(setup.ClientHeight());
    EXPECT_EQ(sizeHints(setup), size + " to " + size);
    setup.SetBorderStyle(BorderStyle::Sizable);  // the border's kind again, the size still fixed
    EXPECT_EQ(sizeHints(setup), size + " to " + size);
    EXPECT_EQ(x_.Focus(), xid(setup));
    dialog.Show();
    EXPECT_EQ(sizeHints(dialog), "500x120 to 500x120");
    EXPECT_EQ(x_.Focus(), xid(dialog));
    EXPECT_EQ(x_.AtomNames(xid(dialog), "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    EXPECT_EQ(x_.AtomNames(xid(dialog), "_NET_WM_STATE"),
              (std::vector<std::string>{"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}));
    // The dialog goes: the focus, fallen to the root, comes back to the setup window.
    dialog.Hide();
    EXPECT_EQ(x_.Focus(), xid(setup));
}

}  // namespace
}  // namespace kiv::test
