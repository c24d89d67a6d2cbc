// The toolkit's message box as a modal window of its own, drawn like the setup windows: in the
// program's process, so it goes when the program goes, and sized to fit the screen.
#include "platform/sdl/message_box.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/convert.h"
#include "platform/sdl/toolkit_impl.h"
#include "platform/sdl/x11_window.h"
#include "platform/toolkit.h"

namespace kiv {
namespace {

struct TwipsSize {
    int32_t width = 0, height = 0;
};

// At 96 dpi, in pixels: the space around the text and the button, and what the window
// manager's frame may take beside the client area.
constexpr float kMargin = 12, kGap = 12, kButtonWidth = 81, kButtonHeight = 25;
constexpr float kPreferredTextWidth = 600, kFrameWidth = 16, kFrameHeight = 48;
constexpr int32_t kSlack = 2;

// Length of the longest start of `word` no wider than maxWidth, ending at a character boundary
// and never less than one character.
size_t FittingPrefix(std::string_view word, float maxWidth, const std::function<float(std::string_view)>& width) {
    std::vector<size_t> ends;  // where each character ends
    for (size_t n = 1; n <= word.size(); ++n)
        if (n == word.size() || (static_cast<unsigned char>(word[n]) & 0xC0) != 0x80) ends.push_back(n);
    size_t lo = 0, hi = ends.size() - 1;  // ends[lo] is taken even where it does not fit
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (width(word.substr(0, ends[mid])) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return ends[lo];
}

void WrapParagraph(std::string_view para, float maxWidth, const std::function<float(std::string_view)>& width,
                   std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    do {
        const size_t j = std::min(para.find(' ', i), para.size());
        std::string_view word = para.substr(i, j - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (width(candidate) <= maxWidth) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) out.push_back(std::move(line));
            // A word wider than the box alone (a long path) is broken where the edge comes.
            while (width(word) > maxWidth) {
                const size_t cut = FittingPrefix(word, maxWidth, width);
                out.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            line = std::string(word);
        }
        i = j + 1;
    } while (i <= para.size());
    out.push_back(std::move(line));
}

class MessageBoxWindow : public Window {
public:
    // Made at clientTwips, until its load sizes it to its text.
    MessageBoxWindow(Toolkit& tk, const std::string& caption, std::string text, TwipsSize clientTwips)
        : Window(tk, Design(caption, clientTwips)), text_(std::move(text)), Text("Text", {}), OK("OK", {}, "OK") {
        OK.SetDefault(true);
        OK.SetCancel(true);
        OK.OnClick = [this] { Hide(); };
        AddControl(Text);
        AddControl(OK);
    }

protected:
    // The font is known once the window exists: the box takes its size from the text here.
    void OnLoad() override {
        Window::Impl& wi = GetImpl();
        EnsureControlSurface(*wi.toolkit, *this);  // its font measures the text
        const Toolkit::Impl& tk = *wi.toolkit;
        // Measured with the glyphs it will be drawn with: a path in Greek or Cyrillic too.
        CoverText(*this, text_);
        // The window's ImGui context holds the font.
        const MessageBoxLayout layout = [&] {
            const ImGuiScope scope(wi.imgui);
            ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
            auto width = [font](std::string_view s) {
                return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
            };
            SDL_Rect screen{0, 0, 800, 600};
            if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(wi.sdl)), &screen) != 0)
                SDL_GetDisplayBounds(0, &screen);
            return LayoutMessageBox(text_, width, font->FontSize, static_cast<float>(tk.dpi / 96.0), screen.w,
                                    screen.h);
        }();
        auto twips = [&tk](PixelRect r) {
            return TwipsRect{ToInt32(r.left * tk.twipsPerPixel), ToInt32(r.top * tk.twipsPerPixel),
                             ToInt32(r.width * tk.twipsPerPixel), ToInt32(r.height * tk.twipsPerPixel)};
        };
        Text.SetCaption(layout.lines);
        Text.SetRect(twips(layout.text));
        OK.SetRect(twips(layout.ok));
        SetClientSize(layout.clientWidth, layout.clientHeight);
    }

private:
    static WindowDesign Design(const std::string& caption, TwipsSize clientTwips) {
        WindowDesign d;
        d.caption = caption;
        d.clientWidthTwips = clientTwips.width;
        d.clientHeightTwips = clientTwips.height;
        d.border = BorderStyle::FixedDialog;
        d.controlBox = true;  // closing it dismisses it
        d.minButton = d.maxButton = false;
        return d;
    }

    std::string text_;
    Label Text;
    Button OK;
};

}  // namespace

MessageBoxLayout LayoutMessageBox(std::string_view text, const std::function<float(std::string_view)>& lineWidth,
                                  float lineHeight, float scale, int32_t screenWidth, int32_t screenHeight) {
    const float margin = kMargin * scale, gap = kGap * scale;
    const float buttonWidth = kButtonWidth * scale, buttonHeight = kButtonHeight * scale;
    // The drawn text gets kSlack pixels past its widest line.
    const float room = static_cast<float>(screenWidth) - 2 * margin - kFrameWidth * scale - kSlack;
    const float maxWidth = std::max(buttonWidth, std::min(kPreferredTextWidth * scale, room));

    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        WrapParagraph(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                      maxWidth, lineWidth, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Lines beyond what the screen can hold are left out.
    const float roomHeight = static_cast<float>(screenHeight) - kFrameHeight * scale - 2 * margin - gap - buttonHeight;
    const size_t fit = static_cast<size_t>(std::max(1.0f, std::floor(roomHeight / lineHeight)));
    if (lines.size() > fit) lines.resize(fit);

    MessageBoxLayout l;
    float textWidth = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        textWidth = std::max(textWidth, lineWidth(lines[i]));
        if (i > 0) l.lines += '\n';
        l.lines += lines[i];
    }
    const int32_t m = static_cast<int32_t>(std::lround(margin));
    // A little room past the widest line, so that drawing never wraps it again.
    const int32_t tw = static_cast<int32_t>(std::ceil(textWidth)) + kSlack;
    const int32_t th = static_cast<int32_t>(std::ceil(lineHeight * static_cast<float>(lines.size())));
    const int32_t bw = static_cast<int32_t>(std::lround(buttonWidth)),
                  bh = static_cast<int32_t>(std::lround(buttonHeight));
    l.clientWidth = std::max(tw, bw) + 2 * m;
    l.text = {m, m, tw, th};
    l.ok = {(l.clientWidth - bw) / 2, m + th + static_cast<int32_t>(std::lround(gap)), bw, bh};
    l.clientHeight = l.ok.top + bh + m;
    return l;
}

void ShowMessageBox(Toolkit& tk, const std::string& caption, const std::string& text) {
    // Over the window that takes input now: the modal one, else the first one showing.
    Toolkit::Impl& impl = tk.GetImpl();
    Window* owner = impl.ActiveModal();
    for (Window* w : impl.windows)
        if (!owner && w->Visible()) owner = w;
    TwipsSize size{1440, 1440};
    {
        MessageBoxWindow box(tk, caption, text, size);
        // SDL's Wayland driver maps a window resized while hidden at its first size, and the
        // compositor centres it by that: there the box is made again at the size its text gave it.
        if (!OnWayland(static_cast<SDL_Window*>(box.Handle()))) {
            box.Show(true, owner);
            return;
        }
        size = {ToInt32(box.ClientWidth() * impl.twipsPerPixel), ToInt32(box.ClientHeight() * impl.twipsPerPixel)};
    }
    MessageBoxWindow box(tk, caption, text, size);
    box.Show(true, owner);
}

}  // namespace kiv
