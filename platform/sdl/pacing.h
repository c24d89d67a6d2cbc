// The game's pace: sixty passes a second on every display. The game's numbers (the ball's speed,
// the paddle's narrowing, the bricks' growth) are counted per pass, so a display's own rate must
// not set the game's speed; the retrace only keeps a frame from tearing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/clock.h"

namespace kiv::gfx::detail {

inline constexpr uint32_t kPassesPerSecond = 60;

// Whether presents wait for the retrace on a display refreshing at `refreshHz` (0: unknown):
// at 60 Hz and above a pass then shows for one or more whole refreshes and never tears; below
// 60 the retrace would hold the game under its speed. An unknown rate is taken as 60.
bool PresentsWithVsync(uint32_t refreshHz);

class PassPacer {
public:
    explicit PassPacer(Clock& clock) : clock_(clock) {}

    // Called once a pass, after its present: sleeps until the pass's slot on a schedule of 60 a
    // second that starts at the first call. A pass that comes late does not wait, so the next
    // ones catch up and a second still holds 60; one more than kMaxLagMicros late (the machine
    // stalled, a window was dragged) starts the schedule anew instead of rushing.
    void WaitForNextPass();

    static constexpr uint64_t kMaxLagMicros = 100'000;

private:
    Clock& clock_;
    std::optional<uint64_t> origin_;
    uint64_t passes_ = 0;  // passes since the schedule's origin
};

// Whether waiting for the retrace holds the game under its pace. A display can refresh slower
// than its mode says: after a switch to a 60 Hz mode the retrace may keep the desktop's old 50 Hz,
// and the pacer can hold a pass back but never bring it forward. Fed the start of each pass that
// presented with the retrace; the median of the last kPasses passes' lengths decides, so a stall
// or a slow pass now and then does not.
class RetraceWatch {
public:
    void PassStarted(uint64_t nowMicros);
    // True once the median pass is longer than one of kSlowPassesPerSecond a second.
    bool HoldsBack() const;
    void Reset();

    static constexpr size_t kPasses = 30;
    static constexpr uint32_t kSlowPassesPerSecond = 58;

private:
    std::optional<uint64_t> last_;
    std::array<uint64_t, kPasses> lengths_{};
    size_t count_ = 0;  // lengths recorded, up to kPasses; the next goes at count_ % kPasses
};

}  // namespace kiv::gfx::detail
