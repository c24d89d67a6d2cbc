// The window toolkit: windows created on first touch with their controls and timers, the
// event pump, modal showing, message boxes, the program's end, and what the program asks of
// its surroundings (program folder, screen metrics, settings, random numbers, time).
// Nothing of SDL shows here; platform/sdl/toolkit.cpp implements it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/controls.h"
#include "platform/graphics.h"

namespace kiv {

class Clock;
class RandomSource;
class SettingsStore;
class StartUp;
class Toolkit;

enum class BorderStyle : int16_t { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };

struct WindowDesign {
    std::string caption;
    int32_t clientWidthTwips = 0, clientHeightTwips = 0;
    BorderStyle border = BorderStyle::Sizable;
    bool controlBox = true;  // the close box
    bool minButton = true, maxButton = true;
    bool showInTaskbar = true;
    uint32_t backColor = 0xF0F0F0;  // 0xRRGGBB
    bool crosshairCursor = false;
    // Setup windows draw their controls; the game window leaves its surface to the graphics device.
    bool drawsControls = true;
    std::string fontName = "Verdana";
    double fontPoints = 8.25;
};

class Window {
public:
    Window(Toolkit& toolkit, WindowDesign design);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Any touch creates the window if it does not exist yet and runs OnLoad, once.
    void Touch();
    // Loads the window as a first touch does (OnLoad runs, its timers start) but leaves its native
    // window to the first touch that needs one, or to the toolkit's next wait for events: a window
    // loaded hidden during another's load then costs that window's showing nothing, and still
    // opens as fast as one made at its load.
    void LoadHidden();
    bool Loaded() const;

    // Modeless returns at once. Modal returns only when the window is hidden or unloaded;
    // meanwhile only this window takes input.
    void Show(bool modal = false, Window* owner = nullptr);
    void Hide();
    bool Visible() const;
    // Runs OnUnload, then destroys the window. Its controls keep their values.
    void Unload();

    std::string Caption();
    void SetCaption(const std::string& caption);
    void SetBorderStyle(BorderStyle style);
    // Client area in pixels.
    void SetClientSize(int32_t widthPixels, int32_t heightPixels);
    int32_t ClientWidth();
    int32_t ClientHeight();
    gfx::NativeWindow Handle();

    Toolkit& GetToolkit() { return toolkit_; }
    const WindowDesign& Design() const { return design_; }

    // Controls and timers are members of the derived window; it registers them in its constructor.
    void AddControl(Control& control);
    void AddTimer(Timer& timer);
    const std::vector<Control*>& Controls() const { return controls_; }
    const std::vector<Timer*>& Timers() const { return timers_; }

    struct Impl;  // toolkit side
    Impl& GetImpl() { return *impl_; }

protected:
    virtual void OnLoad() {}
    virtual void OnUnload() {}
    virtual void OnKeyDown(int16_t /*keyCode*/, int16_t /*shift*/) {}
    virtual void OnClick() {}
    virtual void OnMouseMove(int16_t /*button*/, int16_t /*shift*/, float /*x*/, float /*y*/) {}

private:
    friend class Toolkit;
    Toolkit& toolkit_;
    WindowDesign design_;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::unique_ptr<Impl> impl_;
};

class Toolkit {
public:
    struct Options {
        Clock* clock = nullptr;             // null: the real clock
        RandomSource* random = nullptr;     // null: the program's unseeded generator
        SettingsStore* settings = nullptr;  // null: the per-user store
        std::string programFolder;          // empty: the folder of the executable
        // Where message boxes go as well as the screen (tests collect them here).
        std::function<void(const std::string&)> messageSink;
        bool showMessageBoxes = true;  // false: only the sink and standard error
        // The desktop's dots per inch, which sizes the setup windows and their text; 0: what
        // start-up found the desktop to say.
        double dpi = 0;
        // Whether a video driver that shows nothing (dummy, offscreen), named in SDL_VIDEODRIVER,
        // may run: the tests' toolkits run on one; the program refuses it.
        bool headlessAllowed = false;
    };

    // Makes windows on the display the program's start-up opened (platform/sdl/start_up.h),
    // which outlives the toolkit.
    Toolkit(const StartUp& started, Options options);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Hands every pending input, paint and timer event to its handler, then returns.
    void DoEvents();
    // Waits for and handles events until the program ends (throws ProgramEnded).
    [[noreturn]] void Run();
    // Stops at once: no further handler runs. Unwinds to main by throwing ProgramEnded.
    [[noreturn]] void End(int status = 0);

    // Full path of the program's folder, no trailing separator.
    const std::string& AppPath() const;
    // Shows the text with an OK button in a modal box of its own, wrapped to fit the screen, and
    // returns when dismissed; also writes it to stderr. Headless only stderr has it.
    void MsgBox(const std::string& text);
    RandomSource& Random();
    Clock& GetClock();
    SettingsStore& Settings();

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    friend class Window;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kiv
