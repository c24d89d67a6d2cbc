// The keyboard in a window of controls, through the real event pump: Tab and Shift+Tab move the
// focus in the order of the window's controls, Enter presses the focused button or else the
// default one, Space works the focused control, a focused list opens with Space or Alt+Down and
// takes its item with Enter, Escape closes it unchanged; the focus shows.
#include <SDL.h>

#include <string>
#include <vector>

#include "tests/support/toolkit_fixture.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

// The confirmation window's kind of table: a list, a check box, Cancel and the default Ok.
class DialogWindow : public RecordingWindow {
public:
    explicit DialogWindow(Toolkit& tk) : RecordingWindow(tk, DialogDesign("Keys")) {
        for (Control* c : std::initializer_list<Control*>{&title, &list, &check, &cancel, &ok}) AddControl(*c);
        for (const char* item : {"Fullscreen", "Windowed", "Third"}) list.AddItem(item);
        list.SetListIndex(0);
        ok.SetDefault(true);
        cancel.SetCancel(true);
        list.OnClick = [this] { log.push_back("list=" + std::to_string(list.ListIndex())); };
        cancel.OnClick = [this] { log.push_back("Cancel"); };
        ok.OnClick = [this] { log.push_back("Ok"); };
    }
    Label title{"Label1", {120, 120, 5775, 495}, "Please confirm these settings"};
    ComboBox list{"CmbFullscreen", {360, 900, 2895, 315}};
    CheckBox check{"Check1", {240, 2880, 3135, 375}, "Don't show this dialog again"};
    Button cancel{"CancelButton", {3360, 2880, 1215, 375}, "Cancel"};
    Button ok{"OKButton", {4680, 2880, 1215, 375}, "Ok"};
    std::vector<std::string> log;
};

struct Stroke {
    int16_t code;
    int16_t shift = 0;
};
constexpr int16_t kShift = 1, kAlt = 4;

class KeyboardTest : public ToolkitTest {
protected:
    DialogWindow& Shown() {
        auto& w = Make<DialogWindow>();
        w.Show();
        Pump(3);
        w.log.clear();
        return w;
    }
    void Pump(int times) {
        for (int i = 0; i < times; ++i) tk->DoEvents();
    }
    // The strokes all queued at once, as fast as a hand never types them, then pumped: each one
    // must still act on what the one before it left.
    void Type(DialogWindow& w, const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) InjectKeyDown(*tk, w, s.code, s.shift);
        Pump(static_cast<int>(strokes.size()) * 2 + 6);
    }
};

TEST_F(KeyboardTest, StrokesPressWorkAndChooseTheFocusedControl) {
    const Stroke tab{key::Tab}, backTab{key::Tab, kShift}, enter{key::Return}, space{key::Space}, escape{key::Escape},
        down{key::Down}, up{key::Up}, altDown{key::Down, kAlt};
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        std::vector<std::string> log;
        int16_t check;
    };
    // A window shows with its first control focused, unmarked: the first Space works it, Tab goes
    // on from it, Shift+Tab back to it marks it. The list starts on its first item.
    const Case cases[] = {
        {"Enter with no button focused presses the default button", {enter}, {"Ok"}, 0},
        {"Escape presses the cancel button", {escape}, {"Cancel"}, 0},
        {"Space on the unmarked first control opens the list, and nothing is chosen", {space}, {}, 0},
        {"the first Space works the first control: the list opens, Down, Enter takes",
         {space, down, enter},
         {"list=1"},
         0},
        {"Down on the closed list chooses the next item, as a pick does", {down}, {"list=1"}, 0},
        {"Down on the closed list keeps the focus on it", {down, tab, enter}, {"list=1", "Ok"}, 0},
        {"Up on the closed list's first item changes nothing", {up}, {}, 0},
        {"Down on the closed list stops at its last item", {down, down, down, up}, {"list=1", "list=2", "list=1"}, 0},
        {"Up on the open list's first item stays there", {tab, backTab, space, up, enter}, {"list=0"}, 0},
        {"Down past the open list's last item stays there",
         {tab, backTab, space, down, down, down, enter},
         {"list=2"},
         0},
        {"Enter on the focused check box presses the default button", {tab, enter}, {"Ok"}, 0},
        {"Enter presses the focused Cancel", {tab, tab, enter}, {"Cancel"}, 0},
        {"Enter presses the focused Ok", {tab, tab, tab, enter}, {"Ok"}, 0},
        {"Tab goes round from the last control to the first", {tab, tab, tab, tab, tab, space}, {}, 1},
        {"Shift+Tab from the first control is the last", {backTab, backTab, enter}, {"Cancel"}, 0},
        {"Shift+Tab goes back", {tab, tab, tab, backTab, space}, {"Cancel"}, 0},
        {"Space presses the focused button", {tab, tab, space}, {"Cancel"}, 0},
        {"Space toggles the focused check box", {tab, space, enter}, {"Ok"}, 1},
        {"Space twice leaves the check box as it was", {tab, space, space}, {}, 0},
        {"Space opens the list, the arrows choose, Enter takes", {tab, backTab, space, down, enter}, {"list=1"}, 0},
        {"Alt+Down opens the list", {tab, backTab, altDown, down, down, enter}, {"list=2"}, 0},
        {"Escape closes the list unchanged and presses nothing", {tab, backTab, space, down, escape}, {}, 0},
        {"after the list, Enter presses the default", {tab, backTab, space, down, escape, enter}, {"Ok"}, 0},
        {"the list keeps the focus after a pick",
         {tab, backTab, space, down, enter, tab, tab, enter},
         {"list=1", "Cancel"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogWindow& w = Shown();
        Type(w, c.strokes);
        EXPECT_EQ(w.log, c.log);
        EXPECT_EQ(w.check.Value(), c.check);
        EXPECT_EQ(w.got.keys.size(), c.strokes.size()) << "the window's own handler sees every key";
    }
}

TEST_F(KeyboardTest, AClickFocusesWithoutAMarkAndEnterStillPressesTheDefault) {
    DialogWindow& w = Shown();
    InjectControlClick(*tk, w, w.cancel);
    Pump(3);
    ASSERT_EQ(w.log, std::vector<std::string>{"Cancel"});
    Type(w, {{key::Return}});
    EXPECT_EQ(w.log, (std::vector<std::string>{"Cancel", "Ok"}));
    // Tab goes on from the clicked control.
    Type(w, {{key::Tab}, {key::Space}});
    EXPECT_EQ(w.log, (std::vector<std::string>{"Cancel", "Ok", "Ok"}));
    EXPECT_EQ(w.check.Value(), 0);
}

TEST_F(KeyboardTest, AWindowShownAgainStartsAtItsFirstControl) {
    DialogWindow& w = Shown();
    Type(w, {{key::Tab}, {key::Tab}});
    w.Hide();
    Pump(2);
    w.Show();
    Type(w, {{key::Return}});
    EXPECT_EQ(w.log, std::vector<std::string>{"Ok"}) << "not the Cancel focused before";
    Type(w, {{key::Tab}, {key::Space}});
    EXPECT_EQ(w.check.Value(), 1);
}

TEST_F(KeyboardTest, TheFocusedControlShowsAMark) {
    DialogWindow& w = Shown();
    auto* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(w.Handle()));
    ASSERT_NE(renderer, nullptr);
    auto pixel = [&](int x, int y) {
        uint32_t p = 0;
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &p, 4), 0) << SDL_GetError();
        return p & 0xFFFFFF;
    };
    // Just outside the left edge of each button, half way down.
    auto beside = [&](const Button& b) {
        const TwipsRect& r = b.Rect();
        return pixel(r.left / 15 - 2, (r.top + r.height / 2) / 15);
    };
    const uint32_t back = w.Design().backColor;
    ASSERT_EQ(beside(w.ok), back);
    ASSERT_EQ(beside(w.cancel), back);
    // The mark shows in the frame that takes the key: a window that draws only on input needs no more.
    InjectKeyDown(*tk, w, key::Tab, kShift);
    tk->DoEvents();
    EXPECT_NE(beside(w.ok), back) << "Ok has the focus";
    Pump(2);
    EXPECT_EQ(beside(w.cancel), back);
    Type(w, {{key::Tab, kShift}});
    EXPECT_EQ(beside(w.ok), back);
    EXPECT_NE(beside(w.cancel), back) << "Cancel has the focus";
}

}  // namespace
}  // namespace kiv::test
