// The message box: its text wrapped to fit the screen, and the modal window that Enter, Escape
// and OK dismiss.
#include "platform/sdl/message_box.h"
#include "tests/support/toolkit_input.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

#include "platform/sdl/toolkit_impl.h"
#include "tests/support/toolkit_fixture.h"

namespace kiv::test {
namespace {

// A font of fixed width: 7 pixels a byte, 13 a line.
float Width7(std::string_view s) { return 7.0f * static_cast<float>(s.size()); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string WithoutBreaks(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

const std::string kSaveFailed =
    "The setup could not be saved, so the game does not start.\nError 75: Path/File access error: cannot "
    "create the folder of /home/player/.config/kiv/settings.ini: Not a directory";

TEST(MessageBoxLayout, ShortTextKeepsItsLineAndTheBoxHoldsTheButton) {
    const MessageBoxLayout l = LayoutMessageBox("Saved.", Width7, 13, 1, 800, 600);
    EXPECT_EQ(l.lines, "Saved.");
    EXPECT_EQ(l.text.width, 42 + 2);
    EXPECT_EQ(l.text.height, 13);
    EXPECT_EQ(l.clientWidth, 81 + 24);  // the button is wider than the text
    EXPECT_EQ(l.ok.left, 12);
    EXPECT_EQ(l.ok.top, 12 + 13 + 12);
    EXPECT_EQ(l.clientHeight, l.ok.top + 25 + 12);
}

TEST(MessageBoxLayout, LongTextWrapsAtSpacesToFitEachScreenAndLosesNothing) {
    const struct {
        int32_t screenWidth;
        float scale;
    } cases[] = {{800, 1}, {640, 1}, {320, 1}, {1920, 1}, {800, 2}, {3840, 2}};
    const std::string text = kSaveFailed + " " + kSaveFailed;
    for (const auto& c : cases) {
        const MessageBoxLayout l = LayoutMessageBox(text, Width7, 13 * c.scale, c.scale, c.screenWidth, 2000);
        const auto lines = Lines(l.lines);
        // The client area and the frame a window manager adds fit the screen's width.
        EXPECT_LE(l.clientWidth + 16 * c.scale, c.screenWidth) << c.screenWidth;
        EXPECT_LE(l.clientWidth, 600 * c.scale + 24 * c.scale + 2) << c.screenWidth;
        for (const std::string& line : lines) EXPECT_LE(Width7(line) + 2, l.text.width) << line;
        EXPECT_GT(lines.size(), 3u);
        EXPECT_EQ(l.text.height, static_cast<int32_t>(13 * c.scale * lines.size()));
        // Lines break where the spaces were: every word is there, in its order.
        EXPECT_EQ(WithoutBreaks(l.lines), WithoutBreaks(text)) << c.screenWidth;
        EXPECT_EQ(l.ok.top, l.text.top + l.text.height + static_cast<int32_t>(12 * c.scale));
    }
}

TEST(MessageBoxLayout, AWordWiderThanTheScreenIsBrokenAtCharactersNotInsideThem) {
    // A path of 200 bytes with a two-byte character among them: 1400 pixels of one word.
    std::string path = "/" + std::string(120, 'a') + "\xC3\xA9" + std::string(77, 'b');
    const MessageBoxLayout l = LayoutMessageBox("Cannot open " + path, Width7, 13, 1, 640, 600);
    const auto lines = Lines(l.lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Cannot open");
    std::string joined;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(Width7(lines[i]), 640 - 24 - 16) << lines[i];
        // No line starts inside the two-byte character.
        EXPECT_NE(static_cast<unsigned char>(lines[i][0]) & 0xC0, 0x80) << i;
        joined += lines[i];
    }
    EXPECT_EQ(joined, path);
}

TEST(MessageBoxLayout, TextTallerThanTheScreenIsCutToFit) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    const MessageBoxLayout l = LayoutMessageBox(text, Width7, 13, 1, 800, 600);
    EXPECT_LE(l.clientHeight + 48, 600);
    EXPECT_EQ(Lines(l.lines).front(), "line 0");
    EXPECT_GT(Lines(l.lines).size(), 30u);
}

TEST(MessageBoxLayout, EmptyTextAndBlankLinesKeepTheirPlace) {
    EXPECT_EQ(LayoutMessageBox("", Width7, 13, 1, 800, 600).lines, "");
    EXPECT_EQ(LayoutMessageBox("a\n\nb", Width7, 13, 1, 800, 600).lines, "a\n\nb");
}

// The box as a window, under the headless driver: shown modal, dismissed by each of its keys.
TEST_F(ToolkitTest, MessageBoxIsAModalWindowThatEnterEscapeAndOkDismiss) {
    auto& setup = Make(DialogDesign("Setup"));
    setup.Show();
    for (const char* how : {"Return", "Escape", "OK"}) {
        Window* box = nullptr;
        int idles = 0;
        {
            test::ActEachPass player(*tk, [&] {
                ++idles;
                for (Window* w : tk->GetImpl().windows)
                    if (w->Caption() == "kiv") box = w;
                ASSERT_NE(box, nullptr);
                if (idles != 2) return;  // once it has drawn a frame
                if (std::string(how) == "Return") test::InjectKeyDown(*tk, *box, key::Return);
                if (std::string(how) == "Escape") test::InjectKeyDown(*tk, *box, key::Escape);
                if (std::string(how) == "OK") test::InjectControlClick(*tk, *box, *box->Controls().back());
                // Meanwhile the window under it takes no input.
                test::InjectKeyDown(*tk, setup, 'A');
            });
            ShowMessageBox(*tk, "kiv", kSaveFailed);
        }
        EXPECT_GE(idles, 2) << how;
        // Gone once dismissed.
        EXPECT_EQ(std::count(tk->GetImpl().windows.begin(), tk->GetImpl().windows.end(), box), 0) << how;
        EXPECT_TRUE(setup.got.keys.empty()) << how;
    }
}

TEST_F(ToolkitTest, MessageBoxWrapsItsTextToTheScreen) {
    int clientWidth = 0, clientHeight = 0;
    std::string shown;
    test::ActEachPass player(*tk, [&] {
        Window* box = tk->GetImpl().windows.back();
        ASSERT_EQ(box->Caption(), "kiv");
        clientWidth = box->ClientWidth();
        clientHeight = box->ClientHeight();
        shown = dynamic_cast<const Label&>(*box->Controls().front()).Caption();
        test::InjectKeyDown(*tk, *box, key::Return);
    });
    ShowMessageBox(*tk, "kiv", kSaveFailed);
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &screen), 0);
    EXPECT_GT(clientWidth, 200);
    EXPECT_LE(clientWidth, std::min(screen.w, 624 + 2));
    EXPECT_LE(clientHeight, screen.h);
    EXPECT_GT(Lines(shown).size(), 2u);  // the reason goes onto lines of its own
    EXPECT_EQ(WithoutBreaks(shown), WithoutBreaks(kSaveFailed));
}

TEST(ToolkitHeadless, MessageBoxOnlyWritesStandardErrorWithoutADisplay) {
    Toolkit::Options o;  // boxes asked for, but the dummy driver shows nothing
    StartUp started;
    Toolkit tk(started, o);
    testing::internal::CaptureStderr();
    tk.MsgBox("Error 53: File not found");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 53: File not found\n");
    EXPECT_TRUE(tk.GetImpl().windows.empty());
}

// The setup windows follow the desktop's dpi: window and control sizes, and the font.
TEST(ToolkitScale, TwipsPerPixelFollowTheDpi) {
    const struct {
        double dpi;
        float twipsPerPixel;
        int32_t width, height;
        // 5310 / 12 = 442.5 rounds to the even 442.
    } cases[] = {{96, 15, 381, 354}, {144, 10, 572, 531}, {192, 7.5f, 762, 708}, {120, 12, 476, 442}};
    float font96 = 0;
    for (const auto& c : cases) {
        Toolkit::Options o;
        o.dpi = c.dpi;
        o.showMessageBoxes = false;
        StartUp started;
        Toolkit tk(started, o);
        EXPECT_DOUBLE_EQ(tk.GetImpl().twipsPerPixel, c.twipsPerPixel);
        WindowDesign d = DialogDesign("Enumeration");
        d.clientWidthTwips = 5715;
        d.clientHeightTwips = 5310;
        RecordingWindow w(tk, d);
        EXPECT_EQ(w.ClientWidth(), c.width) << c.dpi;
        EXPECT_EQ(w.ClientHeight(), c.height) << c.dpi;
        // The font is rasterised at the size the screen shows, not stretched from 96 dpi's
        // (chosen when the window is first shown).
        w.Show();
        const float pixels = tk.GetImpl().fontPixels;
        if (c.dpi == 96) font96 = pixels;
        EXPECT_GT(font96, 10.0f);
        EXPECT_NEAR(pixels, font96 * c.dpi / 96.0, 0.01) << c.dpi;
    }
}

}  // namespace
}  // namespace kiv::test
