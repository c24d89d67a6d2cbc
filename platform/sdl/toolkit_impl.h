// Inside the SDL toolkit: what a window and the toolkit hold beyond their public faces,
// shared by the toolkit (toolkit.cpp), the windows (window.cpp), the event pump (pump.cpp), the
// window manager's side (window_manager.cpp), the key table and the drawing of controls.
#pragma once

#include <SDL.h>

#include <cfloat>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/random.h"
#include "platform/sdl/glyphs.h"
#include "platform/sdl/imgui_renderer.h"
#include "platform/sdl/keyboard_focus.h"
#include "platform/sdl/signal_wake.h"
#include "platform/sdl/window_place.h"
#include "platform/settings.h"
#include "platform/toolkit.h"

struct ImGuiContext;

namespace kiv {

using Action = std::function<void()>;

struct Window::Impl {
    Toolkit::Impl* toolkit = nullptr;  // null once the toolkit is gone
    bool loaded = false;
    bool visible = false;
    bool positioned = false;  // centred at its first showing
    // Where its client area was put as it was last shown, and until when (in SDL ticks) a manager
    // that places it elsewhere is asked once to put it there; 0: not asked.
    ScreenPoint shownAt;
    Uint64 askBackUntil = 0;
    std::string caption;
    BorderStyle border = BorderStyle::Sizable;

    SDL_Window* sdl = nullptr;
    // Only for windows that draw controls.
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* imgui = nullptr;
    std::unique_ptr<ImGuiRenderer> imguiRenderer;
    GlyphSet glyphs;  // what the font atlas holds: Basic Latin and the characters of the texts shown
    struct Picture {
        SDL_Texture* texture = nullptr;
        uint64_t revision = 0;
    };
    std::map<const PictureBox*, Picture> pictures;

    // The mouse as the events delivered to this window report it (ImGui reads it per frame).
    float mouseX = -FLT_MAX, mouseY = -FLT_MAX;
    uint32_t buttonsHeld = 0;     // bit 0 left, 1 right, 2 middle
    uint32_t buttonsPressed = 0;  // went down since the last frame
    // Where the last press and release happened: ImGui sees one mouse position per frame, so
    // a click shorter than a frame is replayed at its own positions, not at a later motion's.
    float pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
    KeyboardFocus focus;
    // Keys that were down when the window opened: pressed elsewhere, or held in the server by a
    // release sent to another window. They are not pressed here until released here.
    std::vector<SDL_Keycode> heldAtOpen;
    Window* owner = nullptr;  // of a modal showing, which gets the focus back without a manager
    int64_t framesDrawn = 0;

    std::vector<Action> queued;         // injected control actions, run after the next frame
    std::vector<SDL_Event> afterFrame;  // events to push once the next frame is drawn

    // The window's handlers, for the pump (a nested class may call its owner's protected members).
    static void Load(Window& w) { w.OnLoad(); }
    static void Unloading(Window& w) { w.OnUnload(); }
    static void KeyDown(Window& w, int16_t code, int16_t shift) { w.OnKeyDown(code, shift); }
    static void Click(Window& w) { w.OnClick(); }
    static void MouseMove(Window& w, int16_t button, int16_t shift, float x, float y) {
        w.OnMouseMove(button, shift, x, y);
    }
};

struct Toolkit::Impl {
    explicit Impl(Toolkit::Options o) : options(std::move(o)) {}

    Toolkit::Options options;
    SteadyClock steadyClock;
    DefaultRandom defaultRandom;
    std::unique_ptr<SettingsStore> ownSettings;
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    SettingsStore* settings = nullptr;
    std::string appPath;
    bool headless = false;  // the dummy or offscreen driver: nothing shows
    // The one conversion between the toolkit's twips and the screen's pixels: 1440 / dpi.
    double dpi = 96;
    double twipsPerPixel = 15;
    float Pixels(double twips) const { return static_cast<float>(twips / twipsPerPixel); }

    std::vector<Window*> windows;     // every live window object
    std::vector<Window*> modalStack;  // innermost last
    uint32_t pressWindowId = 0;       // where the last button went down, for clicks
    SDL_Cursor* crosshair = nullptr;

    // Frames still to draw since something changed (an event, a timer that fired, an action, a
    // window shown): Dear ImGui settles hover and activation over a few frames after input. With
    // none owed the loops draw nothing and sleep until an event or a timer.
    static constexpr int kFramesAfterChange = 3;
    int framesOwed = 0;
    // SDL ticks of the last change. SDL's X11 driver finishes some of its work on later pumps
    // (the keyboard focus right after a display mode change waits 200 ms for one): for a second
    // after a change the loops keep pumping about 60 times a second, drawing only what is owed.
    uint32_t lastChangeTicks = 0;
    // Ends the wait below when an end signal is caught, in every window and every modal loop.
    EndSignalWake signalWake;

    // The ImGui size of the control font, worked out once.
    bool fontResolved = false;
    std::string fontFile;
    float fontPixels = 0;

    bool IsRegistered(const Window* w) const;
    // The modal window that holds the input now, or null.
    Window* ActiveModal() const;
    // DoEvents; `draw`: every shown window is drawn, changed or not (the loops of Run and of a
    // modal window draw only while frames are owed).
    void Pump(bool draw);
    void Wait();
};

// toolkit_draw.cpp: makes a window's Dear ImGui context current for a scope, and the one that was
// current before it again after it (none, outside a frame: handlers run with no context current).
class ImGuiScope {
public:
    explicit ImGuiScope(ImGuiContext* context);
    ~ImGuiScope();
    ImGuiScope(const ImGuiScope&) = delete;
    ImGuiScope& operator=(const ImGuiScope&) = delete;

private:
    ImGuiContext* previous_;
};

// toolkit_draw.cpp: ImGui per window, and the frame that draws its controls. Control
// actions the frame records are appended to `actions`, never run inside it.
void CreateControlSurface(Toolkit::Impl& tk, Window& w);
// The controls' renderer, Dear ImGui context and font of a window that draws controls, made
// once, when it is first shown or first needs its font.
void EnsureControlSurface(Toolkit::Impl& tk, Window& w);
void DestroyControlSurface(Window& w);
void DrawControlWindow(Window& w, std::vector<Action>& actions);
// Makes the window's font hold the characters of `text` (besides its controls' texts), so that
// measuring it gives the width it will be drawn at. No ImGui frame may be under way.
void CoverText(Window& w, std::string_view text);
// Hands an event to the window's ImGui context.
void ForwardToImGui(Window& w, const SDL_Event& e);
bool AnyPopupOpen(Window& w);
// Lets go of every key the window's ImGui context holds down (the window hid or lost the focus).
void ReleaseImGuiKeys(Window& w);
// Shows the focus mark on the focused control, as the keyboard does, before the next frame.
void MarkFocus(Window& w);

// toolkit_keys.cpp: the keyboard in a window of controls.
// The visible button that Escape (cancel) or Enter (default) presses, or null.
Button* KeyButton(Window& w, bool cancel);
// True when the key event must wait for the window's next frame; it is queued again after it.
bool KeyWaitsForFrame(Window& w, const SDL_Event& e);
void ControlKeyDown(Window& w, const SDL_Event& e);
// A window shown again starts as it first did: its first control focused, with no mark.
void FocusFirstControl(Window& w);
// The keys down as the window opens, which it then does not take as pressed.
void NoteKeysHeldAtOpen(Window& w);
// Whether a key event is one of those, to be dropped: a press, a repeat or the release of a key
// held since the window opened. Its release here ends the hold; so does a release while the
// window was without the focus, looked for when it gains the focus (a window event, never dropped).
bool HeldSinceOpen(Window& w, const SDL_Event& e);
// A key released in the X server ends its hold in every window (the X server's key releases are
// taken only while some window holds a key).
void ReleaseHeldKey(Toolkit::Impl& tk, SDL_Keycode key);

// key_table.cpp: the keys that act in the program's windows that are down now, as SDL has them
// or as the X server holds them (the window's display; SDL's own where it is not on X11).
std::vector<SDL_Keycode> ActingKeysHeld(SDL_Window* window);
// The acting key an X server's own key release names (an SDL_SYSWMEVENT); SDLK_UNKNOWN for any
// other event. SDL sends no release of a key it has already let go of itself, as it does for
// every key down when the focus moves between its windows, though the key is still down.
SDL_Keycode ActingKeyReleased(const SDL_Event& e);
// The program's key code of an SDL key; 0 for a key the program has no code for.
int16_t KeyCodeOf(SDL_Keycode k);
// SDL's modifier state to the program's shift bits (shift 1, control 2, alt 4).
int16_t ShiftBits(uint16_t mod);
// SDL's button masks (left 1, middle 2, right 4) to the program's (left 1, right 2, middle 4).
int16_t ButtonBits(uint32_t sdlState);
// Bit of the window's held-button set, in ImGui's order (left, right, middle); 0 for others.
uint32_t ImGuiButtonBit(uint8_t sdlButton);

// window.cpp: the key under which an SDL window holds its Window.
inline constexpr const char* kWindowDataKey = "kiv.window";
// Destroys the native window and its controls' surface; the Window stays, unloaded.
void DestroyNativeWindow(Window& w);

// window_manager.cpp.
// A window designed without a minimise button that the window manager minimised anyway is asked back.
void UndoMinimise(Window& w);
// Tells the window manager which of its functions the design offers.
void ApplyWmHints(Window& w);
// Moves the window to its place in its display's usable area, given the manager's frame, and
// gives that place of its client area.
ScreenPoint MoveIntoUsableArea(Window& w, const FrameExtents& frame);
// Remembers where the window's client area is as it is shown (`at`), and asks the manager once to
// put it back there should the manager place it far from there soon after (AskBackIfMoved).
void KeepShownPlace(Window& w, const ScreenPoint& at);
// Before a window is shown again, from `at` where it is now: the place it is shown at. Near the
// place it was shown at before, that place; far from it (the player moved it), `at`.
ScreenPoint ShownPlace(Window& w, const ScreenPoint& at);
// On a move of the window soon after it was shown: asks it back once if it is far from where it
// was shown.
void AskBackIfMoved(Window& w);
// A window that would not fit its display's usable area in the manager's frame takes the largest
// size of its aspect ratio that does, placed there; true when it changed. (A window a device
// draws shows its playfield scaled, as when the player resizes it.)
bool FitIntoUsableArea(Window& w, const FrameExtents& frame);
// Where the focus fell to none, gives it onward from a window that goes.
void FocusOnward(Window& gone);
// On SDL's Wayland driver, what the compositor must know of a window just shown: its fixed size
// and its owner. Nothing elsewhere.
void TellWaylandCompositor(Window& w);

}  // namespace kiv
