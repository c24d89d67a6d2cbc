// Waits for a viewable top-level window whose name starts with a prefix. It connects to the X
// server and selects the events it needs first, then sleeps on the connection: it takes no
// processor time while it waits, so pinned to the CPU of the program it times, it costs that
// program nothing. Start-up and first-frame timings of the real program are taken with it.
// Usage:
//   kiv_xwait NAME-PREFIX TIMEOUT-SECONDS
//     prints the moment the window was seen (seconds since the epoch);
//   kiv_xwait NAME-PREFIX TIMEOUT-SECONDS [-u VARIABLE | VARIABLE=VALUE]... COMMAND [ARGUMENT...]
//     changes the environment as env(1) would (so that no env program's start is timed with the
//     command's), starts COMMAND once it is ready (the command's standard output goes to standard error),
//     prints the milliseconds from the command's start to the window seen, then ends the command's
//     process group (SIGTERM, SIGKILL after 5 s) and collects the command. The command may end
//     before the window shows (a key sent that makes another program show it).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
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

// What can make a window of a top-level's family viewable or named: maps of it and its children
// (a manager's frame holds the client), reparenting, and its name changing.
constexpr long kTopLevelEvents = StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask;

// Whether the event can have made the window show up; selects the events of new top-level windows.
bool MayShow(Display* d, const XEvent& e, Atom netWmName) {
    switch (e.type) {
        case CreateNotify:
            if (e.xcreatewindow.parent == DefaultRootWindow(d))
                XSelectInput(d, e.xcreatewindow.window, kTopLevelEvents);
            return true;  // it may have been mapped before the selection reached the server
        case MapNotify:
        case ReparentNotify:
            return true;
        case PropertyNotify:
            return e.xproperty.atom == XA_WM_NAME || e.xproperty.atom == netWmName;
        default:
            return false;
    }
}

// The command's whole process group: a wrapper's program (strace, perf) and its children too.
void EndChild(pid_t child) {
    kill(-child, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        usleep(10'000);
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s NAME-PREFIX TIMEOUT-SECONDS [COMMAND [ARGUMENT...]]\n", argv[0]);
        return 2;
    }
    const char* prefix = argv[1];
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // The windows there already: a manager's frames, or the program's first window.
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n))
            for (unsigned i = 0; i < n; ++i) XSelectInput(d, children[i], kTopLevelEvents);
        if (children) XFree(children);
    }
    XSync(d, False);

    int command = 3;
    for (; command < argc; ++command) {
        if (std::strcmp(argv[command], "-u") == 0 && command + 1 < argc)
            unsetenv(argv[++command]);
        else if (std::strchr(argv[command], '=') != nullptr)
            putenv(argv[command]);
        else
            break;
    }
    pid_t child = -1;
    double started = 0;
    if (command < argc) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ConnectionNumber(d));
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        started = Now(CLOCK_MONOTONIC);
        const int failed = posix_spawnp(&child, argv[command], &actions, &attributes, argv + command, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            std::fprintf(stderr, "%s: %s\n", argv[command], std::strerror(failed));
            return 2;
        }
    }

    const double end = Now(CLOCK_MONOTONIC) + std::atof(argv[2]);
    bool seen = Search(d, DefaultRootWindow(d), prefix, 1);
    while (!seen) {
        while (!seen && XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            seen = MayShow(d, e, netWmName) && Search(d, DefaultRootWindow(d), prefix, 1);
        }
        if (seen) break;
        const double left = end - Now(CLOCK_MONOTONIC);
        if (left <= 0) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(left * 1000) + 1);
    }
    const double monotonic = Now(CLOCK_MONOTONIC), epoch = Now(CLOCK_REALTIME);
    if (seen) {
        if (child > 0)
            std::printf("%.1f\n", (monotonic - started) * 1000.0);
        else
            std::printf("%.6f\n", epoch);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    if (child > 0) EndChild(child);
    return seen ? 0 : 1;
}
