// The keyboard focus's bookkeeping where keys sent through the pump do not reach it: a list that
// closes with Dear ImGui's focus on none of the window's controls gives the focus back to its box
// as it was, and a Tab before the frame that moves the focus moves on from where it is going.
#include "platform/sdl/keyboard_focus.h"

#include <gtest/gtest.h>

#include "core/controls.h"

namespace kiv::test {
namespace {

TEST(KeyboardFocus, AListClosedWithNothingFocusedGivesTheFocusBackToItsBoxAsItWas) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        ComboBox list{"List", {}};
        KeyboardFocus f;
        f.FrameEnded(&list, marked, false);
        f.FrameEnded(nullptr, false, true);  // open: the keyboard is in the list, not on the box
        EXPECT_EQ(f.Focused(), &list);
        EXPECT_EQ(f.Marked(), marked);
        f.FrameEnded(nullptr, false, false);  // closed, ImGui's focus on none of the controls
        EXPECT_TRUE(f.AskedTo(&list));
        EXPECT_EQ(f.AskedMarked(), marked);
        f.Arrived();
        EXPECT_TRUE(f.Moved()) << "drawn again at once";
        f.WindowDrawn();
        EXPECT_FALSE(f.Moved());
        // Only a list that closes gives the focus back: a later frame with none leaves none.
        f.FrameEnded(nullptr, false, false);
        EXPECT_FALSE(f.AskedTo(&list));
        EXPECT_EQ(f.Focused(), nullptr);
    }
}

TEST(KeyboardFocus, AListClosedOntoAnotherControlLeavesTheFocusThere) {
    ComboBox list{"List", {}};
    Button ok{"Ok", {}, "Ok"};
    KeyboardFocus f;
    f.FrameEnded(&list, true, false);
    f.FrameEnded(nullptr, false, true);
    f.FrameEnded(&ok, false, false);
    EXPECT_FALSE(f.AskedTo(&list));
    EXPECT_EQ(f.Focused(), &ok);
    EXPECT_EQ(f.MarkedControl(), nullptr);
}

TEST(KeyboardFocus, TabBeforeTheFrameMovesOnFromWhereTheFocusIsGoing) {
    Button first{"First", {}, "First"}, second{"Second", {}, "Second"};
    KeyboardFocus f;
    f.FrameEnded(&second, true, false);
    EXPECT_EQ(f.TabFrom(), &second);
    f.Reset(&first);  // shown again, not drawn yet
    EXPECT_EQ(f.TabFrom(), &first);
    f.Tab(&second);
    EXPECT_EQ(f.TabFrom(), &second);
    EXPECT_TRUE(f.AskedTo(&second));
    EXPECT_TRUE(f.AskedMarked());
}

}  // namespace
}  // namespace kiv::test
