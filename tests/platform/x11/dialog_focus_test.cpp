// Dialogs as a window manager reads them, and the keyboard focus where no manager gives it or it
// fell to none, on plain X windows of a private Xvfb.
#include "platform/x11/wm_hints.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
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
    XWindowRef Ref(::Window w) const { return {x_.Connection(), w}; }
    test::XClient x_;
};

TEST_F(DialogFocusTest, ADialogTellsItsKindOwnerStatesAndTheOwnersLastInput) {
    Display* dpy = x_.Connection();
    const ::Window owner = x_.MakeWindow(true);
    const long ownerTime = 123456;
    XChangeProperty(dpy, owner, x_.AtomOf("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&ownerTime), 1);
    struct Case {
        const char* what;
        bool owned, modal, skipTaskbar;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"modal for its owner, out of the taskbar",
         true,
         true,
         true,
         {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}},
        {"owned, not modal, in the taskbar", true, false, false, {}},
        {"no owner: modal for nobody", false, true, false, {}},
        {"no owner, out of the taskbar",
         false,
         false,
         true,
         {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}},
    };
    // One window through all the cases: each map is told afresh, nothing of the last one stays.
    const ::Window w = x_.MakeWindow(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetDialogHints(Ref(w), {c.owned ? Ref(owner) : XWindowRef{}, c.modal, c.skipTaskbar}));
        EXPECT_EQ(x_.AtomNames(w, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        EXPECT_EQ(x_.AtomNames(w, "_NET_WM_STATE"), c.states);
        ::Window transient = 0;
        const bool hasTransient = XGetTransientForHint(dpy, w, &transient) != 0;
        EXPECT_EQ(hasTransient, c.owned);
        if (c.owned) {
            EXPECT_EQ(transient, owner);
        }
        EXPECT_EQ(x_.Items(w, "_NET_WM_USER_TIME"), c.owned ? std::vector<long>{ownerTime} : std::vector<long>{});
    }
    // A dialog named as its own owner has none.
    ASSERT_TRUE(SetDialogHints(Ref(w), {Ref(w), true, false}));
    ::Window transient = 0;
    EXPECT_EQ(XGetTransientForHint(dpy, w, &transient), 0);
    EXPECT_EQ(x_.AtomNames(w, "_NET_WM_STATE"), std::vector<std::string>{});
    EXPECT_FALSE(SetDialogHints({}, {}));
}

TEST_F(DialogFocusTest, WithoutAManagerAShownWindowGetsTheFocusAndGivesItOnWhenItGoes) {
    const ::Window setup = x_.MakeWindow(true);
    const ::Window dialog = x_.MakeWindow(true);
    const ::Window hidden = x_.MakeWindow(false);
    ASSERT_FALSE(WindowManagerRuns(x_.Connection()));

    ASSERT_TRUE(FocusWithoutManager(Ref(setup)));
    EXPECT_EQ(x_.Focus(), setup);
    ASSERT_TRUE(FocusWithoutManager(Ref(dialog)));
    EXPECT_EQ(x_.Focus(), dialog);
    // A window that does not show cannot take it (asking would be an X error).
    EXPECT_FALSE(FocusWithoutManager(Ref(hidden)));
    EXPECT_EQ(x_.Focus(), dialog);

    // Focused elsewhere, nothing moves it.
    EXPECT_FALSE(RefocusWhereFallen(Ref(setup)));
    EXPECT_EQ(x_.Focus(), dialog);
    // The focused window goes: the focus falls to the root, and comes back to the setup window.
    x_.Unmap(dialog);
    EXPECT_EQ(x_.Focus(), x_.Root());
    EXPECT_FALSE(RefocusWhereFallen(Ref(hidden)));
    ASSERT_TRUE(RefocusWhereFallen(Ref(setup)));
    EXPECT_EQ(x_.Focus(), setup);
    // Nowhere at all (None, as a window given the focus with RevertToNone leaves it): back too.
    XSetInputFocus(x_.Connection(), None, RevertToNone, CurrentTime);
    ASSERT_TRUE(RefocusWhereFallen(Ref(setup)));
    EXPECT_EQ(x_.Focus(), setup);
    // No window at all: nothing to focus.
    EXPECT_FALSE(FocusWithoutManager({}));
    EXPECT_FALSE(RefocusWhereFallen({}));
}

// A manager gives the focus to a window that maps, and moves it on when one goes; where it
// leaves it nowhere (cage), the window gone from gives it back.
TEST_F(DialogFocusTest, UnderAManagerOnlyAFocusFallenToNoneIsGivenBack) {
    const ::Window setup = x_.MakeWindow(true);
    const ::Window dialog = x_.MakeWindow(true);
    const ::Window other = x_.MakeWindow(true);
    Display* manager = XOpenDisplay(x_.Name().c_str());
    ASSERT_NE(manager, nullptr);
    const ::Window own = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager, XInternAtom(manager, "WM_S0", False), own, CurrentTime);
    XSync(manager, False);
    ASSERT_TRUE(WindowManagerRuns(x_.Connection()));
    EXPECT_FALSE(FocusWithoutManager(Ref(dialog)));
    // Where the manager put it, it stays.
    XSetInputFocus(x_.Connection(), other, RevertToParent, CurrentTime);
    EXPECT_FALSE(RefocusWhereFallen(Ref(setup)));
    EXPECT_EQ(x_.Focus(), other);
    // At PointerRoot (as cage leaves it when a dialog goes) or None: back to the window.
    for (const ::Window fallen : {static_cast<::Window>(PointerRoot), static_cast<::Window>(None)}) {
        XSetInputFocus(x_.Connection(), fallen, RevertToNone, CurrentTime);
        ASSERT_TRUE(RefocusWhereFallen(Ref(setup)));
        EXPECT_EQ(x_.Focus(), setup);
    }
    XCloseDisplay(manager);
}

}  // namespace
}  // namespace kiv::x11
