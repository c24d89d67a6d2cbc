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

// Tests: time moves only when told; sleeping advances it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t startMicros = 0) : now_(startMicros) {}
    uint64_t NowMicros() override { return now_; }
    void SleepMicros(uint64_t micros) override { now_ += micros; slept_ += micros; }
    void AdvanceMillis(uint64_t ms) { now_ += ms * 1000; }
    void AdvanceMicros(uint64_t us) { now_ += us; }
    uint64_t SleptMicros() const { return slept_; }

private:
    uint64_t now_;
    uint64_t slept_ = 0;
};

}  // namespace kiv
