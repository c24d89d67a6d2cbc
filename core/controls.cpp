// The controls' values and rules, and the timers' schedule on the injected clock.
#include "core/controls.h"

#include "core/clock.h"
#include "core/convert.h"
#include "core/error.h"

namespace kiv {

// Setters check their argument before storing it and report a bad one through Raise. A timer does
// nothing by itself: it needs Start for its clock, then repeated Poll calls, which run OnTimer
// once the interval has passed.
void CheckBox::SetValue(int16_t v) {
    if (v != 0 && v != 1) Raise(err::InvalidPropertyValue, "Invalid property value");
    value_ = v;
}

void ComboBox::Clear() {
    items_.clear();
    index_ = -1;
}

void ComboBox::AddItem(std::string text) { items_.push_back(std::move(text)); }

void ComboBox::SetListIndex(int32_t index) {
    if (index < -1 || index >= ListCount()) Raise(err::InvalidPropertyValue, "Invalid property value");
    index_ = index;
    // Runs even when the index is unchanged or -1; the handler already sees the new selection.
    if (OnClick) OnClick();
}

const std::string& ComboBox::List(int32_t index) const {
    if (index < 0 || index >= ListCount()) Raise(err::InvalidPropertyValue, "Invalid property value");
    return items_[static_cast<size_t>(index)];
}

std::string ComboBox::Text() const { return index_ < 0 ? std::string() : items_[static_cast<size_t>(index_)]; }

void PictureBox::SetPicture(int32_t width, int32_t height, std::vector<uint8_t> rgb) {
    // Three bytes per pixel: a 2 by 2 picture needs exactly 12.
    if (width < 0 || height < 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        Raise(err::InvalidPicture, "Invalid picture");
    picW_ = width;
    picH_ = height;
    rgb_ = std::move(rgb);
    ++revision_;
}

void Timer::SetInterval(int32_t ms) {
    if (ms < 0) Raise(err::InvalidPropertyValue, "Invalid property value");
    interval_ = ms;
    if (clock_) startMicros_ = clock_->NowMicros();
}

void Timer::Start(Clock& clock) {
    clock_ = &clock;
    startMicros_ = clock.NowMicros();
}

int64_t Timer::MicrosUntilDue() const {
    // -1 means no tick is scheduled, which Poll must tell apart from 0, due now.
    if (!clock_ || interval_ == 0) return -1;
    const uint64_t due = startMicros_ + uint64_t(interval_) * 1000;
    const uint64_t now = clock_->NowMicros();
    return now >= due ? 0 : int64_t(due - now);
}

bool Timer::Poll() {
    if (MicrosUntilDue() != 0) return false;
    // Merge: however many intervals passed, one tick, counted afresh from now.
    startMicros_ = clock_->NowMicros();
    // The countdown restarts before the handler, so the handler's own running time counts towards
    // the next interval.
    if (OnTimer) OnTimer();
    return true;
}

}  // namespace kiv
