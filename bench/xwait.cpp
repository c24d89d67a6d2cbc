// Waits for a viewable top-level window whose name starts with a prefix, polling the X server
// every millisecond, and prints the moment it was seen (seconds since the epoch). Start-up and
// first-frame timings of the real program are taken from outside with it.
// Usage: kiv_xwait NAME-PREFIX TIMEOUT-SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

bool Matches(Display* d, Window w, const char* prefix) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    char* name = nullptr;
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool hit = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    XFree(name);
    return hit;
}

// Top-level windows and, for a window manager's frames, their children.
bool Search(Display* d, Window w, const char* prefix, int depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
    bool found = false;
    for (unsigned i = 0; i < n && !found; ++i)
        found = Matches(d, children[i], prefix) || (depth > 0 && Search(d, children[i], prefix, depth - 1));
    if (children) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME-PREFIX TIMEOUT-SECONDS\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const double end = Now() + std::atof(argv[2]);
    while (Now() < end) {
        if (Search(d, DefaultRootWindow(d), argv[1], 1)) {
            std::printf("%.6f\n", Now());
            XCloseDisplay(d);
            return 0;
        }
        usleep(1000);
    }
    XCloseDisplay(d);
    return 1;
}
