// A clock for tests: time moves only when told; sleeping advances it.
#pragma once

#include <cstdint>

#include "core/clock.h"

namespace kiv {

class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t startMicros = 0) : now_(startMicros) {}
    uint64_t NowMicros() override { return now_; }
    void SleepMicros(uint64_t micros) override {
        now_ += micros;
        slept_ += micros;
    }
    void AdvanceMillis(uint64_t ms) { now_ += ms * 1000; }
    void AdvanceMicros(uint64_t us) { now_ += us; }
    uint64_t SleptMicros() const { return slept_; }

private:
    uint64_t now_;
    uint64_t slept_ = 0;
};

}  // namespace kiv
