// Draws Dear ImGui's draw lists on an SDL_Renderer (the installed ImGui has no backend for it).
#pragma once

struct ImDrawData;
struct ImFontAtlas;
struct SDL_Renderer;
struct SDL_Texture;

namespace kiv {

// One per renderer and ImGui context. Texture ids in the draw lists are SDL_Texture pointers;
// the font atlas becomes one such texture, made again whenever the atlas is rebuilt.
class ImGuiRenderer {
public:
    // Uploads the atlas (already built) and stores the texture in it as its id.
    ImGuiRenderer(SDL_Renderer* renderer, ImFontAtlas& fonts);
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    // Replaces the font texture with the atlas as built now (after a rebuild for new glyphs).
    void UploadFont(ImFontAtlas& fonts);

    void Render(const ImDrawData& data);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace kiv
