// One CRTC read and put back through libXrandr, on an X connection of its own.
#include "platform/x11/xrandr_crtc.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace kiv::x11 {
namespace {

// An X error must not end the process (Xlib's default handler exits): it is noted and the call
// that caused it reports failure. The previous handler (the video library's, in the game) comes back after.
bool xFailed = false;
int NoteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

class Connection {
public:
    explicit Connection(const char* name) : display_(XOpenDisplay(name)), previous_(XSetErrorHandler(NoteXError)) {
        xFailed = false;
        int event = 0, error = 0, major = 0, minor = 0;
        // CRTCs came with RandR 1.2.
        if (display_ && !(XRRQueryExtension(display_, &event, &error) && XRRQueryVersion(display_, &major, &minor) &&
                          (major > 1 || (major == 1 && minor >= 2)))) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~Connection() {
        if (display_) XCloseDisplay(display_);
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
    XErrorHandler previous_;
};

template <typename T, void (*Free)(T*)>
struct Owned {
    T* p;
    ~Owned() {
        if (p) Free(p);
    }
};
using Resources = Owned<XRRScreenResources, XRRFreeScreenResources>;
using CrtcInfo = Owned<XRRCrtcInfo, XRRFreeCrtcInfo>;

// Millimetres for a screen size when the desktop did not give any: 96 dots per inch.
int Millimetres(int pixels, int knownPixels, int knownMm) {
    if (knownPixels > 0 && knownMm > 0) return std::max(1, int(int64_t(pixels) * knownMm / knownPixels));
    return std::max(1, int(pixels * 254 / 960));
}

}  // namespace

std::optional<CrtcSnapshot> SnapshotCrtcAt(int32_t x, int32_t y, int32_t w, int32_t h) {
    Connection c(nullptr);
    Display* dpy = c.get();
    if (!dpy) return std::nullopt;
    for (int screen = 0; screen < ScreenCount(dpy); ++screen) {
        const Window root = RootWindow(dpy, screen);
        Resources res{XRRGetScreenResourcesCurrent(dpy, root)};
        if (!res.p || xFailed) continue;
        for (int i = 0; i < res.p->ncrtc; ++i) {
            CrtcInfo info{XRRGetCrtcInfo(dpy, res.p, res.p->crtcs[i])};
            if (!info.p || xFailed || info.p->mode == None) continue;
            if (info.p->x != x || info.p->y != y || int32_t(info.p->width) != w || int32_t(info.p->height) != h)
                continue;
            CrtcSnapshot s;
            s.display = DisplayString(dpy);
            s.screen = screen;
            s.crtc = res.p->crtcs[i];
            s.mode = info.p->mode;
            s.x = info.p->x;
            s.y = info.p->y;
            s.rotation = info.p->rotation;
            s.outputs.assign(info.p->outputs, info.p->outputs + info.p->noutput);
            s.screenWidth = DisplayWidth(dpy, screen);
            s.screenHeight = DisplayHeight(dpy, screen);
            s.screenWidthMm = DisplayWidthMM(dpy, screen);
            s.screenHeightMm = DisplayHeightMM(dpy, screen);
            return s;
        }
    }
    return std::nullopt;
}

bool RestoreCrtc(const CrtcSnapshot& s) {
    Connection c(s.display.c_str());
    Display* dpy = c.get();
    if (!dpy || s.screen >= ScreenCount(dpy)) return false;
    const Window root = RootWindow(dpy, s.screen);
    XGrabServer(dpy);  // nobody else changes the screen between our look and our changes
    Resources res{XRRGetScreenResourcesCurrent(dpy, root)};
    CrtcInfo info{res.p && !xFailed ? XRRGetCrtcInfo(dpy, res.p, RRCrtc(s.crtc)) : nullptr};
    const int width = DisplayWidth(dpy, s.screen), height = DisplayHeight(dpy, s.screen);
    bool changed = false;
    if (info.p && !xFailed &&
        (info.p->mode != s.mode || info.p->x != s.x || info.p->y != s.y || width != s.screenWidth ||
         height != s.screenHeight)) {
        std::vector<RROutput> outputs(s.outputs.begin(), s.outputs.end());
        // The screen must hold the CRTC at every step: grow it first, set the mode, then shrink it.
        const int bigW = std::max(width, s.screenWidth), bigH = std::max(height, s.screenHeight);
        auto setSize = [&](int w, int h) {
            XRRSetScreenSize(dpy, root, w, h, Millimetres(w, s.screenWidth, s.screenWidthMm),
                             Millimetres(h, s.screenHeight, s.screenHeightMm));
        };
        if (bigW != width || bigH != height) setSize(bigW, bigH);
        const Status st = XRRSetCrtcConfig(dpy, res.p, RRCrtc(s.crtc), CurrentTime, s.x, s.y, RRMode(s.mode),
                                           Rotation(s.rotation), outputs.data(), int(outputs.size()));
        if (bigW != s.screenWidth || bigH != s.screenHeight) setSize(s.screenWidth, s.screenHeight);
        XSync(dpy, False);
        changed = st == RRSetConfigSuccess && !xFailed;
    }
    XUngrabServer(dpy);
    XSync(dpy, False);
    return changed;
}

}  // namespace kiv::x11
