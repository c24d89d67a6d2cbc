// Time for timers, the frame counter and presentation pacing: injectable so tests step it.
#pragma once

#include <cstdint>

namespace kiv {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since a fixed start.
    virtual uint64_t NowMicros() = 0;
    virtual void SleepMicros(uint64_t micros) = 0;
    // The system tick counter: milliseconds since the start, read as a signed 32-bit value
    // (it changes sign after about 24.9 days and wraps after about 49.7).
    int32_t TickCount() { return static_cast<int32_t>(static_cast<uint32_t>(NowMicros() / 1000)); }
};

// The real monotonic clock.
class SteadyClock final : public Clock {
public:
    uint64_t NowMicros() override;
    void SleepMicros(uint64_t micros) override;
};

}  // namespace kiv
