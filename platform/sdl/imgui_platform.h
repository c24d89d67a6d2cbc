// Dear ImGui's platform side for the toolkit's windows on SDL: the display size, the time step,
// keys, text, the wheel and the focus. Dear ImGui's own SDL backend does this too, but it makes
// nine system cursors for every context it starts (each one a search through the X cursor
// themes, half a millisecond of each window's first showing) that these windows never show, and it reads
// the mouse itself, which the toolkit hands to every frame.
#pragma once

#include <SDL.h>

namespace kiv::detail {

// For the current ImGui context, drawing into `window`.
void ImGuiPlatformInit(SDL_Window* window);
void ImGuiPlatformShutdown();
// Before ImGui::NewFrame: the window's size and the time since the last frame.
void ImGuiPlatformNewFrame();
// An event for the current context's window.
void ImGuiPlatformEvent(const SDL_Event& e);

}  // namespace kiv::detail
