// The font object and the font file fontconfig matches to a family name.
#include "platform/font.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/convert.h"
#include "platform/error.h"

namespace kiv {

void FontObject::SetSize(double points) { sizeTenThousandths_ = ToInt32(points * 10000.0); }

gfx::FontHandle FontObject::NativeHandle() const { return {MatchFontFile(name_), Size()}; }

std::string MatchFontFile(const std::string& family) {
    FcConfig* config = FcConfigGetCurrent();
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
    return reinterpret_cast<const char*>(file);
}

}  // namespace kiv
