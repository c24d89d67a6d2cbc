// The toolkit's font object: a name and a size in points (held with four decimals), and the
// installed font file that matches the name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace kiv {

class FontObject {
public:
    FontObject() = default;  // the toolkit's defaults
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Points, rounded to four decimals as the object holds them.
    double Size() const { return static_cast<double>(sizeTenThousandths_) / 10000.0; }
    void SetSize(double points);
    // The matching installed font file (fontconfig) and the size. Raises err::FileNotFound
    // when no font at all is installed.
    gfx::FontHandle NativeHandle() const;

private:
    std::string name_ = "MS Sans Serif";
    int64_t sizeTenThousandths_ = 82500;
};

// The font file fontconfig picks for a family name ("Verdana" gives its closest installed substitute).
std::string MatchFontFile(const std::string& family);

// Starts matching a family on a thread of its own, so that the program's start goes on
// meanwhile (fontconfig's configuration takes several milliseconds to load); the next
// MatchFontFile of that family waits for it. Does nothing once a match is under way or made.
void StartFontMatch(const std::string& family);

}  // namespace kiv
