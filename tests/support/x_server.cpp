// Xvfb started and stopped, and a plain Xlib client of it.
#include "tests/support/x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace kiv::test {

// Starts a private Xvfb as a child process, learns its display number through a pipe, and gives
// tests an Xlib connection to it. An XClient owns its server: the server is up before the
// connection opens, and the connection closes before the server is stopped. The query methods
// share that one connection, and several of them call XSync first so that earlier requests have
// been handled. RequestOnAGoneWindow stands apart and works on whatever connection the caller
// passes.
Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("Xvfb: no pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("Xvfb: no fork");
    if (pid_ == 0) {
        close(fds[0]);
        // Its start-up chatter stays out of the test's output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // The pipe's write end stays open across exec, so Xvfb can be told its number on the
        // command line.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit keeps the child from running the parent's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    // The parent must drop its own write end, or the pipe would never report end of file. When
    // exec fails, the child's exit closes the last writer, read returns 0 and the loop ends with
    // no number.
    close(fds[1]);
    // Xvfb writes its display number to the pipe once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 20 seconds for each byte; a timeout (0) or an error (-1) ends the loop as well.
    while (poll(&p, 1, 20000) == 1) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // The destructor does not run for an object whose constructor throws, so the child is killed
    // and reaped here.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    name_ = ":" + number;
}

Xvfb::~Xvfb() {
    kill(pid_, SIGTERM);
    // Reaps the child, so that no zombie is left and the server is gone when the destructor
    // returns.
    waitpid(pid_, nullptr, 0);
}

// server_ is declared before display_, so it is already running here. If the open fails, the throw
// still destroys server_, which stops Xvfb.
XClient::XClient() : display_(XOpenDisplay(server_.Name().c_str())) {
    if (!display_) throw std::runtime_error("Xvfb " + server_.Name() + " could not be opened");
}

XClient::~XClient() { XCloseDisplay(display_); }

unsigned long XClient::MakeWindow(bool mapped) {
    const ::Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 100, 80, 0, 0, 0);
    if (mapped) XMapWindow(display_, w);
    // Xlib buffers requests; the sync makes sure the server has the window before its id is handed
    // out.
    XSync(display_, False);
    return w;
}

void XClient::Unmap(unsigned long window) {
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

unsigned long XClient::AtomOf(const char* name) { return XInternAtom(display_, name, False); }

// Reads at most 64 items and leaves the property in place. A missing property succeeds with format
// 0, so the format test turns it into an empty list.
std::vector<long> XClient::Items(unsigned long window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // Xlib hands back format 32 data as an array of long, even where long has 64 bits, hence the
    // cast below.
    if (XGetWindowProperty(display_, window, AtomOf(property), 0, 64, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        format == 32)
        for (unsigned long i = 0; i < count; ++i) out.push_back(reinterpret_cast<long*>(data)[i]);
    if (data) XFree(data);
    return out;
}

std::vector<std::string> XClient::AtomNames(unsigned long window, const char* property) {
    std::vector<std::string> names;
    for (long a : Items(window, property)) {
        char* name = XGetAtomName(display_, static_cast<Atom>(a));
        names.emplace_back(name ? name : "?");
        if (name) XFree(name);
    }
    return names;
}

std::string XClient::Geometry(unsigned long window) {
    XSync(display_, False);
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, so the window's own (0, 0) is
    // translated to the root instead.
    XTranslateCoordinates(display_, window, a.root, 0, 0, &x, &y, &child);
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(a.width) + " " + std::to_string(a.height);
}

unsigned long XClient::Focus() {
    XSync(display_, False);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

unsigned long XClient::Root() { return DefaultRootWindow(display_); }

// Destroys a window and then names it in a request, so the server answers with an error. The final
// XSync makes that error reach the connection's error handler before this returns.
void RequestOnAGoneWindow(Display* display, GoneWindowRequest request) {
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    if (request == GoneWindowRequest::SendEvent) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = gone;
        e.xclient.format = 32;
        XSendEvent(display, gone, False, NoEventMask, &e);
    } else if (request == GoneWindowRequest::TranslateCoordinates) {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, gone, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    } else {
        XMapWindow(display, gone);
    }
    XSync(display, False);
}

}  // namespace kiv::test
