// The toolkit's message box: a modal window of its own with a caption, the text wrapped to fit
// the screen, and an OK button that Enter and Escape press.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kiv {

class Toolkit;

struct PixelRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// Where the box's parts go, in pixels of its client area.
struct MessageBoxLayout {
    std::string lines;  // the text with a line break wherever a line ends
    int32_t clientWidth = 0, clientHeight = 0;
    PixelRect text, ok;
};

// Wraps `text` at spaces (inside a word only where the word alone is too wide) so that the box
// fits a screen of screenWidth x screenHeight pixels. lineWidth gives the width of one line in
// the box's font; scale is the desktop's dpi / 96. Text beyond the screen's height is cut off.
MessageBoxLayout LayoutMessageBox(std::string_view text, const std::function<float(std::string_view)>& lineWidth,
                                  float lineHeight, float scale, int32_t screenWidth, int32_t screenHeight);

// Shows the box modal over the window that takes input now and returns when it is dismissed
// (OK, Enter, Escape or its close box).
void ShowMessageBox(Toolkit& tk, const std::string& caption, const std::string& text);

}  // namespace kiv
