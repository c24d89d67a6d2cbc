// The characters a window's control font holds: Basic Latin always, and every other character of
// the texts the window has shown, so that a path in any script the font covers shows as written.
#pragma once

#include <imgui.h>

#include <string_view>

namespace kiv {

class GlyphSet {
public:
    GlyphSet() { Reset(); }
    GlyphSet(const GlyphSet&) = delete;
    GlyphSet& operator=(const GlyphSet&) = delete;

    // Back to Basic Latin alone.
    void Reset();

    // Adds the characters of `text` (UTF-8, up to its end or a zero byte); true when any of them
    // was not in the set before.
    bool Add(std::string_view text);
    bool Contains(unsigned int codepoint) const;

    // The set as ImGui glyph ranges (pairs of first and last, ended by 0); valid until the next
    // Add that adds a character.
    const ImWchar* Ranges();

private:
    ImFontGlyphRangesBuilder chars_;
    ImVector<ImWchar> ranges_;
    bool rangesCurrent_ = false;
};

}  // namespace kiv
