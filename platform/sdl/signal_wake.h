// The end signals wake the toolkit's wait for events at once: the wait need not look at the
// caught signal on a timer (twice a second, when it did), and no window waits longer than the
// signal takes to reach it.
#pragma once

#include <thread>

namespace kiv {

class EndSignalWake {
public:
    // A thread that waits on the end signals' descriptor and pushes an SDL event when one is
    // caught; none where the signals are not caught. After start-up's forks: they need one thread.
    EndSignalWake();
    // Stops and joins the thread; before SDL stops.
    ~EndSignalWake();
    EndSignalWake(const EndSignalWake&) = delete;
    EndSignalWake& operator=(const EndSignalWake&) = delete;

private:
    int stop_ = -1;
    std::thread thread_;
};

}  // namespace kiv
