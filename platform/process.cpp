// The standard streams made safe, and whether the process still runs a single thread (from its
// entries in /proc/self/task).
#include "platform/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "core/convert.h"

#include <filesystem>
#include <string>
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

void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor: this one. Input reads nothing, output goes nowhere.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

std::string OutOfDescriptorsReason(int needed, const std::string& what) {
    int opened[8];
    int count = 0, errnum = 0;
    for (; count < needed && count < 8; ++count) {
        opened[count] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (opened[count] < 0) {
            errnum = errno;
            break;
        }
    }
    for (int i = 0; i < count; ++i) ::close(opened[i]);
    if (errnum == ENFILE) return "Too many files open: the system's limit of open files is reached, so " + what;
    if (errnum != EMFILE) return {};
    rlimit limit{};
    const std::string most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? " of " + ToText(int64_t(limit.rlim_cur))
                                 : "";
    return "Too many files open: the program's limit" + most + " open files (ulimit -n) is reached, so " + what;
}

}  // namespace kiv
