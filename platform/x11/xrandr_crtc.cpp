// One CRTC read and put back through libXrandr, on an X connection of its own, and the root
// window's record of the desktop's modes that copies of the game share.
#include "platform/x11/xrandr_crtc.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <string>
#include <vector>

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

std::optional<CrtcSnapshot> Snapshot(Display* dpy, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The area exactly, else the CRTC at its corner: the video library's size of a display dates
    // from its start, and another copy of the game may have switched the mode since.
    for (const bool whole : {true, false}) {
        for (int screen = 0; screen < ScreenCount(dpy); ++screen) {
            const Window root = RootWindow(dpy, screen);
            Resources res{XRRGetScreenResourcesCurrent(dpy, root)};
            if (!res.p || xFailed) continue;
            for (int i = 0; i < res.p->ncrtc; ++i) {
                CrtcInfo info{XRRGetCrtcInfo(dpy, res.p, res.p->crtcs[i])};
                if (!info.p || xFailed || info.p->mode == None) continue;
                if (info.p->x != x || info.p->y != y ||
                    (whole && (int32_t(info.p->width) != w || int32_t(info.p->height) != h)))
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
    }
    return std::nullopt;
}

// The root window's record of the desktop modes that copies of the game switched away from: one
// watch line (WatchLine) for each CRTC a copy switched. A property of the X server's own, so that
// it lasts as long as the display and every copy on it sees the same; read and written with the
// server grabbed.
constexpr const char* kDesktopModeProperty = "_KIV_DESKTOP_MODE";

std::vector<CrtcSnapshot> ReadRecords(Display* dpy, Window root) {
    const Atom atom = XInternAtom(dpy, kDesktopModeProperty, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<CrtcSnapshot> out;
    if (XGetWindowProperty(dpy, root, atom, 0, 1 << 16, False, XA_STRING, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return out;
    std::string text(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
    XFree(data);
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (auto s = ParseWatchLine(text.substr(start, end - start))) out.push_back(std::move(*s));
        start = end + 1;
    }
    return out;
}

void WriteRecords(Display* dpy, Window root, const std::vector<CrtcSnapshot>& records) {
    const Atom atom = XInternAtom(dpy, kDesktopModeProperty, False);
    if (records.empty()) {
        XDeleteProperty(dpy, root, atom);
        return;
    }
    std::string text;
    for (const CrtcSnapshot& r : records) text += WatchLine(r) + "\n";
    XChangeProperty(dpy, root, atom, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    int(text.size()));
}

// The mode CRTC `crtc` of `root` shows now; None when it cannot be read.
RRMode CurrentMode(Display* dpy, Window root, uint64_t crtc) {
    Resources res{XRRGetScreenResourcesCurrent(dpy, root)};
    CrtcInfo info{res.p && !xFailed ? XRRGetCrtcInfo(dpy, res.p, RRCrtc(crtc)) : nullptr};
    return info.p && !xFailed ? info.p->mode : None;
}

}  // namespace

std::optional<CrtcSnapshot> SnapshotCrtcAt(int32_t x, int32_t y, int32_t w, int32_t h) {
    Connection c(nullptr);
    return c.get() ? Snapshot(c.get(), x, y, w, h) : std::nullopt;
}

std::optional<CrtcSnapshot> DesktopCrtcAt(int32_t x, int32_t y, int32_t w, int32_t h) {
    Connection c(nullptr);
    Display* dpy = c.get();
    if (!dpy) return std::nullopt;
    XGrabServer(dpy);  // two copies switching at once see one record
    std::optional<CrtcSnapshot> s = Snapshot(dpy, x, y, w, h);
    if (s) {
        const Window root = RootWindow(dpy, s->screen);
        std::vector<CrtcSnapshot> records = ReadRecords(dpy, root);
        const auto it =
            std::find_if(records.begin(), records.end(), [&](const CrtcSnapshot& r) { return r.crtc == s->crtc; });
        if (it != records.end() && it->mode != s->mode) {
            // Another copy switched this CRTC and has not given it back: the desktop's is the mode before.
            s = *it;
        } else {
            if (it != records.end()) records.erase(it);
            records.push_back(*s);
            WriteRecords(dpy, root, records);
        }
    }
    XUngrabServer(dpy);
    XSync(dpy, False);
    return s;
}

void ForgetDesktopMode(const CrtcSnapshot& s) {
    Connection c(s.display.c_str());
    Display* dpy = c.get();
    if (!dpy || s.screen >= ScreenCount(dpy)) return;
    const Window root = RootWindow(dpy, s.screen);
    XGrabServer(dpy);
    // Kept while the CRTC still shows another copy's mode: that copy gives back the recorded one.
    if (CurrentMode(dpy, root, s.crtc) == s.mode) {
        std::vector<CrtcSnapshot> records = ReadRecords(dpy, root);
        const size_t before = records.size();
        std::erase_if(records, [&](const CrtcSnapshot& r) { return r.crtc == s.crtc; });
        if (records.size() != before) WriteRecords(dpy, root, records);
    }
    XUngrabServer(dpy);
    XSync(dpy, False);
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
