// Windows of the toolkit: first touch and unload, properties, input routing, timers, modal
// showing, the program's end, messages and start-up without a display.
#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/error.h"
#include "platform/sdl/toolkit_impl.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/toolkit_input.h"

namespace kiv::test {
namespace {

// Handlers are counted in got, so each property or call between the first touch and Unload would
// show up as an extra load if it loaded the window again.
TEST_F(ToolkitTest, FirstTouchCreatesAndLoadsOnceUnloadKeepsControlValues) {
    auto& w = Make(DialogDesign());
    ComboBox combo("cmb", {0, 0, 1500, 315});
    combo.AddItem("one");
    combo.AddItem("two");
    w.AddControl(combo);
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(w.got.loads, 0);

    // Reading a property is enough to load the window; no explicit load or show comes first.
    EXPECT_EQ(w.Caption(), "Dialog");
    EXPECT_TRUE(w.Loaded());
    w.Show();
    (void)w.ClientWidth();
    (void)w.Handle();
    w.Touch();
    EXPECT_EQ(w.got.loads, 1);

    // The index is zero-based, so 1 picks "two". It is read back as an index straight after the
    // unload and as text after the second load, so neither step may reset the selection.
    combo.SetListIndex(1);
    w.Unload();
    EXPECT_EQ(w.got.unloads, 1);
    EXPECT_FALSE(w.Loaded());
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(combo.ListIndex(), 1);
    w.Unload();  // not loaded: no second unload handler
    EXPECT_EQ(w.got.unloads, 1);

    w.SetCaption("again");  // a touch after unloading loads anew
    EXPECT_EQ(w.got.loads, 2);
    EXPECT_EQ(combo.Text(), "two");
}

// The handler touches its own window while the load is still going on. If that touch counted as a
// first one, the handler would start itself again without end, so the window must count as loaded
// before its handler runs.
TEST_F(ToolkitTest, LoadHandlerSeesTheWindowCreatedAndTouchingItselfDoesNotReload) {
    auto& w = Make(GameDesign());
    w.onLoad = [&] {
        EXPECT_NE(w.Handle(), nullptr);
        w.SetCaption("from load");
    };
    w.Touch();
    EXPECT_EQ(w.got.loads, 1);
    EXPECT_EQ(w.Caption(), "from load");
}

// A window loaded hidden runs its load handler at once; its native window comes with the first
// touch that needs it, or with the toolkit's next wait for events, once.
TEST_F(ToolkitTest, AWindowLoadedHiddenIsMadeAtItsFirstTouchOrTheNextWait) {
    auto& touched = Make(DialogDesign());
    auto& waited = Make(DialogDesign());
    // The second LoadHidden must do nothing, so one load is expected for two calls. No property
    // that needs the native window may be read in this loop, as that would create it and spoil the
    // null check.
    for (auto* w : {&touched, &waited}) {
        w->LoadHidden();
        w->LoadHidden();
        EXPECT_EQ(w->got.loads, 1);
        EXPECT_TRUE(w->Loaded());
        EXPECT_FALSE(w->Visible());
        EXPECT_EQ(w->GetImpl().sdl, nullptr);
    }
    // Reading the caption is the touch that makes the native window, and only this window's: the
    // other one stays without until the wait.
    EXPECT_EQ(touched.Caption(), "Dialog");
    EXPECT_NE(touched.GetImpl().sdl, nullptr);
    EXPECT_EQ(waited.GetImpl().sdl, nullptr);

    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);  // the wait returns at once
    tk->GetImpl().Wait();
    ASSERT_NE(waited.GetImpl().sdl, nullptr);
    // The wait creates the native window but leaves it hidden, and neither that nor the later Show
    // runs the load handler a second time.
    EXPECT_NE(SDL_GetWindowFlags(waited.GetImpl().sdl) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_EQ(waited.got.loads, 1);
    waited.Show();
    EXPECT_TRUE(waited.Visible());
    EXPECT_EQ(waited.got.loads, 1);
}

TEST_F(ToolkitTest, PropertiesSizesAndHandle) {
    auto& w = Make(GameDesign());
    // This pointer is used to the end of the test, so size, caption, border and visibility must
    // all change the same native window; making a new one for any of them would leave the pointer
    // stale.
    auto* sdl = static_cast<SDL_Window*>(w.Handle());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(w.ClientWidth(), 463);  // 6945 twips at 15 twips per pixel
    EXPECT_EQ(w.ClientHeight(), 300);
    // There are 1440 twips to the inch, so at 96 dpi a pixel is 1440 / 96 = 15 twips.
    EXPECT_DOUBLE_EQ(tk->GetImpl().twipsPerPixel, 15.0);
    w.SetClientSize(800, 600);
    // SDL is asked as well as the window, so a size that was only remembered and never reached the
    // native window would fail here.
    int cw = 0, ch = 0;
    SDL_GetWindowSize(sdl, &cw, &ch);
    EXPECT_EQ(cw, 800);
    EXPECT_EQ(ch, 600);
    EXPECT_EQ(w.ClientWidth(), 800);
    EXPECT_EQ(w.ClientHeight(), 600);

    w.SetCaption("Frames Per Second: 60");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Frames Per Second: 60");
    EXPECT_TRUE(test::HasBorder(w));
    w.SetBorderStyle(BorderStyle::None);
    EXPECT_FALSE(test::HasBorder(w));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);  // created hidden
    w.Show();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);
    // Hiding is weaker than unloading: the window is no longer visible but stays loaded, so the
    // next touch runs no load handler.
    w.Hide();
    EXPECT_FALSE(w.Visible());
    EXPECT_TRUE(w.Loaded());
}

// A window with controls gets its renderer when it is first shown: one made hidden (the
// confirmation window at start-up) costs nothing until then.
TEST_F(ToolkitTest, OnlyWindowsThatDrawControlsGetARendererWhenFirstShown) {
    auto& game = Make(GameDesign());
    auto& dialog = Make(DialogDesign());
    // Asking for the handle creates the native window, so the null here means a window without a
    // renderer, not a missing window.
    EXPECT_EQ(SDL_GetRenderer(static_cast<SDL_Window*>(dialog.Handle())), nullptr);
    game.Show();
    dialog.Show();
    EXPECT_EQ(SDL_GetRenderer(static_cast<SDL_Window*>(game.Handle())), nullptr);
    SDL_Renderer* shown = SDL_GetRenderer(static_cast<SDL_Window*>(dialog.Handle()));
    EXPECT_NE(shown, nullptr);
    dialog.Hide();
    dialog.Show();
    // The same pointer after hiding and showing again means the renderer was kept, not destroyed
    // and remade.
    EXPECT_EQ(SDL_GetRenderer(static_cast<SDL_Window*>(dialog.Handle())), shown) << "made once";
    // The graphics layer can put its own renderer on the game window.
    SDL_Renderer* r = SDL_CreateRenderer(static_cast<SDL_Window*>(game.Handle()), -1, SDL_RENDERER_SOFTWARE);
    // SDL allows one renderer per window and returns null for a second, so this succeeds only if
    // the toolkit left the game window without one.
    ASSERT_NE(r, nullptr);
    SDL_DestroyRenderer(r);
}

// The windows with controls are dialogs of a fixed size, a resizable setup window and a message
// box sized to its text alike: tiling managers float a window whose minimum and maximum sizes are
// equal. The game window keeps its sizes free.
TEST_F(ToolkitTest, AWindowWithControlsIsNotResizableWhateverItsBorderTheGameWindowIs) {
    WindowDesign sizable = DialogDesign("Setup");
    sizable.border = BorderStyle::Sizable;
    auto& setup = Make(sizable);
    auto& dialog = Make(DialogDesign());
    auto& game = Make(GameDesign());
    // The size is set before the first Show and checked after it, so fixing the window's size on
    // showing must take the current 500 x 120 and not the design's size.
    dialog.SetClientSize(500, 120);  // as a message box takes its text's size before it shows
    for (auto* w : {&setup, &dialog, &game}) w->Show();
    // Asks SDL for the native window's flag, since the border style in the design does not settle
    // it: the setup window is designed as sizable and still must not be resizable.
    const auto resizable = [](RecordingWindow& w) {
        return (SDL_GetWindowFlags(static_cast<SDL_Window*>(w.Handle())) & SDL_WINDOW_RESIZABLE) != 0;
    };
    EXPECT_FALSE(resizable(setup));
    EXPECT_FALSE(resizable(dialog));
    EXPECT_TRUE(resizable(game));
    EXPECT_EQ(setup.ClientWidth(), 402);  // 6030 x 3465 twips at 15 twips per pixel
    EXPECT_EQ(setup.ClientHeight(), 231);
    EXPECT_EQ(dialog.ClientWidth(), 500);
    EXPECT_EQ(dialog.ClientHeight(), 120);
}

TEST_F(ToolkitTest, InjectedInputReachesTheRightWindowWithItsArguments) {
    auto& a = Make(GameDesign());
    auto& b = Make(GameDesign());
    a.Show();
    b.Show();
    // Events for both windows are mixed in one queue and nothing is delivered until DoEvents, so
    // each must carry its own window. The counts below would show a key, move or click that went
    // astray.
    test::InjectKeyDown(*tk, a, key::Escape);
    test::InjectKeyDown(*tk, a, 'Q');
    test::InjectKeyDown(*tk, a, '7');
    test::InjectKeyDown(*tk, b, key::Left);
    test::InjectMouseMove(*tk, a, 12, 34);
    test::InjectClick(*tk, b, 5, 6);
    tk->DoEvents();

    ASSERT_EQ(a.got.keys.size(), 3u);
    // The second value of the pair is the shift state, 0 when no modifier is held.
    EXPECT_EQ(a.got.keys[0], std::make_pair(key::Escape, int16_t{0}));
    EXPECT_EQ(a.got.keys[1].first, 'Q');
    EXPECT_EQ(a.got.keys[2].first, '7');
    ASSERT_EQ(b.got.keys.size(), 1u);
    EXPECT_EQ(b.got.keys[0].first, key::Left);
    ASSERT_EQ(a.got.moves.size(), 1u);
    EXPECT_EQ(a.got.moves[0].button, 0);
    EXPECT_FLOAT_EQ(a.got.moves[0].x, 12.0f);
    EXPECT_FLOAT_EQ(a.got.moves[0].y, 34.0f);
    EXPECT_EQ(a.got.clicks, 0);
    EXPECT_EQ(b.got.clicks, 1);
    // A click alone must not be reported as a move too.
    EXPECT_TRUE(b.got.moves.empty());
}

TEST_F(ToolkitTest, PlayerEventsMapKeysShiftStateAndButtons) {
    auto& w = Make(GameDesign());
    w.Show();
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(w.Handle()));
    // The event is taken by value and SDL copies it into its queue, so the same struct can be
    // altered and pushed again. SDL_PushEvent returns 1 when the event was queued and 0 when a
    // filter dropped it.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.windowID = id;
    k.key.keysym.sym = SDLK_a;
    // Left and right modifiers count alike: shift gives 1 and control 2, so this key arrives with
    // state 1 + 2 = 3. Alt, used for the next key, gives 4.
    k.key.keysym.mod = KMOD_LSHIFT | KMOD_RCTRL;
    push(k);
    k.key.keysym.sym = SDLK_KP_ENTER;
    k.key.keysym.mod = KMOD_LALT;
    push(k);
    k.key.keysym.sym = SDLK_LGUI;  // no code of its own: not delivered
    push(k);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = id;
    // The held buttons arrive as a sum of bits, here 2 + 4 = 6 for the right and middle buttons
    // together.
    m.motion.state = SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;
    m.motion.x = 100;
    m.motion.y = 7;
    push(m);
    // A press in one window and a release in another is no click.
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_RIGHT;
    push(b);
    b.type = SDL_MOUSEBUTTONUP;
    // The release carries another window's id, so the press above is left without its partner and
    // no click may be counted.
    b.button.windowID = id + 1000;
    push(b);
    tk->DoEvents();

    ASSERT_EQ(w.got.keys.size(), 2u);
    // SDL names the key by its lower-case letter, but the handler gets the code of the capital,
    // whatever the shift state. The keypad's Enter likewise arrives as the ordinary Return.
    EXPECT_EQ(w.got.keys[0], std::make_pair(int16_t{'A'}, int16_t{3}));
    EXPECT_EQ(w.got.keys[1], std::make_pair(key::Return, int16_t{4}));
    ASSERT_EQ(w.got.moves.size(), 1u);
    EXPECT_EQ(w.got.moves[0].button, 2 | 4);
    EXPECT_FLOAT_EQ(w.got.moves[0].x, 100.0f);
    EXPECT_EQ(w.got.clicks, 0);
}

TEST_F(ToolkitTest, CloseUnloadsOnlyAWindowWithACloseBoxElseIsItsCancelButton) {
    auto& closable = Make(GameDesign());
    WindowDesign fixed = DialogDesign();
    // Without a control box a close request cannot unload the window. What it does then depends on
    // the controls: the first such window has no cancel button and ignores it, the second has one
    // and gets it clicked.
    fixed.controlBox = false;
    auto& dialog = Make(fixed);
    auto& withCancel = Make(fixed);
    Button ok("ok", {0, 0, 1215, 375}, "Ok"), cancel("cancel", {1500, 0, 1215, 375}, "Cancel");
    int oks = 0, cancels = 0;
    // A default button is there as well, to show that a close request goes to the cancel button
    // and not to the default one.
    ok.SetDefault(true);
    ok.OnClick = [&] { ++oks; };
    cancel.SetCancel(true);
    cancel.OnClick = [&] { ++cancels; };
    withCancel.AddControl(ok);
    withCancel.AddControl(cancel);
    closable.Show();
    dialog.Show();
    withCancel.Show();
    test::InjectClose(*tk, closable);
    test::InjectClose(*tk, dialog);
    test::InjectClose(*tk, withCancel);
    tk->DoEvents();
    EXPECT_FALSE(closable.Loaded());
    EXPECT_EQ(closable.got.unloads, 1);
    EXPECT_TRUE(dialog.Loaded());
    EXPECT_EQ(dialog.got.unloads, 0);
    EXPECT_TRUE(withCancel.Loaded());
    EXPECT_EQ(withCancel.got.unloads, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
}

// A window that counts the ticks of its own 100 ms timer. Adding the timer does not load the
// window, so a test decides with Touch when the counting starts.
class TimedWindow : public RecordingWindow {
public:
    explicit TimedWindow(Toolkit& tk) : RecordingWindow(tk, GameDesign()) {
        tmr.OnTimer = [this] { ++ticks; };
        AddTimer(tmr);
    }
    Timer tmr{"tmr", 100};
    int ticks = 0;
};

TEST_F(ToolkitTest, TimersTickThroughThePumpCountedFromCreation) {
    auto& w = Make<TimedWindow>();
    // Five intervals pass before the window exists. They must not be made up for later, so the
    // first tick comes 100 ms after Touch.
    clock.AdvanceMillis(500);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 0) << "no window, no ticks";

    w.Touch();  // counting starts here
    clock.AdvanceMillis(99);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 0);
    clock.AdvanceMillis(1);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 1);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 1) << "one tick per interval";

    // The last tick was at 100 ms after creation and the clock now stands at 450, so the ticks of
    // 200, 300 and 400 are overdue. They give a single tick, at 450.
    clock.AdvanceMillis(350);  // three and a half intervals with nobody pumping
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 2) << "ticks that fell due meanwhile merge into one";
    // The clock reaches 549 ms. A timer that kept to its old grid would have ticked at 500, but
    // the count runs from 450, so the next tick is due at 550.
    clock.AdvanceMillis(99);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 2) << "the count restarts at the merged tick";
    clock.AdvanceMillis(1);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 3);

    // Were the 80 ms already counted kept, the new interval of 200 would be over 120 ms after the
    // change. No tick at 199 ms shows that SetInterval starts from zero.
    clock.AdvanceMillis(80);
    w.tmr.SetInterval(200);  // restarts the count
    clock.AdvanceMillis(199);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 3);
    clock.AdvanceMillis(1);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 4);

    w.tmr.SetInterval(0);
    clock.AdvanceMillis(100000);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 4) << "an interval of 0 stops the ticks";
}

TEST_F(ToolkitTest, TimersRestartWithTheWindowAndStopWhenItUnloads) {
    auto& w = Make<TimedWindow>();
    w.Touch();
    // The 60 ms before the unload and the 60 after the new touch make 120, enough for a tick if
    // the old count were carried on. Only 60 + 40 ms after the second creation complete an
    // interval.
    clock.AdvanceMillis(60);
    w.Unload();
    clock.AdvanceMillis(1000);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 0);
    w.Touch();
    clock.AdvanceMillis(60);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 0) << "counted from the new creation";
    clock.AdvanceMillis(40);
    tk->DoEvents();
    EXPECT_EQ(w.ticks, 1);
}

TEST_F(ToolkitTest, ModalWindowTakesAllInputUntilHiddenWhileTimersTick) {
    auto& owner = Make<TimedWindow>();
    owner.tmr.SetInterval(10);
    WindowDesign d = GameDesign();
    d.caption = "Modal";
    auto& modal = Make(d);
    owner.Show();
    int idles = 0;
    {
        // Show does not return while the window is modal, so the test acts from inside the loop.
        // The clock moves 10 ms a pass, one interval of the owner's timer, and the third pass
        // hides the window, which ends Show.
        test::ActEachPass player(*tk, [&] {
            ++idles;
            clock.AdvanceMillis(10);
            // All input is queued in one pass, with the modal window's key last. Its arrival shows
            // that the queue was worked through and that the owner's events before it were
            // dropped.
            if (idles == 1) {
                test::InjectKeyDown(*tk, owner, 'A');
                test::InjectClick(*tk, owner, 1, 1);
                test::InjectMouseMove(*tk, owner, 3, 3);
                test::InjectClose(*tk, owner);
                test::InjectKeyDown(*tk, modal, 'B');
            }
            if (idles == 3) modal.Hide();
        });
        modal.Show(true, &owner);
    }

    EXPECT_EQ(idles, 3);
    EXPECT_FALSE(modal.Visible());
    EXPECT_TRUE(owner.got.keys.empty());
    EXPECT_EQ(owner.got.clicks, 0);
    EXPECT_TRUE(owner.got.moves.empty());
    EXPECT_TRUE(owner.Loaded()) << "its close request was input too";
    ASSERT_EQ(modal.got.keys.size(), 1u);
    EXPECT_EQ(modal.got.keys[0].first, 'B');
    EXPECT_GE(owner.ticks, 2) << "timers keep ticking under a modal window";

    // The owner takes input again once the modal window is hidden. Exactly one key is expected, so
    // the 'A' sent earlier was thrown away and not held back for later.
    test::InjectKeyDown(*tk, owner, 'C');
    tk->DoEvents();
    ASSERT_EQ(owner.got.keys.size(), 1u);
    EXPECT_EQ(owner.got.keys[0].first, 'C');
}

// What reaches a window after it hid was in flight (the setup window's second Return, or a
// close, while the game plays): it is dropped, and the window takes input again once shown.
TEST_F(ToolkitTest, AHiddenWindowTakesNoInput) {
    auto& w = Make(GameDesign());
    w.Show();
    w.Hide();
    test::InjectKeyDown(*tk, w, 'A');
    test::InjectClick(*tk, w, 1, 1);
    test::InjectMouseMove(*tk, w, 3, 3);
    test::InjectClose(*tk, w);
    tk->DoEvents();
    EXPECT_TRUE(w.got.keys.empty());
    EXPECT_EQ(w.got.clicks, 0);
    EXPECT_TRUE(w.got.moves.empty());
    EXPECT_TRUE(w.Loaded()) << "a close is input too";
    EXPECT_EQ(w.got.unloads, 0);

    // Showing the window again must not bring back what was sent while it was hidden: only 'B'
    // arrives.
    w.Show();
    test::InjectKeyDown(*tk, w, 'B');
    tk->DoEvents();
    ASSERT_EQ(w.got.keys.size(), 1u);
    EXPECT_EQ(w.got.keys[0].first, 'B');
}

TEST_F(ToolkitTest, ModalShowReturnsWhenTheWindowUnloads) {
    auto& owner = Make(GameDesign());
    auto& modal = Make(GameDesign());
    owner.Show();
    {
        // A close is sent on each pass of the loop, yet the window unloads once, and unloading
        // ends the modal Show just as hiding does. The inner block ends the player before the
        // owner is tested.
        test::ActEachPass player(*tk, [&] { test::InjectClose(*tk, modal); });
        modal.Show(true, &owner);
    }
    EXPECT_FALSE(modal.Loaded());
    EXPECT_EQ(modal.got.unloads, 1);
    // Nothing is left blocking the owner.
    test::InjectClick(*tk, owner, 1, 1);
    tk->DoEvents();
    EXPECT_EQ(owner.got.clicks, 1);
}

TEST_F(ToolkitTest, EndThrowsProgramEndedEvenFromAHandler) {
    // End must leave by the exception, which carries the exit status. If it returned, FAIL would
    // end the test here.
    try {
        tk->End(3);
        FAIL() << "End returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 3);
    }
    auto& w = Make<TimedWindow>();
    // Replaces the counting handler, so that End is called from inside the pump. The exception
    // must pass through DoEvents to the caller with its status, and not be swallowed on the way.
    w.tmr.OnTimer = [&] { tk->End(7); };
    w.Touch();
    clock.AdvanceMillis(100);
    test::InjectKeyDown(*tk, w, 'X');
    try {
        tk->DoEvents();
        FAIL() << "DoEvents returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 7);
    }
}

TEST_F(ToolkitTest, RunLeavesOnlyByTheProgramsEnd) {
    auto& w = Make(GameDesign());
    w.Show();
    int idles = 0;
    test::ActEachPass player(*tk, [&] {
        // The key is queued in the third pass but delivered only after it, so the check below
        // first finds it in a later pass. That is why at least four passes are expected.
        if (++idles == 3) test::InjectKeyDown(*tk, w, key::Escape);
        if (!w.got.keys.empty()) tk->End(0);
    });
    EXPECT_THROW(tk->Run(), ProgramEnded);
    EXPECT_EQ(w.got.keys.size(), 1u);
    EXPECT_GE(idles, 4);
}

TEST_F(ToolkitTest, MessagesGoToTheSinkAndStandardError) {
    // The capture has to start before the first message, and reading it back ends it. Each message
    // is written as a line of its own, while the sink gets the text without the line break.
    testing::internal::CaptureStderr();
    tk->MsgBox("Error Number Returned: -2005530518");
    tk->MsgBox("Error 53: File not found");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, (std::vector<std::string>{"Error Number Returned: -2005530518", "Error 53: File not found"}));
    EXPECT_EQ(err, "Error Number Returned: -2005530518\nError 53: File not found\n");
}

TEST_F(ToolkitTest, ServicesComeFromTheOptions) {
    random.Push(0.25f);
    EXPECT_FLOAT_EQ(tk->Random().Next(), 0.25f);
    // Comparing addresses shows that the toolkit uses the very objects it was given; values pushed
    // into the fixture's generator or time added to its clock therefore reach the program.
    EXPECT_EQ(&tk->Random(), &random);
    EXPECT_EQ(&tk->GetClock(), &clock);
    EXPECT_NE(tk->Settings().FilePath("kiv").find("/tmp/kiv-toolkit-"), std::string::npos);
    // With no program folder named, the path is that of the running executable's folder.
    // /proc/self/exe is a link, so it is resolved before its parent is taken.
    EXPECT_EQ(tk->AppPath(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

// Saves an environment variable and puts it back.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        // The value is copied, since the pointer from getenv may go stale once the variable is
        // changed. A variable that was not set leaves old_ empty, which the destructor tells apart
        // from one set to an empty string.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ToolkitStart, NoDisplayIsAClearErrorUnlessAHeadlessDriverIsAsked) {
    // All three are saved before any is removed. The environment belongs to the whole process, and
    // the destructors put it back even when FAIL leaves the test early.
    EnvVar driver("SDL_VIDEODRIVER"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    try {
        StartUp started;
        FAIL() << "started without a display";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::NoDisplay);
        EXPECT_EQ(e.Description(), "No display found: set DISPLAY or run inside a desktop session");
    }
    // A start that failed must not spoil the next one in the same process: with the offscreen
    // driver named, StartUp succeeds although there is still no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StartUp started;
    EXPECT_TRUE(started.Headless());
}

TEST(ToolkitStart, ProgramFolderHasNoTrailingSeparator) {
    Toolkit::Options o;
    o.programFolder = "/opt/kiv/";
    o.showMessageBoxes = false;
    // The toolkit is built on the start-up object, so that one is declared first and, as locals go
    // in reverse order, destroyed last.
    StartUp started;
    Toolkit tk(started, o);
    EXPECT_EQ(tk.AppPath(), "/opt/kiv");
}

}  // namespace
}  // namespace kiv::test
