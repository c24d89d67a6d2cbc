// Sixty passes a second against the clock.
#include "platform/sdl/pacing.h"

#include <algorithm>

namespace kiv::gfx::detail {

bool PresentsWithVsync(uint32_t refreshHz) { return refreshHz == 0 || refreshHz >= kPassesPerSecond; }

void PassPacer::WaitForNextPass() {
    const uint64_t now = clock_.NowMicros();
    if (!origin_) origin_ = now;
    ++passes_;
    // Slot k lies at k / 60 seconds, rounded up to whole microseconds so that no wait ends early;
    // counted from the origin, the schedule never drifts however the waits round.
    const uint64_t slot = *origin_ + (passes_ * 1'000'000 + kPassesPerSecond - 1) / kPassesPerSecond;
    if (now < slot) {
        clock_.SleepMicros(slot - now);
    } else if (now - slot > kMaxLagMicros) {
        origin_ = now;
        passes_ = 0;
    }
}

void RetraceWatch::PassStarted(uint64_t nowMicros) {
    if (last_ && nowMicros >= *last_) lengths_[count_++ % kPasses] = nowMicros - *last_;
    last_ = nowMicros;
}

bool RetraceWatch::HoldsBack() const {
    if (count_ < kPasses) return false;
    std::array<uint64_t, kPasses> sorted = lengths_;
    std::nth_element(sorted.begin(), sorted.begin() + kPasses / 2, sorted.end());
    return sorted[kPasses / 2] * kSlowPassesPerSecond > 1'000'000;
}

void RetraceWatch::Reset() { *this = RetraceWatch{}; }

}  // namespace kiv::gfx::detail
