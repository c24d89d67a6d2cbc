// Controls of the toolkit's windows drawn and operated through Dear ImGui: handlers run after
// the frame, combo boxes, default and cancel buttons, check boxes and pictures.
#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <utility>

#include "core/error.h"
#include "platform/sdl/toolkit_impl.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

// The controls are members, so their initialisers have run before the constructor body hands their
// addresses to AddControl. The three items get the indexes 0 to 2, which the tests use as the
// valid range; no item is selected here.
class SetupLikeWindow : public RecordingWindow {
public:
    explicit SetupLikeWindow(Toolkit& tk) : RecordingWindow(tk, DialogDesign("Setup")) {
        for (Control* c : std::initializer_list<Control*>{&title, &list, &check, &cancel, &ok}) AddControl(*c);
        list.AddItem("Fullscreen");
        list.AddItem("Windowed");
        list.AddItem("Third");
        ok.SetDefault(true);
        cancel.SetCancel(true);
    }
    Label title{"Label1", {120, 120, 5775, 495}, "Please confirm these settings"};
    ComboBox list{"CmbFullscreen", {360, 900, 2895, 315}};
    CheckBox check{"Check1", {240, 2880, 3135, 375}, "Don't show this dialog again"};
    Button cancel{"CancelButton", {3360, 2880, 1215, 375}, "Cancel"};
    Button ok{"OKButton", {4680, 2880, 1215, 375}, "Ok"};
};

// The window is never shown or pumped here, so the handler can only have run inside SetListIndex
// itself. The value -1 is accepted: it clears the text and still runs the handler, which is why it
// appears among the recorded indexes.
TEST_F(ToolkitTest, SettingAComboIndexRunsItsClickHandlerAndRejectsBadIndexes) {
    auto& w = Make<SetupLikeWindow>();
    std::vector<int32_t> seen;
    w.list.OnClick = [&] { seen.push_back(w.list.ListIndex()); };
    w.list.SetListIndex(1);
    EXPECT_EQ(seen, std::vector<int32_t>{1}) << "ran before SetListIndex returned";
    w.list.SetListIndex(-1);
    EXPECT_EQ(w.list.Text(), "");
    w.list.SetListIndex(2);
    // With three items, 3 is the nearest bad index above the range and -2 the nearest below the
    // accepted -1. FAIL is reached if nothing is thrown, and it leaves the test at once.
    for (int32_t bad : {3, -2, 1000}) {
        try {
            w.list.SetListIndex(bad);
            FAIL() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), err::InvalidPropertyValue);
        }
    }
    // A rejected index must leave the selection at 2 and run no handler, so the record holds just
    // the three accepted calls.
    EXPECT_EQ(w.list.ListIndex(), 2);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, -1, 2}));
}

// The loops of Run and of a modal window draw only after something changed (an event such as
// input or the window exposed, a timer that fired, an action), and then only the few frames
// ImGui needs to settle; a pump the program calls itself draws every shown window.
TEST_F(ToolkitTest, AnIdleLoopDrawsOnlyAfterSomethingChanged) {
    auto& w = Make<SetupLikeWindow>();
    Timer timer{"Timer1", 10};
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    w.AddTimer(timer);
    w.Show();
    Toolkit::Impl& impl = tk->GetImpl();
    // A reference, so each later read gives the live count; the copies kept in "before" are what
    // it is compared with.
    const int64_t& frames = w.GetImpl().framesDrawn;
    // Twenty passes let the frames after a change run out. The second call after each change
    // checks that, since it must add no frame.
    auto idle = [&] {
        for (int i = 0; i < 20; ++i) impl.Pump(false);
    };
    idle();
    EXPECT_GT(frames, 0) << "a window shown is drawn";
    int64_t before = frames;
    idle();
    EXPECT_EQ(frames, before) << "then it is left alone";

    // The event goes through SDL's own queue and carries the window's id, so the pump has to pick
    // it up and match it to this window.
    auto windowEvent = [&](uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(w.GetImpl().sdl);
        SDL_PushEvent(&e);
    };
    // Each entry makes one change, and the loop lets the window settle before the next. The timer
    // entry moves the fixture's clock by exactly the timer's 10 ms interval, hence the single tick
    // expected at the end.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the pointer moved", [&] { test::InjectMouseMove(*tk, w, 30, 30); }},
        {"the window was exposed", [&] { windowEvent(SDL_WINDOWEVENT_EXPOSED); }},
        {"the window was resized", [&] { windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED); }},
        {"a key went down", [&] { test::InjectKeyDown(*tk, w, 'A'); }},
        {"a pick in the list", [&] { test::InjectComboPick(*tk, w, w.list, 2); }},
        {"a timer fell due", [&] { clock.AdvanceMillis(10); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        before = frames;
        change();
        idle();
        EXPECT_GT(frames, before);
        // Twice the settling count leaves room for one change that brings on another, such as a
        // pick whose queued action then runs.
        EXPECT_LE(frames - before, 2 * Toolkit::Impl::kFramesAfterChange);
        before = frames;
        idle();
        EXPECT_EQ(frames, before) << "and then left alone again";
    }
    EXPECT_EQ(w.list.ListIndex(), 2) << "the pick's action ran in the loop";
    EXPECT_EQ(ticks, 1);
    before = frames;
    tk->DoEvents();
    EXPECT_EQ(frames, before + 1);
}

TEST_F(ToolkitTest, ComboPickRunsTheHandlerInThePumpAfterTheFrame) {
    auto& w = Make<SetupLikeWindow>();
    w.Show();
    int clicks = 0;
    // Starts true, so the false expected later also proves that the handler ran and found no
    // current ImGui context.
    bool inFrame = true;
    w.list.OnClick = [&] {
        ++clicks;
        inFrame = ImGui::GetCurrentContext() != nullptr;
    };
    test::InjectComboPick(*tk, w, w.list, 1);
    EXPECT_EQ(clicks, 0) << "queued like a player's pick";
    tk->DoEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(inFrame);
    EXPECT_EQ(w.list.Text(), "Windowed");
    // Index 3 is past the last item and is refused when the pick is injected, without waiting for
    // a pump.
    EXPECT_THROW(test::InjectComboPick(*tk, w, w.list, 3), RuntimeError);
}

TEST_F(ToolkitTest, ButtonClickedThroughImGuiRunsItsHandlerAfterTheFrame) {
    auto& w = Make<SetupLikeWindow>();
    w.Show();
    tk->DoEvents();
    int presses = 0;
    bool inFrame = true;
    w.ok.OnClick = [&] {
        ++presses;
        inFrame = ImGui::GetCurrentContext() != nullptr;
    };
    // Cancel has no handler in this test; its click must simply leave the count of Ok presses
    // alone.
    test::InjectControlClick(*tk, w, w.cancel);
    tk->DoEvents();
    EXPECT_EQ(presses, 0) << "another button";
    test::InjectControlClick(*tk, w, w.ok);
    tk->DoEvents();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(inFrame);
    tk->DoEvents();
    EXPECT_EQ(presses, 1) << "one click, one press";
}

TEST_F(ToolkitTest, ClickLandsOnAWindowThatHasNotDrawnYet) {
    auto& w = Make<SetupLikeWindow>();
    int presses = 0;
    w.ok.OnClick = [&] { ++presses; };
    w.Show();
    // No pump comes between Show and the click, so a single DoEvents has to lay out the window and
    // deliver the press.
    test::InjectControlClick(*tk, w, w.ok);
    tk->DoEvents();
    EXPECT_EQ(presses, 1);
}

TEST_F(ToolkitTest, AHandlerMayRunAModalLoopOfItsOwn) {
    auto& setup = Make<SetupLikeWindow>();
    auto& confirm = Make<SetupLikeWindow>();
    setup.Show();
    int idles = 0, confirmed = 0;
    confirm.ok.OnClick = [&] {
        ++confirmed;
        confirm.Hide();
    };
    // The click on Ok runs this handler inside DoEvents, and Show then runs the modal loop inside
    // the handler. The player acts on the passes of that loop, so it must live until Show returns,
    // which happens once confirm's Ok handler hides the dialog.
    setup.ok.OnClick = [&] {
        test::ActEachPass player(*tk, [&] {
            // The setup window is blocked; the dialog takes the click.
            if (++idles == 1) {
                test::InjectControlClick(*tk, setup, setup.cancel);
                test::InjectControlClick(*tk, confirm, confirm.ok);
            }
        });
        confirm.Show(true, &setup);
    };
    int cancels = 0;
    setup.cancel.OnClick = [&] { ++cancels; };
    test::InjectControlClick(*tk, setup, setup.ok);
    tk->DoEvents();
    EXPECT_EQ(confirmed, 1);
    // The click on the blocked window is dropped, not kept for later; the fresh click below shows
    // that the window works again once the dialog is gone.
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(confirm.Visible());
    test::InjectControlClick(*tk, setup, setup.cancel);
    tk->DoEvents();
    EXPECT_EQ(cancels, 1);
}

TEST_F(ToolkitTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    auto& w = Make<SetupLikeWindow>();
    w.Show();
    int oks = 0, cancels = 0;
    w.ok.OnClick = [&] { ++oks; };
    w.cancel.OnClick = [&] { ++cancels; };
    test::InjectKeyDown(*tk, w, key::Return);
    tk->DoEvents();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    tk->DoEvents();  // the release has a frame of its own
    test::InjectKeyDown(*tk, w, key::Escape);
    tk->DoEvents();
    EXPECT_EQ(cancels, 1);
    ASSERT_EQ(w.got.keys.size(), 2u) << "the window sees the keys as well";
    // One more pump with no new input shows that neither press is repeated.
    tk->DoEvents();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ToolkitTest, CheckBoxClickedThroughImGuiTogglesItsValue) {
    auto& w = Make<SetupLikeWindow>();
    w.Show();
    tk->DoEvents();
    // The box itself sits at the control's left edge.
    const TwipsRect& r = w.check.Rect();
    // Rectangles are in twips, 15 to a pixel here. The box is hit at x = 240 / 15 + 6 = 22 and y =
    // (2880 + 187) / 15 = 204, half way down the control.
    const int x = r.left / 15 + 6, y = (r.top + r.height / 2) / 15;
    test::InjectClick(*tk, w, x, y);
    tk->DoEvents();
    EXPECT_EQ(w.check.Value(), 1);
    test::InjectClick(*tk, w, x, y);
    tk->DoEvents();
    EXPECT_EQ(w.check.Value(), 0);
}

TEST_F(ToolkitTest, ComboListPickedWithTheMouse) {
    auto& w = Make<SetupLikeWindow>();
    std::vector<std::string> picks;
    w.list.OnClick = [&] { picks.push_back(w.list.Text()); };
    w.Show();
    tk->DoEvents();
    // The items follow below the box, one line each (13-pixel text and 4 pixels of spacing).
    const TwipsRect& r = w.list.Rect();
    // The list's box ends at y = (900 + 315) / 15 = 81. Adding 8 aims near the middle of a
    // 17-pixel line, so item 0 is clicked at y 89 and item 1 at 106.
    const int x = (r.left + 600) / 15, bottom = (r.top + r.height) / 15;
    for (int line : {1, 0}) {
        test::InjectControlClick(*tk, w, w.list);  // opens the list
        tk->DoEvents();
        tk->DoEvents();  // the list shows from its second frame
        EXPECT_EQ(picks.size(), size_t(1 - line));
        test::InjectClick(*tk, w, x, bottom + 8 + 17 * line);
        tk->DoEvents();
    }
    EXPECT_EQ(picks, (std::vector<std::string>{"Windowed", "Fullscreen"}));
    EXPECT_EQ(w.list.ListIndex(), 0);
}

TEST_F(ToolkitTest, PictureIsShownUnscaledFromTheTopLeftAndCutAtTheBox) {
    WindowDesign d = DialogDesign("Pictures");
    // Three different channel values, so a swapped channel order would show up in the pixels read
    // back.
    d.backColor = 0x102030;
    RecordingWindow& w = Make(d);
    PictureBox pic("Picture1", {150, 150, 600, 300});  // 40 x 20 pixels at 10, 10
    w.AddControl(pic);
    // 60 x 10: wider than the box, lower than it. Left half red, right half green.
    std::vector<uint8_t> rgb;
    // Rows run from the top, three bytes a pixel in the order red, green, blue with no padding:
    // 1800 bytes in all.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 60; ++x) {
            rgb.push_back(x < 30 ? 255 : 0);
            rgb.push_back(x < 30 ? 0 : 255);
            rgb.push_back(0);
        }
    pic.SetPicture(60, 10, rgb);
    w.Show();
    tk->DoEvents();
    auto* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(w.Handle()));
    ASSERT_NE(renderer, nullptr);
    auto pixel = [&](int x, int y) {
        uint32_t p = 0;
        const SDL_Rect one{x, y, 1, 1};
        // This format takes four bytes a pixel, hence the pitch of 4 for a single pixel; the mask
        // below removes the unused top byte.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &p, 4), 0) << SDL_GetError();
        return p & 0xFFFFFF;
    };
    // Picture column is x - 10 and row is y - 10. So x 39 is column 29, the last red one, x 40 is
    // column 30, the first green one, and y 19 is row 9, the last row.
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(39, 19), 0xFF0000u) << "unscaled: column 29 is still red";
    EXPECT_EQ(pixel(40, 10), 0x00FF00u);
    EXPECT_EQ(pixel(49, 15), 0x00FF00u) << "the box ends at x 50";
    EXPECT_EQ(pixel(50, 15), 0x102030u) << "cut off at the box";
    EXPECT_EQ(pixel(15, 20), 0x102030u) << "below the picture: the window's colour";
    EXPECT_EQ(pixel(9, 9), 0x102030u);

    // A new picture is uploaded again.
    std::vector<uint8_t> blue(size_t(4) * 4 * 3, 0);
    // Starting at 2 and stepping by 3 sets the third byte of each pixel, giving 16 pure blue
    // pixels.
    for (size_t i = 2; i < blue.size(); i += 3) blue[i] = 255;
    pic.SetPicture(4, 4, blue);
    tk->DoEvents();
    EXPECT_EQ(pixel(12, 12), 0x0000FFu);
    // Column 5 lies outside the new 4 x 4 picture but was red in the old one, so the window's
    // colour here shows that nothing of the old picture remains.
    EXPECT_EQ(pixel(15, 12), 0x102030u);
}

}  // namespace
}  // namespace kiv::test
