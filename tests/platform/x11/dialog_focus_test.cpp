// Dialogs as a window manager reads them, and the keyboard focus where no manager gives it, on a
// private Xvfb.
#include "platform/x11/wm_hints.h"

#include <gtest/gtest.h>
#include <stdlib.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "tests/support/x_server.h"

namespace kiv::x11 {
namespace {

class DialogFocusTest : public ::testing::Test {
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
        SDL_Window* w = SDL_CreateWindow("dialog", 10, 10, 100, 80, flags);
        EXPECT_NE(w, nullptr) << SDL_GetError();
        if (w) windows_.push_back(w);
        return w;
    }

    static SDL_SysWMinfo Info(SDL_Window* w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(w, &info));
        return info;
    }
    static Display* Dpy(SDL_Window* w) { return Info(w).info.x11.display; }
    static ::Window Xid(SDL_Window* w) { return Info(w).info.x11.window; }
    static Atom AtomOf(SDL_Window* w, const char* name) { return XInternAtom(Dpy(w), name, False); }

    // The 32-bit items of a property, as longs; empty when it is not there.
    static std::vector<long> Items(SDL_Window* w, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(Dpy(w), Xid(w), AtomOf(w, property), 0, 64, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            format == 32)
            for (unsigned long i = 0; i < count; ++i) out.push_back(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
        return out;
    }
    static std::vector<std::string> AtomNames(SDL_Window* w, const char* property) {
        std::vector<std::string> names;
        for (long a : Items(w, property)) {
            char* name = XGetAtomName(Dpy(w), static_cast<Atom>(a));
            names.emplace_back(name ? name : "?");
            if (name) XFree(name);
        }
        return names;
    }
    static ::Window Focus(SDL_Window* w) {
        XSync(Dpy(w), False);
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(Dpy(w), &focus, &revert);
        return focus;
    }

    test::Xvfb server_;

private:
    std::vector<SDL_Window*> windows_;
};

TEST_F(DialogFocusTest, ADialogTellsItsKindOwnerStatesAndTheOwnersLastInput) {
    SDL_Window* owner = MakeWindow(SDL_WINDOW_SHOWN);
    ASSERT_NE(owner, nullptr);
    const long ownerTime = 123456;
    XChangeProperty(Dpy(owner), Xid(owner), AtomOf(owner, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&ownerTime), 1);
    struct Case {
        const char* what;
        bool owned, modal, skipTaskbar;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"modal for its owner, out of the taskbar", true, true, true,
         {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}},
        {"owned, not modal, in the taskbar", true, false, false, {}},
        {"no owner: modal for nobody", false, true, false, {}},
        {"no owner, out of the taskbar", false, false, true, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}},
    };
    // One window through all the cases: each map is told afresh, nothing of the last one stays.
    SDL_Window* w = MakeWindow(SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetDialogHints(w, {c.owned ? owner : nullptr, c.modal, c.skipTaskbar}));
        EXPECT_EQ(AtomNames(w, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        EXPECT_EQ(AtomNames(w, "_NET_WM_STATE"), c.states);
        ::Window transient = 0;
        const bool hasTransient = XGetTransientForHint(Dpy(w), Xid(w), &transient) != 0;
        EXPECT_EQ(hasTransient, c.owned);
        if (c.owned) {
            EXPECT_EQ(transient, Xid(owner));
        }
        EXPECT_EQ(Items(w, "_NET_WM_USER_TIME"), c.owned ? std::vector<long>{ownerTime} : std::vector<long>{});
    }
    EXPECT_FALSE(SetDialogHints(nullptr, {}));
}

TEST_F(DialogFocusTest, WithoutAManagerAShownWindowGetsTheFocusAndGivesItOnWhenItGoes) {
    SDL_Window* setup = MakeWindow(SDL_WINDOW_SHOWN);
    SDL_Window* dialog = MakeWindow(SDL_WINDOW_SHOWN);
    SDL_Window* hidden = MakeWindow(SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(setup && dialog && hidden);
    ASSERT_FALSE(WindowManagerRuns(setup));

    ASSERT_TRUE(FocusWithoutManager(setup));
    EXPECT_EQ(Focus(setup), Xid(setup));
    ASSERT_TRUE(FocusWithoutManager(dialog));
    EXPECT_EQ(Focus(setup), Xid(dialog));
    // A window that does not show cannot take it (asking would be an X error).
    EXPECT_FALSE(FocusWithoutManager(hidden));
    EXPECT_EQ(Focus(setup), Xid(dialog));

    // Focused elsewhere, nothing moves it.
    EXPECT_FALSE(RefocusWithoutManager(setup));
    EXPECT_EQ(Focus(setup), Xid(dialog));
    // The focused window goes: the focus falls to the root, and comes back to the setup window.
    SDL_HideWindow(dialog);
    EXPECT_EQ(Focus(setup), DefaultRootWindow(Dpy(setup)));
    EXPECT_FALSE(RefocusWithoutManager(hidden));
    ASSERT_TRUE(RefocusWithoutManager(setup));
    EXPECT_EQ(Focus(setup), Xid(setup));
    // Nowhere at all (None, as a window given the focus with RevertToNone leaves it): back too.
    XSetInputFocus(Dpy(setup), None, RevertToNone, CurrentTime);
    ASSERT_TRUE(RefocusWithoutManager(setup));
    EXPECT_EQ(Focus(setup), Xid(setup));
}

TEST_F(DialogFocusTest, UnderAManagerTheFocusIsTheManagers) {
    SDL_Window* setup = MakeWindow(SDL_WINDOW_SHOWN);
    SDL_Window* dialog = MakeWindow(SDL_WINDOW_SHOWN);
    ASSERT_TRUE(setup && dialog);
    XSetInputFocus(Dpy(setup), None, RevertToNone, CurrentTime);
    Display* manager = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(manager, nullptr);
    const ::Window own = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager, XInternAtom(manager, "WM_S0", False), own, CurrentTime);
    XSync(manager, False);
    ASSERT_TRUE(WindowManagerRuns(setup));
    EXPECT_FALSE(FocusWithoutManager(dialog));
    EXPECT_FALSE(RefocusWithoutManager(setup));
    EXPECT_EQ(Focus(setup), static_cast<::Window>(None));
    XCloseDisplay(manager);
}

}  // namespace
}  // namespace kiv::x11
