// The font object: its size held to four decimals, and the installed file matched to its name.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"

namespace kiv {
namespace {

TEST(Font, VerdanaResolvesToAnInstalledFile) {
    const std::string file = MatchFontFile("Verdana");
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    // fontconfig always has a closest match, even for a family nobody has installed.
    EXPECT_TRUE(std::filesystem::is_regular_file(MatchFontFile("No Such Family 12345")));
}

// A match started ahead on its own thread answers for its family only; a second one started
// meanwhile is not, and that family is matched when asked.
TEST(Font, AMatchStartedAheadAnswersForItsFamily) {
    StartFontMatch("DejaVu Serif");
    StartFontMatch("Verdana");
    const std::string serif = MatchFontFile("DejaVu Serif");
    const std::string verdana = MatchFontFile("Verdana");
    EXPECT_EQ(std::filesystem::path(serif).filename(), "DejaVuSerif.ttf");
    EXPECT_EQ(std::filesystem::path(verdana).filename(), "DejaVuSans.ttf");
    StartFontMatch("DejaVu Serif");  // matched already: nothing is started
    EXPECT_EQ(MatchFontFile("DejaVu Serif"), serif);
}

TEST(Font, SizeIsHeldInTenThousandthsRoundingHalvesToEven) {
    const struct {
        double set, expected;
    } cases[] = {
        {8.25, 8.25}, {14, 14}, {8.123456, 8.1235}, {1.03125, 1.0312}, {1.09375, 1.0938}, {0, 0},
    };
    FontObject f;
    for (const auto& c : cases) {
        f.SetSize(c.set);
        EXPECT_DOUBLE_EQ(f.Size(), c.expected) << c.set;
    }
    EXPECT_THROW(f.SetSize(1e12), RuntimeError);
}

TEST(Font, NativeHandleNamesTheMatchedFileAndTheSize) {
    FontObject f;
    f.SetName("Verdana");
    f.SetSize(14);
    const gfx::FontHandle h = f.NativeHandle();
    EXPECT_EQ(h.file, MatchFontFile("Verdana"));
    EXPECT_DOUBLE_EQ(h.points, 14.0);
}

}  // namespace
}  // namespace kiv
