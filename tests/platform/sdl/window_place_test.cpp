// Where a window goes when first shown: centred in the usable area by its frame, and on a screen
// too small for it, its buttons kept on screen.
#include "platform/sdl/window_place.h"

#include <gtest/gtest.h>

namespace kiv::test {
namespace {

// The setup window at 96 dpi: 381 x 354 pixels, its button row from (112, 320) to (369, 345).
constexpr ScreenRect kSetupButtons{112, 320, 257, 25};
constexpr FrameExtents kNoFrame{}, kOpenbox{1, 1, 20, 5}, kIcewm{5, 5, 24, 5};

TEST(PlaceWindow, CentresTheFramedWindowInTheUsableAreaOrKeepsItsButtonsOnScreen) {
    const struct {
        const char* what;
        ScreenRect usable;
        int32_t width, height;
        FrameExtents frame;
        ScreenRect keep;
        ScreenPoint want;
    } cases[] = {
        {"no manager, 1024x768", {0, 0, 1024, 768}, 381, 354, kNoFrame, kSetupButtons, {321, 207}},
        // 192 dpi under icewm: its 26-pixel taskbar leaves 742 rows; the frame is 772 x 737.
        {"icewm taskbar, 192 dpi", {0, 0, 1024, 742}, 762, 708, kIcewm, {224, 640, 514, 50}, {131, 26}},
        {"panel above, dock left", {64, 30, 960, 738}, 381, 354, kOpenbox, kSetupButtons, {353, 229}},
        {"second monitor", {1280, 0, 1024, 768}, 381, 354, kOpenbox, kSetupButtons, {1280 + 320 + 1, 194 + 20}},
        {"odd room rounds down", {0, 0, 1001, 501}, 100, 100, kNoFrame, {}, {450, 200}},
        // Too small: the button row's far end at the usable area's edge.
        {"320x240, no manager", {0, 0, 320, 240}, 381, 354, kNoFrame, kSetupButtons, {-49, -105}},
        {"320x240, openbox", {0, 0, 320, 240}, 381, 354, kOpenbox, kSetupButtons, {-49, -105}},
        {"320x240, icewm taskbar", {0, 0, 320, 214}, 381, 354, kIcewm, kSetupButtons, {-49, -131}},
        // Too tall by a little: the title bar stays, as the buttons are on screen anyway.
        {"just too tall", {0, 0, 800, 370}, 381, 354, kIcewm, kSetupButtons, {(800 - 391) / 2 + 5, 24}},
        // Narrower than the button row itself: the row's start shows.
        {"narrower than the buttons", {0, 0, 200, 768}, 381, 354, kNoFrame, kSetupButtons, {-112, 207}},
        // Nothing to keep: the top-left corner of the frame at the usable area's.
        {"too large, no buttons", {10, 20, 300, 200}, 381, 354, kIcewm, {}, {15, 44}},
    };
    for (const auto& c : cases) {
        const ScreenPoint p = PlaceWindow(c.usable, c.width, c.height, c.frame, c.keep);
        EXPECT_EQ(p.x, c.want.x) << c.what;
        EXPECT_EQ(p.y, c.want.y) << c.what;
    }
}

TEST(PlaceWindow, AWindowThatFitsLiesWhollyInsideAndOneThatDoesNotShowsItsButtons) {
    const ScreenRect usable{100, 50, 640, 480};
    for (int32_t width = 100; width <= 900; width += 37) {
        for (int32_t height = 100; height <= 700; height += 41) {
            const ScreenRect keep{width / 4, height - 40, width / 2, 30};
            const ScreenPoint p = PlaceWindow(usable, width, height, kIcewm, keep);
            const int32_t left = p.x - kIcewm.left, top = p.y - kIcewm.top;
            const int32_t right = p.x + width + kIcewm.right, bottom = p.y + height + kIcewm.bottom;
            if (right - left <= usable.width) {
                EXPECT_GE(left, usable.x) << width;
                EXPECT_LE(right, usable.x + usable.width) << width;
            }
            if (bottom - top <= usable.height) {
                EXPECT_GE(top, usable.y) << height;
                EXPECT_LE(bottom, usable.y + usable.height) << height;
            }
            // The buttons are on screen in every case (they are smaller than the usable area).
            EXPECT_GE(p.x + keep.x, usable.x) << width << "x" << height;
            EXPECT_LE(p.x + keep.x + keep.width, usable.x + usable.width) << width << "x" << height;
            EXPECT_GE(p.y + keep.y, usable.y) << width << "x" << height;
            EXPECT_LE(p.y + keep.y + keep.height, usable.y + usable.height) << width << "x" << height;
        }
    }
}

TEST(FitWindow, AWindowThatDoesNotFitTakesTheLargestSizeOfItsRatioThatDoes) {
    const struct {
        const char* what;
        ScreenRect usable;
        int32_t width, height;
        FrameExtents frame;
        ClientSize want;
    } cases[] = {
        {"fits: unchanged", {0, 0, 1024, 768}, 800, 600, kOpenbox, {800, 600}},
        {"as large as the screen, no manager: unchanged", {0, 0, 1024, 768}, 1024, 768, kNoFrame, {1024, 768}},
        {"exactly fits in its frame", {0, 0, 1026, 793}, 1024, 768, kOpenbox, {1024, 768}},
        // 1022 x 743 of room: the height binds, 743 * 4 / 3 = 990.
        {"as large as the screen under openbox", {0, 0, 1024, 768}, 1024, 768, kOpenbox, {990, 743}},
        // A 30-row panel too: 713 rows of room.
        {"and a panel", {0, 30, 1024, 738}, 1024, 768, kOpenbox, {950, 713}},
        // 798 x 575: 575 * 4 / 3 = 766.
        {"800x600 under openbox", {0, 0, 800, 600}, 800, 600, kOpenbox, {766, 575}},
        // A wide mode on a 4:3 screen: the width binds, 1014 * 9 / 16 = 570.
        {"wide mode, icewm", {0, 0, 1024, 768}, 1280, 720, kIcewm, {1014, 570}},
        {"too wide only", {0, 0, 1024, 768}, 2000, 100, kNoFrame, {1024, 51}},
        {"no room at all: one pixel", {0, 0, 10, 10}, 640, 480, kIcewm, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClientSize got = FitWindow(c.usable, c.width, c.height, c.frame);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        // The framed window lies inside the usable area, unless nothing would.
        if (c.want.width > 1) {
            EXPECT_LE(got.width + c.frame.left + c.frame.right, c.usable.width);
            EXPECT_LE(got.height + c.frame.top + c.frame.bottom, c.usable.height);
        }
    }
}

}  // namespace
}  // namespace kiv::test
