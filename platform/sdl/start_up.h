// The program's start and its end around SDL, owned in one place because their order matters:
// the X error handler in front of Xlib's, the mode guardian's fork, the X server asked for its
// dpi and its GL (on a connection of its own) and the hardware probe's child where one is needed
// (both forks while the process has one thread and before SDL opens the display), SDL's video,
// the X error handler in front of SDL's, the font match and the desktop's dpi. The end mirrors
// it: SDL's stop, then the probe's.
#pragma once

namespace kiv {

class StartUp {
public:
    // No usable display raises err::NoDisplay, with nothing left running; only an explicitly
    // requested dummy or offscreen driver runs headless.
    StartUp();
    // After every toolkit made on it has gone.
    ~StartUp();
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    // The dummy or offscreen driver: nothing shows.
    bool Headless() const { return headless_; }
    // Raises err::NoDisplay, telling the player so, when nothing shows (Headless()).
    void RequireDisplay() const;
    // The desktop's dots per inch: Xft.dpi on X11, 96 where the desktop says nothing.
    double DesktopDpi() const { return dpi_; }

private:
    bool headless_ = false;
    double dpi_ = 96;
};

}  // namespace kiv
