// A private X server for a test that needs a real one: Xvfb on a display number of its own,
// stopped when the object goes; and a client of it with the windows a test makes there.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Xlib's own declaration: a test includes Xlib itself, after GoogleTest (Xlib's macros None and
// Bool would rename GoogleTest's names).
typedef struct _XDisplay Display;

namespace kiv::test {

class Xvfb {
public:
    // Starts Xvfb with one 640x480 screen and waits until it accepts clients; throws where it
    // cannot be started.
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", for DISPLAY and XOpenDisplay.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A connection to a private Xvfb, which runs no window manager, and what tests of windows read
// back through it. Windows are X ids (unsigned long); every read waits until the server has
// handled the requests made before it, on this connection.
class XClient {
public:
    // Throws where Xvfb cannot be started or opened.
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    const std::string& Name() const { return server_.Name(); }
    Display* Connection() const { return display_; }

    // A 100x80 top-level window at (10, 10); mapped, it shows at once (no manager holds it).
    unsigned long MakeWindow(bool mapped);
    void Unmap(unsigned long window);

    unsigned long AtomOf(const char* name);
    // The 32-bit items of a property, as longs; empty when it is not there.
    std::vector<long> Items(unsigned long window, const char* property);
    // The same items read as atoms, by name.
    std::vector<std::string> AtomNames(unsigned long window, const char* property);
    // "X Y W H" of the window's area on the screen.
    std::string Geometry(unsigned long window);
    // The window with the keyboard focus (0: None).
    unsigned long Focus();
    unsigned long Root();

private:
    Xvfb server_;
    Display* display_ = nullptr;
};

// A request on a window that has been destroyed, sent on `display` and waited for: a client
// message or a question of where it is (the kinds of error the program ignores), or a map (one
// that still ends the program).
enum class GoneWindowRequest { SendEvent, TranslateCoordinates, MapWindow };
void RequestOnAGoneWindow(Display* display, GoneWindowRequest request);

}  // namespace kiv::test
