// The game's pace: sixty passes a second on every display. The game's numbers (the ball's speed,
// the paddle's narrowing, the bricks' growth) are counted per pass, so a display's own rate must
// not set the game's speed; the retrace only keeps a frame from tearing.
#pragma once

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

}  // namespace kiv::gfx::detail
