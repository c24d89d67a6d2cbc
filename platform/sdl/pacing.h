// Presentation paced to the display's refresh where the renderer cannot wait for the retrace.
#pragma once

#include <cstdint>
#include <optional>

#include "core/clock.h"

namespace kiv::gfx::detail {

class PresentPacer {
public:
    // A refresh rate of 0 (unknown) is taken as 60 Hz.
    PresentPacer(Clock& clock, uint32_t refreshHz) : clock_(clock), hz_(refreshHz > 0 ? refreshHz : 60) {}

    // Sleeps until the next refresh boundary after now. Boundaries lie on a fixed grid that starts
    // at the first call, so a slow frame waits only for the following boundary and never shifts the grid.
    void WaitForNextRefresh();

    uint32_t RefreshHz() const { return hz_; }

private:
    Clock& clock_;
    uint64_t hz_;
    std::optional<uint64_t> origin_;
};

}  // namespace kiv::gfx::detail
