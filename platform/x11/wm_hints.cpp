// Window-manager hints on X11 through the Motif hints property, which every common window
// manager reads (openbox, xfwm4, KWin, Mutter, Marco).
#include "platform/x11/wm_hints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace kiv::x11 {
namespace {

// The bits of the Motif hints property.
constexpr unsigned long kHasFunctions = 1, kHasDecorations = 2;
constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                        kDecorMaximize = 64;

Atom AtomOf(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

bool Viewable(XWindowRef x) {
    XWindowAttributes a{};
    return XGetWindowAttributes(x.display, x.window, &a) != 0 && a.map_state == IsViewable;
}

bool ReadCardinal(XWindowRef x, Atom property, long& value) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(x.display, x.window, property, 0, 1, False, XA_CARDINAL, &actual, &format,
                                       &items, &after, &data) == Success &&
                    actual == XA_CARDINAL && format == 32 && items == 1;
    if (ok) value = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return ok;
}

bool ReadFrameExtents(Display* dpy, ::Window xwin, Atom extents, long (&out)[4]) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(dpy, xwin, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                       &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 4;
    // Format 32 data comes as longs.
    if (ok)
        for (int i = 0; i < 4; ++i) out[i] = reinterpret_cast<const long*>(data)[i];
    if (data) XFree(data);
    return ok;
}

void Focus(XWindowRef x) {
    // RevertToParent: should the window go without a word from us, the focus falls to the root,
    // where keys still reach the window under the pointer.
    XSetInputFocus(x.display, x.window, RevertToParent, CurrentTime);
    XFlush(x.display);
}

// Whether the running window manager lists `atom` among what it supports.
bool ManagerSupports(Display* dpy, Atom atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False), 0, 4096, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count && !found; ++i) found = reinterpret_cast<const Atom*>(data)[i] == atom;
    if (data) XFree(data);
    return found;
}

}  // namespace

MotifHints MotifHintsFor(const WmDesign& d) {
    MotifHints h;
    h.flags = kHasFunctions | kHasDecorations;
    h.functions = kFuncMove;
    h.decorations = kDecorBorder | kDecorTitle;
    if (d.resizable) {
        h.functions |= kFuncResize;
        h.decorations |= kDecorResizeHandle;
    }
    if (d.closeBox) {
        h.functions |= kFuncClose;
        h.decorations |= kDecorMenu;
    }
    if (d.minimizeButton) {
        h.functions |= kFuncMinimize;
        h.decorations |= kDecorMinimize;
    }
    if (d.maximizeButton) {
        h.functions |= kFuncMaximize;
        h.decorations |= kDecorMaximize;
    }
    return h;
}

bool SetMotifHints(XWindowRef window, const MotifHints& hints) {
    if (!window) return false;
    Display* dpy = window.display;
    const Atom atom = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    // Format 32 properties are handed to Xlib as longs.
    const long words[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                           static_cast<long>(hints.decorations), static_cast<long>(hints.inputMode),
                           static_cast<long>(hints.status)};
    XChangeProperty(dpy, window.window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(words),
                    5);
    XFlush(dpy);
    return true;
}

bool FrameExtents(XWindowRef window, int waitMs, int& left, int& right, int& top, int& bottom) {
    if (!window) return false;
    Display* dpy = window.display;
    const ::Window xwin = window.window;
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    long e[4] = {};
    bool known = ReadFrameExtents(dpy, xwin, extents, e);
    const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (!known && ManagerSupports(dpy, request)) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = xwin;
        ev.xclient.message_type = request;
        ev.xclient.format = 32;
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy);
        // The property is read rather than its change event taken: the program's event loop
        // wants that event too. The read follows whatever the server sends next (the window's
        // property changes are selected, so the manager's answer wakes it), not a fixed tick:
        // managers answer within a millisecond or so.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!known) {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (remaining <= 0) break;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(remaining, 5)));
            known = ReadFrameExtents(dpy, xwin, extents, e);
        }
    }
    if (!known) return false;
    left = static_cast<int>(e[0]);
    right = static_cast<int>(e[1]);
    top = static_cast<int>(e[2]);
    bottom = static_cast<int>(e[3]);
    return true;
}

bool AskToDeiconify(XWindowRef window) {
    if (!window) return false;
    Display* dpy = window.display;
    const ::Window xwin = window.window;
    // Both ways a manager takes it: mapping an iconic window (ICCCM) and an activation request
    // from an application (EWMH, source 1).
    XMapRaised(dpy, xwin);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwin;
    e.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
    return true;
}

bool SetDialogHints(XWindowRef x, const DialogHints& hints) {
    if (!x) return false;
    Display* dpy = x.display;
    const Atom type = AtomOf(dpy, "_NET_WM_WINDOW_TYPE");
    const long dialog = static_cast<long>(AtomOf(dpy, "_NET_WM_WINDOW_TYPE_DIALOG"));
    XChangeProperty(dpy, x.window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                    1);

    const XWindowRef owner = hints.owner;
    const bool owned = owner && owner.window != x.window;
    if (owned)
        XSetTransientForHint(dpy, x.window, owner.window);
    else
        XDeleteProperty(dpy, x.window, XA_WM_TRANSIENT_FOR);

    // The dialog comes from the owner's latest input: managers that guard against windows
    // stealing the focus (metacity) judge a window mapped again by the time of the last input it
    // had itself, older than the owner's, and leave the focus where it is.
    const Atom userTime = AtomOf(dpy, "_NET_WM_USER_TIME");
    long time = 0;
    if (owned && ReadCardinal(owner, userTime, time))
        XChangeProperty(dpy, x.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    else
        XDeleteProperty(dpy, x.window, userTime);

    long states[3];
    int count = 0;
    if (hints.modal && owned) states[count++] = static_cast<long>(AtomOf(dpy, "_NET_WM_STATE_MODAL"));
    if (hints.skipTaskbar) {
        states[count++] = static_cast<long>(AtomOf(dpy, "_NET_WM_STATE_SKIP_TASKBAR"));
        states[count++] = static_cast<long>(AtomOf(dpy, "_NET_WM_STATE_SKIP_PAGER"));
    }
    const Atom state = AtomOf(dpy, "_NET_WM_STATE");
    if (count > 0)
        XChangeProperty(dpy, x.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), count);
    else
        XDeleteProperty(dpy, x.window, state);
    XFlush(dpy);
    return true;
}

bool ClientPosition(XWindowRef x, int& left, int& top) {
    if (!x) return false;
    ::Window child = None;
    return XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &left, &top, &child) != 0;
}

bool ManagerOffersFullScreen(Display* dpy) {
    return WindowManagerRuns(dpy) && ManagerSupports(dpy, AtomOf(dpy, "_NET_WM_STATE_FULLSCREEN"));
}

bool WindowManagerRuns(Display* dpy) {
    if (!dpy) return false;
    const int screen = DefaultScreen(dpy);
    const std::string selection = "WM_S" + std::to_string(screen);
    if (XGetSelectionOwner(dpy, AtomOf(dpy, selection.c_str())) != None) return true;
    // A manager that predates the selection (or skips it) but speaks EWMH.
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(dpy, RootWindow(dpy, screen), AtomOf(dpy, "_NET_SUPPORTING_WM_CHECK"), 0, 1,
                                          False, XA_WINDOW, &actual, &format, &items, &after, &data) == Success &&
                       actual == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return named;
}

bool FocusWithoutManager(XWindowRef x) { return x && !WindowManagerRuns(x.display) && FocusIfShown(x); }

bool FocusIfShown(XWindowRef x) {
    if (!x || !Viewable(x)) return false;
    Focus(x);
    return true;
}

bool RefocusWhereFallen(XWindowRef x) {
    if (!x || !Viewable(x)) return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    if (focus != None && focus != PointerRoot && focus != DefaultRootWindow(x.display)) return false;
    Focus(x);
    return true;
}

}  // namespace kiv::x11
