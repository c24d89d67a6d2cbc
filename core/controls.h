// Retained controls of the toolkit's windows and the timers. Pure state and rules, no drawing:
// the toolkit draws them (Dear ImGui) and routes input to them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiv {

// Key codes handed to KeyDown handlers.
// Key codes; letters and digits are their upper-case ASCII codes.
namespace key {
constexpr int16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Capital = 20,
                  Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
                  Right = 39, Down = 40, Insert = 45, Delete = 46;
constexpr int16_t Numpad0 = 96, Numpad1 = 97, Numpad2 = 98, Numpad3 = 99, Numpad4 = 100, Numpad5 = 101, Numpad6 = 102,
                  Numpad7 = 103, Numpad8 = 104, Numpad9 = 105, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110,
                  Divide = 111;
constexpr int16_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120, F10 = 121,
                  F11 = 122, F12 = 123;
}  // namespace key

class Clock;

struct TwipsRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class Control {
public:
    Control(std::string name, TwipsRect rect) : name_(std::move(name)), rect_(rect) {}
    virtual ~Control() = default;
    const std::string& Name() const { return name_; }
    const TwipsRect& Rect() const { return rect_; }
    void SetRect(TwipsRect r) { rect_ = r; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

private:
    std::string name_;
    TwipsRect rect_;
    bool visible_ = true;
};

class Label : public Control {
public:
    Label(std::string name, TwipsRect rect, std::string caption = {})
        : Control(std::move(name), rect), caption_(std::move(caption)) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }

private:
    std::string caption_;
};

class CheckBox : public Control {
public:
    CheckBox(std::string name, TwipsRect rect, std::string caption)
        : Control(std::move(name), rect), caption_(std::move(caption)) {}
    const std::string& Caption() const { return caption_; }
    int16_t Value() const { return value_; }
    // 0 clear, 1 ticked; anything else raises err::InvalidPropertyValue.
    void SetValue(int16_t v);

private:
    std::string caption_;
    int16_t value_ = 0;
};

class Button : public Control {
public:
    Button(std::string name, TwipsRect rect, std::string caption)
        : Control(std::move(name), rect), caption_(std::move(caption)) {}
    const std::string& Caption() const { return caption_; }
    // Enter presses the default button, Escape the cancel button of the focused window.
    bool IsDefault() const { return default_; }
    bool IsCancel() const { return cancel_; }
    void SetDefault(bool d) { default_ = d; }
    void SetCancel(bool c) { cancel_ = c; }
    std::function<void()> OnClick;
    void Press() {
        if (OnClick) OnClick();
    }

private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
};

// A drop-down list: pick one item, type nothing.
class ComboBox : public Control {
public:
    using Control::Control;
    void Clear();
    void AddItem(std::string text);
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    int32_t ListIndex() const { return index_; }
    // -1 selects nothing. Runs OnClick before returning. Outside -1..count-1 raises
    // err::InvalidPropertyValue and changes nothing.
    void SetListIndex(int32_t index);
    // Item text; outside 0..count-1 raises err::InvalidPropertyValue.
    const std::string& List(int32_t index) const;
    // The selected item's text, empty when nothing is selected.
    std::string Text() const;
    std::function<void()> OnClick;

private:
    std::vector<std::string> items_;
    int32_t index_ = -1;
};

// Shows a picture unscaled from its top-left corner, cut off at the box's edges.
class PictureBox : public Control {
public:
    using Control::Control;
    // 24-bit pixels, rows top to bottom, each pixel R, G, B.
    void SetPicture(int32_t width, int32_t height, std::vector<uint8_t> rgb);
    int32_t PictureWidth() const { return picW_; }
    int32_t PictureHeight() const { return picH_; }
    const std::vector<uint8_t>& Pixels() const { return rgb_; }
    // Bumped on every SetPicture so a drawer knows to upload again.
    uint64_t Revision() const { return revision_; }

private:
    int32_t picW_ = 0, picH_ = 0;
    std::vector<uint8_t> rgb_;
    uint64_t revision_ = 0;
};

// A window's timer. It counts from Start (the window's creation); setting the interval
// restarts the count; 0 stops it; ticks that fell due while nobody polled merge into one.
class Timer {
public:
    Timer(std::string name, int32_t intervalMs) : name_(std::move(name)), interval_(intervalMs) {}
    const std::string& Name() const { return name_; }
    int32_t Interval() const { return interval_; }
    // Negative raises err::InvalidPropertyValue.
    void SetInterval(int32_t ms);
    std::function<void()> OnTimer;

    // Toolkit side: bind to a clock and start counting now.
    void Start(Clock& clock);
    // Fires OnTimer at most once if a tick is due; returns whether it fired.
    bool Poll();
    // Microseconds until the next tick from now, or -1 when it will not tick.
    int64_t MicrosUntilDue() const;

private:
    std::string name_;
    int32_t interval_;
    Clock* clock_ = nullptr;
    uint64_t startMicros_ = 0;
};

}  // namespace kiv
