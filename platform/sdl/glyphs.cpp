// The set of characters a window's control font is built with.
#include "platform/sdl/glyphs.h"

#include <imgui_internal.h>

namespace kiv {

namespace {

// Basic Latin, which every window's texts draw on (digits, the letters of its captions, the
// fallback '?'). Each further glyph costs the atlas's building at every window's first showing:
// the Latin-1 Supplement, which ImGui holds by default, would nearly double it. Its letters come
// with the texts that use them.
constexpr ImWchar kBasicLatin[] = {0x0020, 0x007E, 0};

}  // namespace

void GlyphSet::Reset() {
    chars_.Clear();
    chars_.AddRanges(kBasicLatin);
    ranges_.clear();
    rangesCurrent_ = false;
}

bool GlyphSet::Add(std::string_view text) {
    bool added = false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && *p != '\0') {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, end);
        // Beyond what an ImWchar holds the decoder gives the replacement character.
        if (c == 0 || c > IM_UNICODE_CODEPOINT_MAX || chars_.GetBit(c)) continue;
        chars_.SetBit(c);
        added = true;
    }
    if (added) rangesCurrent_ = false;
    return added;
}

bool GlyphSet::Contains(unsigned int codepoint) const {
    return codepoint <= IM_UNICODE_CODEPOINT_MAX && chars_.GetBit(codepoint);
}

const ImWchar* GlyphSet::Ranges() {
    if (!rangesCurrent_) {
        ranges_.clear();
        chars_.BuildRanges(&ranges_);
        rangesCurrent_ = true;
    }
    return ranges_.Data;
}

}  // namespace kiv
