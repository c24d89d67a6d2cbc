// Dear ImGui's platform side on SDL, for the toolkit's windows.
#include "platform/sdl/imgui_platform.h"

#include <imgui.h>

namespace kiv::detail {
namespace {

// Feeds the current ImGui context from SDL. Init hangs a heap-allocated Platform on that context's
// IO, so separate contexts keep separate windows, clocks and clipboard text. Events then write
// keys, text and wheel steps straight into ImGuiIO, and the new-frame call adds the display size
// and time step before ImGui reads them. Init has to come first and shutdown last, with the same
// context current throughout.
struct Platform {
    SDL_Window* window = nullptr;
    Uint64 lastCounter = 0;
    char* clipboard = nullptr;  // SDL's copy of the text last read, kept until the next read
};

// Null in a context that has no Platform: ImGuiPlatformShutdown tests for that,
// ImGuiPlatformNewFrame does not.
Platform* Current() { return static_cast<Platform*>(ImGui::GetIO().BackendPlatformUserData); }

// The caller borrows the result: the next call frees it, as does ImGuiPlatformShutdown.
const char* GetClipboard(void* data) {
    Platform& p = *static_cast<Platform*>(data);
    if (p.clipboard) SDL_free(p.clipboard);
    p.clipboard = SDL_GetClipboardText();
    return p.clipboard;
}

void SetClipboard(void*, const char* text) { SDL_SetClipboardText(text); }

}  // namespace

void ImGuiPlatformInit(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    // A lastCounter of 0 means no frame has been timed yet.
    auto* p = new Platform{window, 0, nullptr};
    io.BackendPlatformUserData = p;
    io.BackendPlatformName = "kiv_sdl";
    // ImGui looks keys up by SDL's scancodes.
    const struct {
        ImGuiKey key;
        SDL_Scancode code;
    } keys[] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},
                {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
                {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
                {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
                {ImGuiKey_Home, SDL_SCANCODE_HOME},
                {ImGuiKey_End, SDL_SCANCODE_END},
                {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
                {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                {ImGuiKey_Space, SDL_SCANCODE_SPACE},
                {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
                {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                {ImGuiKey_A, SDL_SCANCODE_A},
                {ImGuiKey_C, SDL_SCANCODE_C},
                {ImGuiKey_V, SDL_SCANCODE_V},
                {ImGuiKey_X, SDL_SCANCODE_X},
                {ImGuiKey_Y, SDL_SCANCODE_Y},
                {ImGuiKey_Z, SDL_SCANCODE_Z}};
    // KeyMap holds indices into KeysDown, which is why ImGuiPlatformEvent can store key states by
    // raw scancode.
    for (const auto& k : keys) io.KeyMap[k.key] = k.code;
    io.SetClipboardTextFn = SetClipboard;
    io.GetClipboardTextFn = GetClipboard;
    // ImGui hands this pointer back as GetClipboard's `data`.
    io.ClipboardUserData = p;
    // A click that gives a window the focus also reaches its controls.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

void ImGuiPlatformShutdown() {
    ImGuiIO& io = ImGui::GetIO();
    if (Platform* p = Current()) {
        if (p->clipboard) SDL_free(p->clipboard);
        delete p;
    }
    // Cleared so that Current() gives null afterwards, not a pointer to the deleted Platform.
    io.BackendPlatformUserData = nullptr;
    io.ClipboardUserData = nullptr;
    io.BackendPlatformName = nullptr;
}

void ImGuiPlatformNewFrame() {
    ImGuiIO& io = ImGui::GetIO();
    Platform& p = *Current();
    int w = 0, h = 0;
    SDL_GetWindowSize(p.window, &w, &h);
    // SDL may still report a minimized window's normal size; zero tells ImGui there is nothing to
    // draw on.
    if (SDL_GetWindowFlags(p.window) & SDL_WINDOW_MINIMIZED) w = h = 0;
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    const Uint64 now = SDL_GetPerformanceCounter();
    // ImGui needs a step above zero, so the first frame, or a counter that has not advanced,
    // counts as 1/60 s. Otherwise ticks become seconds: 16,000,000 ticks at 1,000,000,000 per
    // second give 0.016.
    io.DeltaTime = p.lastCounter > 0 && now > p.lastCounter
                       ? static_cast<float>(double(now - p.lastCounter) / double(SDL_GetPerformanceFrequency()))
                       : 1.0f / 60.0f;
    p.lastCounter = now;
}

void ImGuiPlatformEvent(const SDL_Event& e) {
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEWHEEL:
            // Only the direction counts: an event with y = 3 adds 1, but several events before a
            // frame add up.
            if (e.wheel.x > 0) io.MouseWheelH += 1;
            if (e.wheel.x < 0) io.MouseWheelH -= 1;
            if (e.wheel.y > 0) io.MouseWheel += 1;
            if (e.wheel.y < 0) io.MouseWheel -= 1;
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int key = e.key.keysym.scancode;
            // The scancode is the index here, so it is checked against the array's size first.
            if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[key] = e.type == SDL_KEYDOWN;
            // Modifiers come from SDL's state at this moment, not from the event; either the left
            // or the right key sets the flag.
            const SDL_Keymod mod = SDL_GetModState();
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) io.AddFocusEvent(false);
            break;
        default:
            break;
    }
}

}  // namespace kiv::detail
