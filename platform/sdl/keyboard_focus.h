// The keyboard's focus in a window of controls, between the keys (toolkit_keys.cpp) and the
// frames that draw the controls (toolkit_draw.cpp): where the focus is, whether its mark shows,
// where it is asked to move, and what the keys leave for the next frame. Dear ImGui's navigation
// holds the focus inside a frame; this is what one frame leaves the keys and the next.
#pragma once

namespace kiv {

class Control;

class KeyboardFocus {
public:
    // The control ImGui's navigation was on as the last frame ended, or null.
    Control* Focused() const { return focused_; }
    // Whether its mark shows: the keyboard put it there. A click focuses without a mark, and then
    // Enter still presses the default button.
    bool Marked() const { return marked_; }
    Control* MarkedControl() const { return marked_ ? focused_ : nullptr; }
    // Where Tab moves on from: where the focus is asked to go, else where it is.
    Control* TabFrom() const { return request_ ? request_ : focused_; }

    // A window shown (again) starts on `first`, or nowhere, with no mark, as it first did.
    void Reset(Control* first) {
        focused_ = nullptr;
        marked_ = false;
        request_ = first;
        requestMarked_ = false;
    }
    // Tab: the focus goes to `to` in the next frame, with its mark.
    void Tab(Control* to) {
        request_ = to;
        requestMarked_ = true;
    }

    // In a frame, before `c` is drawn: whether the focus is asked to move there, and with its mark.
    bool AskedTo(const Control* c) const { return request_ == c; }
    bool AskedMarked() const { return requestMarked_; }
    // The frame moved it there.
    void Arrived() {
        request_ = nullptr;
        moved_ = true;
    }
    // At a frame's end: ImGui's focus on `seen` (null: none of the window's controls), with its
    // mark or not, and whether a list is open. While a list is open the keyboard is in it and the
    // box keeps the focus it had; when the list closes, the focus is asked back to the box.
    void FrameEnded(Control* seen, bool seenMarked, bool listOpen) {
        if (!listOpen && listWasOpen_ && !seen && focused_) {
            request_ = focused_;
            requestMarked_ = marked_;
        } else if (!listOpen) {
            focused_ = seen;
            marked_ = seen && seenMarked;
        }
        listWasOpen_ = listOpen;
    }
    // Whether the focus moved in the frames drawn since the window was last drawn (ImGui draws a
    // focus moved within a frame only from the next one); WindowDrawn starts them anew.
    bool Moved() const { return moved_; }
    void WindowDrawn() { moved_ = false; }

    // ImGui's activation in the next frame: Enter in an open list, Alt+Down on a list.
    void Activate() { activate_ = true; }
    bool TakeActivate() {
        const bool a = activate_;
        activate_ = false;
        return a;
    }

    // A key comes: true when it is the first since the last frame; a later one waits for the next.
    bool KeyFitsFrame() {
        if (keyInFrame_) return false;
        keyInFrame_ = true;
        return true;
    }
    // The window's frame is over: the next key fits the next one.
    void KeysFrameOver() { keyInFrame_ = false; }

private:
    Control* focused_ = nullptr;
    bool marked_ = false;
    Control* request_ = nullptr;  // where the focus moves in the next frame
    bool requestMarked_ = false;  // with its mark (Tab), or not (a window shown again)
    bool moved_ = false;
    bool listWasOpen_ = false;  // a list was open at the last frame's end
    bool activate_ = false;
    bool keyInFrame_ = false;  // a key went down since the last frame
};

}  // namespace kiv
