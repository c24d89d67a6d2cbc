// The font object and the font file fontconfig matches to a family name.
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <signal.h>

#include <future>
#include <map>
#include <memory>

#include "core/convert.h"
#include "core/error.h"
#include "platform/process.h"

namespace kiv {

void FontObject::SetSize(double points) { sizeTenThousandths_ = ToInt32(points * 10000.0); }

gfx::FontHandle FontObject::NativeHandle() const { return {MatchFontFile(name_), Size()}; }

namespace {

std::string Match(const std::string& family) {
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
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        // Fontconfig finds no font when it could open none of its files.
        if (const std::string noFiles = OutOfDescriptorsReason(1, "no font could be found for \"" + family + "\"");
            !noFiles.empty())
            Raise(err::TooManyFiles, noFiles);
        Raise(err::FileNotFound, "File not found: no installed font matches \"" + family + "\"");
    }
    return reinterpret_cast<const char*>(file);
}

// Installed fonts do not change during a run: each family is matched once. Only the program's
// own thread touches these; the thread of a started match touches nothing but fontconfig.
std::map<std::string, std::string> matched;
std::string pendingFamily;
std::future<std::string> pending;

}  // namespace

void StartFontMatch(const std::string& family) {
    if (pending.valid() || matched.count(family) != 0) return;
    pendingFamily = family;
    // The thread takes no signal: one meant to end the program must reach the program's own
    // thread, where it cuts a blocking call short. The thread inherits the mask set here.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        pending = std::async(std::launch::async, Match, family);
    } catch (const std::system_error&) {
        // No thread to be had: MatchFontFile matches it itself.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

std::string MatchFontFile(const std::string& family) {
    if (auto it = matched.find(family); it != matched.end()) return it->second;
    if (pending.valid() && pendingFamily == family) {
        std::future<std::string> started = std::move(pending);
        return matched[family] = started.get();  // a failed match raises its error here
    }
    return matched[family] = Match(family);
}

}  // namespace kiv
