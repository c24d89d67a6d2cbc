// The controls of a toolkit window drawn by Dear ImGui: one context and one renderer per
// window, a frame per pump, and the control actions a frame records handed back to the pump.
#include <SDL.h>
#include <SDL_ttf.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/error.h"
#include "platform/font.h"
#include "platform/sdl/imgui_platform.h"
#include "platform/sdl/probe.h"
#include "platform/sdl/toolkit_impl.h"

namespace kiv {
namespace {

// Open lists show this many items before they scroll, as ImGui's own default does.
constexpr int kListRows = 8;

// ImGui sizes a font by ascent minus descent; a point size sets the em. Works out the ImGui
// size that gives the em of `points` at `dpi`, from the font's own metrics, so that the atlas
// is rasterised at the size the screen shows.
float ImGuiFontPixels(const std::string& file, double points, double dpi) {
    const double em = points * dpi / 72.0;
    float pixels = static_cast<float>(em);
    if (TTF_Init() != 0) return pixels;
    // Measured at a large size for precision: 1000 points at 72 dpi is an em of 1000 pixels.
    if (TTF_Font* f = TTF_OpenFontDPI(file.c_str(), 1000, 72, 72)) {
        const int extent = TTF_FontAscent(f) - TTF_FontDescent(f);
        if (extent > 0) pixels = static_cast<float>(em * extent / 1000.0);
        TTF_CloseFont(f);
    }
    TTF_Quit();
    return pixels;
}

void ResolveFont(Toolkit::Impl& tk, const WindowDesign& d) {
    if (tk.fontResolved) return;
    // Fails like the game's own font: a missing font is an error, not a quiet change of look.
    tk.fontFile = MatchFontFile(d.fontName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(tk.fontFile, ec)) Raise(err::FileNotFound, "File not found: " + tk.fontFile);
    tk.fontPixels = ImGuiFontPixels(tk.fontFile, d.fontPoints, tk.dpi);
    tk.fontResolved = true;
}

// Sizes are those of 96 dpi, times `scale`.
void UsePlainStyle(float scale) {
    ImGui::StyleColorsLight();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowBorderSize = 0;
    s.WindowRounding = 0;
    s.FrameRounding = 0;
    s.FrameBorderSize = 1;
    s.PopupBorderSize = 1;
    s.FramePadding = ImVec2(4, 4);
    s.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
    s.Colors[ImGuiCol_Button] = ImVec4(0.88f, 0.88f, 0.88f, 1);
    s.Colors[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
    s.ScaleAllSizes(scale);
    s.FrameBorderSize = s.PopupBorderSize = std::max(1.0f, std::floor(scale));
}

SDL_Texture* PictureTexture(Window::Impl& wi, const PictureBox& box) {
    Window::Impl::Picture& p = wi.pictures[&box];
    if (p.texture && p.revision == box.Revision()) return p.texture;
    if (p.texture) SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
    p.revision = box.Revision();
    if (box.PictureWidth() <= 0 || box.PictureHeight() <= 0) return nullptr;
    p.texture = SDL_CreateTexture(wi.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, box.PictureWidth(),
                                  box.PictureHeight());
    if (!p.texture || SDL_UpdateTexture(p.texture, nullptr, box.Pixels().data(), box.PictureWidth() * 3) != 0)
        Raise(err::OutOfMemory, "Cannot show the picture of " + box.Name() + ": " + SDL_GetError());
    // Enlarged for a scaled desktop, the picture keeps its crisp pixels.
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeNearest);
    return p.texture;
}

// Moves the keyboard focus to the item about to be drawn, with the ImGui id `id`, when the
// keyboard asked for it there: drawn with its mark (or without one) in this very frame.
void FocusIfAsked(Window::Impl& wi, const Control* c, ImGuiID id) {
    if (!wi.focus.AskedTo(c)) return;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
    const bool marked = wi.focus.AskedMarked();
    g.NavDisableHighlight = !marked;
    if (marked) g.NavDisableMouseHover = true;  // the mark, not the hover, until the mouse moves
    wi.focus.Arrived();
}

void DrawControls(Window& w, std::vector<Action>& actions) {
    Window::Impl& wi = w.GetImpl();
    const Toolkit::Impl& tk = *wi.toolkit;
    const float scale = static_cast<float>(tk.dpi / 96.0);
    const ImVec2 origin = ImGui::GetWindowPos();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    Control* seen = nullptr;
    for (Control* c : w.Controls()) {
        if (!c->Visible()) continue;
        const TwipsRect& r = c->Rect();
        const ImVec2 pos(tk.Pixels(r.left), tk.Pixels(r.top));
        const ImVec2 size(tk.Pixels(r.width), tk.Pixels(r.height));
        ImGui::SetCursorPos(pos);
        ImGui::PushID(c);
        if (auto* label = dynamic_cast<Label*>(c)) {
            // Transparent, wrapped at the label's right edge, cut off at its bottom.
            ImGui::PushClipRect(ImVec2(origin.x + pos.x, origin.y + pos.y),
                                ImVec2(origin.x + pos.x + size.x, origin.y + pos.y + size.y), true);
            ImGui::PushTextWrapPos(pos.x + size.x);
            ImGui::TextUnformatted(label->Caption().c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopClipRect();
        } else if (auto* check = dynamic_cast<CheckBox*>(c)) {
            bool ticked = check->Value() == 1;
            FocusIfAsked(wi, c, ImGui::GetID(check->Caption().c_str()));
            if (ImGui::Checkbox(check->Caption().c_str(), &ticked))
                actions.push_back([check, ticked] { check->SetValue(ticked ? 1 : 0); });
            if (ImGui::IsItemFocused()) seen = c;
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            FocusIfAsked(wi, c, ImGui::GetID(button->Caption().c_str()));
            if (ImGui::Button(button->Caption().c_str(), size)) actions.push_back([button] { button->Press(); });
            if (ImGui::IsItemFocused()) seen = c;
        } else if (auto* combo = dynamic_cast<ComboBox*>(c)) {
            ImGui::SetNextItemWidth(size.x);
            // The open list as wide as its box, however long its items (the adapters' are padded
            // to 512 characters): it then opens right under the box, its items cut off at its edge.
            const ImGuiStyle& st = ImGui::GetStyle();
            const float rowsHeight = (ImGui::GetFontSize() + st.ItemSpacing.y) * kListRows - st.ItemSpacing.y;
            ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0), ImVec2(size.x, rowsHeight + st.WindowPadding.y * 2));
            const std::string preview = combo->Text();
            FocusIfAsked(wi, c, ImGui::GetID("##list"));
            if (ImGui::BeginCombo("##list", preview.c_str())) {
                for (int32_t i = 0; i < combo->ListCount(); ++i) {
                    ImGui::PushID(i);
                    const bool selected = i == combo->ListIndex();
                    if (ImGui::Selectable(combo->List(i).c_str(), selected))
                        actions.push_back([combo, i] { combo->SetListIndex(i); });
                    if (selected) ImGui::SetItemDefaultFocus();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
                // The ends of an open list stop the arrows, as a desktop's lists do; ImGui's
                // popups would go round.
                g.NavMoveFlags &= ~(ImGuiNavMoveFlags_LoopY | ImGuiNavMoveFlags_WrapY);
            } else if (ImGui::IsItemFocused()) {
                seen = c;  // the box itself: an open list is an item of its own
            }
        } else if (auto* picture = dynamic_cast<PictureBox*>(c)) {
            if (SDL_Texture* tex = PictureTexture(wi, *picture)) {
                // From the top-left corner at the desktop's scale (its pixels are 96-dpi pixels),
                // cut off at the box's edges.
                const float pw = static_cast<float>(picture->PictureWidth()) * scale;
                const float ph = static_cast<float>(picture->PictureHeight()) * scale;
                const ImVec2 shown(std::min(pw, size.x), std::min(ph, size.y));
                ImGui::Image(static_cast<ImTextureID>(tex), shown, ImVec2(0, 0), ImVec2(shown.x / pw, shown.y / ph));
            }
        }
        ImGui::PopID();
    }
    wi.focus.FrameEnded(seen, !g.NavDisableHighlight, ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup));
}

// Adds the characters of every text the window's controls show; true when any is new.
bool AddControlTexts(Window& w) {
    GlyphSet& glyphs = w.GetImpl().glyphs;
    bool added = false;
    for (Control* c : w.Controls()) {
        if (auto* label = dynamic_cast<Label*>(c)) {
            added |= glyphs.Add(label->Caption());
        } else if (auto* check = dynamic_cast<CheckBox*>(c)) {
            added |= glyphs.Add(check->Caption());
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            added |= glyphs.Add(button->Caption());
        } else if (auto* combo = dynamic_cast<ComboBox*>(c)) {
            for (int32_t i = 0; i < combo->ListCount(); ++i) added |= glyphs.Add(combo->List(i));
        }
    }
    return added;
}

// Builds the current context's font atlas with the window's glyph set.
void BuildFont(const Toolkit::Impl& tk, Window::Impl& wi) {
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    fonts.Clear();
    // ImGui stops the program on a font file it cannot open: only a checked file goes in.
    if (!fonts.AddFontFromFileTTF(tk.fontFile.c_str(), tk.fontPixels, nullptr, wi.glyphs.Ranges()) || !fonts.Build())
        Raise(err::PathFileAccess, "Path/File access error: cannot read the font " + tk.fontFile);
}

// Rebuilds the current context's atlas when the window's texts need glyphs it lacks.
void CoverTexts(Window& w, std::string_view extra) {
    Window::Impl& wi = w.GetImpl();
    const bool added = AddControlTexts(w);
    if (!wi.glyphs.Add(extra) && !added) return;
    BuildFont(*wi.toolkit, wi);
    wi.imguiRenderer->UploadFont(*ImGui::GetIO().Fonts);
}

// One ImGui frame with the mouse at `mouse` and the buttons `down` (ImGui's order). Presented
// only when `present`.
void RunFrame(Window& w, std::vector<Action>& actions, ImVec2 mouse, uint32_t down, bool present) {
    Window::Impl& wi = w.GetImpl();
    ImGuiIO& io = ImGui::GetIO();
    detail::ImGuiPlatformNewFrame();
    // The mouse as delivered to this window: a modal window elsewhere keeps it away.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.MousePos = mouse;
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = (down >> b) & 1u;
    if (wi.focus.TakeActivate()) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // Controls sit at their own positions from the client area's corner; open lists keep padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##client", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    DrawControls(w, actions);
    ImGui::End();
    ImGui::Render();
    if (!present) return;
    const uint32_t bg = w.Design().backColor;
    SDL_SetRenderDrawColor(wi.renderer, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 0xFF);
    SDL_RenderClear(wi.renderer);
    wi.imguiRenderer->Render(*ImGui::GetDrawData());
    SDL_RenderPresent(wi.renderer);
}

}  // namespace

ImGuiScope::ImGuiScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
}

ImGuiScope::~ImGuiScope() { ImGui::SetCurrentContext(previous_); }

void CreateControlSurface(Toolkit::Impl& tk, Window& w) {
    Window::Impl& wi = w.GetImpl();
    gfx::detail::ChooseSoftwareFramebuffer();
    wi.renderer = SDL_CreateRenderer(wi.sdl, -1, SDL_RENDERER_SOFTWARE);
    if (!wi.renderer) wi.renderer = SDL_CreateRenderer(wi.sdl, -1, SDL_RENDERER_ACCELERATED);
    if (!wi.renderer)
        Raise(err::OutOfMemory, "Cannot draw the window \"" + w.Design().caption + "\": " + SDL_GetError());
    ResolveFont(tk, w.Design());

    // Opened before the context is made: CreateContext leaves it current when none was.
    const ImGuiScope scope(nullptr);
    wi.imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(wi.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the program
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    UsePlainStyle(static_cast<float>(tk.dpi / 96.0));
    detail::ImGuiPlatformInit(wi.sdl);
    wi.glyphs.Reset();
    AddControlTexts(w);
    BuildFont(tk, wi);
    wi.imguiRenderer = std::make_unique<ImGuiRenderer>(wi.renderer, *io.Fonts);
}

void DestroyControlSurface(Window& w) {
    Window::Impl& wi = w.GetImpl();
    for (auto& [box, p] : wi.pictures)
        if (p.texture) SDL_DestroyTexture(p.texture);
    wi.pictures.clear();
    wi.imguiRenderer.reset();
    if (wi.imgui) {
        {
            const ImGuiScope scope(wi.imgui);
            detail::ImGuiPlatformShutdown();
            ImGui::DestroyContext(wi.imgui);
        }
        wi.imgui = nullptr;
    }
    if (wi.renderer) SDL_DestroyRenderer(wi.renderer);
    wi.renderer = nullptr;
}

void DrawControlWindow(Window& w, std::vector<Action>& actions) {
    Window::Impl& wi = w.GetImpl();
    // Pictures are made before the frame: a failure must not leave an ImGui frame half done.
    for (Control* c : w.Controls())
        if (auto* picture = dynamic_cast<PictureBox*>(c); picture && picture->Visible()) PictureTexture(wi, *picture);
    const ImGuiScope scope(wi.imgui);
    CoverTexts(w, {});
    const ImVec2 now(wi.mouseX, wi.mouseY);
    // ImGui finds the item under the mouse from the previous frame's layout: a first frame
    // without presses lets a click that came before any drawing land.
    if (wi.framesDrawn == 0) RunFrame(w, actions, now, wi.buttonsHeld, false);
    if (wi.buttonsPressed != 0) {
        // A press shows for at least one frame, where it happened; a press and release between
        // two frames gets one more frame, at the release, so ImGui sees the click complete.
        const uint32_t pressed = wi.buttonsPressed;
        const bool released = (pressed & ~wi.buttonsHeld) != 0;
        wi.buttonsPressed = 0;
        RunFrame(w, actions, ImVec2(wi.pressX, wi.pressY), wi.buttonsHeld | pressed, !released);
        if (released) RunFrame(w, actions, ImVec2(wi.releaseX, wi.releaseY), wi.buttonsHeld, true);
    } else {
        RunFrame(w, actions, now, wi.buttonsHeld, true);
    }
    // ImGui may draw a focus moved within a frame only from the next one: drawn again at once,
    // the mark shows now, not at the next input.
    if (wi.focus.Moved()) RunFrame(w, actions, now, wi.buttonsHeld, true);
    wi.focus.WindowDrawn();
    ++wi.framesDrawn;
}

void CoverText(Window& w, std::string_view text) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return;
    const ImGuiScope scope(wi.imgui);
    CoverTexts(w, text);
}

void ForwardToImGui(Window& w, const SDL_Event& e) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return;
    const ImGuiScope scope(wi.imgui);
    detail::ImGuiPlatformEvent(e);
}

void ReleaseImGuiKeys(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return;
    const ImGuiScope scope(wi.imgui);
    ImGui::GetIO().ClearInputKeys();
}

void MarkFocus(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return;
    const ImGuiScope scope(wi.imgui);
    ImGui::GetCurrentContext()->NavDisableHighlight = false;
}

bool AnyPopupOpen(Window& w) {
    Window::Impl& wi = w.GetImpl();
    if (!wi.imgui) return false;
    const ImGuiScope scope(wi.imgui);
    return ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
}

}  // namespace kiv
