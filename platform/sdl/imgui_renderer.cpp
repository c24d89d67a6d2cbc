// Dear ImGui's draw commands as SDL_RenderGeometryRaw calls: one per command, clipped to its rectangle.
#include "platform/sdl/imgui_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <string>

#include "core/error.h"

namespace kiv {

// Font pixels travel from the atlas into one static texture, whose pointer the atlas then carries
// as its id, so text commands hand it back to Render through GetTexID. Textures named by other ids
// are only drawn with, never freed here. The renderer is borrowed and has to outlive this object,
// because the destructor frees a texture that belongs to it. Render neither clears nor presents,
// so the caller frames it with both.
ImGuiRenderer::ImGuiRenderer(SDL_Renderer* renderer, ImFontAtlas& fonts) : renderer_(renderer) { UploadFont(fonts); }

void ImGuiRenderer::UploadFont(ImFontAtlas& fonts) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &w, &h);
    // ImGui's RGBA bytes in memory are SDL's ABGR8888 on a little-endian machine (and RGBA32 everywhere).
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture || SDL_UpdateTexture(texture, nullptr, pixels, w * 4) != 0) {
        // Copied before the cleanup below, since a further SDL call may replace the error text.
        const std::string why = SDL_GetError();
        if (texture) SDL_DestroyTexture(texture);
        Raise(err::OutOfMemory, "Cannot make the texture of the control font: " + why);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The old texture goes only once the new one is filled, so a failed upload leaves the previous
    // font usable.
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
    fontTexture_ = texture;
    fonts.SetTexID(static_cast<ImTextureID>(fontTexture_));
    // Frees the atlas's own pixel copy, so `pixels` dangles from here on.
    fonts.ClearTexData();
}

ImGuiRenderer::~ImGuiRenderer() {
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void ImGuiRenderer::Render(const ImDrawData& data) {
    const ImVec2 origin = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value, not a function, and calling
                // it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // Positions are window pixels: the toolkit keeps the framebuffer scale at 1.
            const float x0 = cmd.ClipRect.x - origin.x, y0 = cmd.ClipRect.y - origin.y;
            const float x1 = cmd.ClipRect.z - origin.x, y1 = cmd.ClipRect.w - origin.y;
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer_, &clip);
            // A command's indices count from its own first vertex, so the vertex count passed
            // below is what remains: 1000 vertices at offset 600 leave 400.
            const ImDrawVert* v = vertices + cmd.VtxOffset;
            const int stride = static_cast<int>(sizeof(ImDrawVert));
            // ImDrawVert::col holds R, G, B, A bytes in memory order, as SDL_Color does.
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, stride,
                                  reinterpret_cast<const SDL_Color*>(&v->col), stride, &v->uv.x, stride,
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    // The clip rectangle is renderer state and would otherwise crop whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace kiv
