// The real monotonic clock.
#include "core/clock.h"

#include <chrono>
#include <thread>

namespace kiv {

// Reads the standard library's steady clock as whole microseconds, and sleeps by blocking the
// calling thread for at least the time asked.
uint64_t SteadyClock::NowMicros() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::SleepMicros(uint64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

}  // namespace kiv
