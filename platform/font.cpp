// The font object and the font file fontconfig matches to a family name.
#include "platform/font.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>

#include "core/convert.h"
#include "core/error.h"

namespace kiv {

void FontObject::SetSize(double points) { sizeTenThousandths_ = ToInt32(points * 10000.0); }

gfx::FontHandle FontObject::NativeHandle() const { return {MatchFontFile(name_), Size()}; }

std::string MatchFontFile(const std::string& family) {
    // Installed fonts do not change during a run: each family is matched once.
    static std::map<std::string, std::string> matched;
    if (auto it = matched.find(family); it != matched.end()) return it->second;
    // A configuration of our own, destroyed after use: fontconfig's shared one keeps memory
    // that only FcFini gives back, which would be a leak for every other user of the library.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owned(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    FcConfig* config = owned.get();
    if (!config) Raise(err::FileNotFound, "File not found: fontconfig could not be loaded");
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())), FcPatternDestroy);
    if (!pattern) Raise(err::FileNotFound, "File not found: no font for \"" + family + "\"");
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(config, pattern.get(), &result),
                                                                  FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        Raise(err::FileNotFound, "File not found: no installed font matches \"" + family + "\"");
    return matched[family] = reinterpret_cast<const char*>(file);
}

}  // namespace kiv
