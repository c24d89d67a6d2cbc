// Whether the process still runs a single thread, from its entries in /proc/self/task.
#include "platform/process.h"

#include <filesystem>
#include <system_error>

namespace kiv {

bool SingleThreaded() {
    std::error_code ec;
    auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
    if (ec) return false;
    int threads = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        ++threads;
    }
    return threads == 1;
}

}  // namespace kiv
