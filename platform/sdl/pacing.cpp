// Waiting for the next refresh boundary on a fixed grid.
#include "platform/sdl/pacing.h"

namespace kiv::gfx::detail {

void PresentPacer::WaitForNextRefresh() {
    const uint64_t now = clock_.NowMicros();
    if (!origin_) origin_ = now;
    const uint64_t elapsed = now - *origin_;
    // Boundary k lies at k / hz seconds; take the first one strictly after now, rounded up to
    // whole microseconds so that the wait never ends before it.
    const uint64_t k = elapsed * hz_ / 1000000 + 1;
    const uint64_t boundary = *origin_ + (k * 1000000 + hz_ - 1) / hz_;
    clock_.SleepMicros(boundary - now);
}

}  // namespace kiv::gfx::detail
