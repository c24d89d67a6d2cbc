/*
 * Records opens and renames in one folder through a non-blocking inotify descriptor. The
 * constructor sets the watch; each query first drains the kernel's queue into `events_`, then
 * searches that list from the start. Events are kept, so queries can be repeated and mixed, and
 * their order is what tells an open before a rename from one after it.
 */
#include "tests/support/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kiv::test {

FolderWatch::FolderWatch(const std::string& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    if (::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        // `close` may change `errno`. The descriptor is closed here because a constructor that
        // throws gets no destructor call.
        const int errnum = errno;
        ::close(fd_);
        throw std::runtime_error("inotify_add_watch " + folder + ": " + std::strerror(errnum));
    }
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::Drain() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: nothing more queued
        // One read can return several records, each followed by `len` bytes of padded name.
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Lost events would make the counts too low.
            if (e->mask & IN_Q_OVERFLOW) throw std::runtime_error("inotify queue overflowed");
            events_.push_back({e->mask, e->cookie, e->len ? std::string(e->name) : std::string()});
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

int FolderWatch::Opens(const std::string& name, bool beforeReplaced) {
    Drain();
    int n = 0;
    for (const Event& e : events_) {
        if (beforeReplaced && (e.mask & IN_MOVED_TO) && e.name == name) break;
        if ((e.mask & IN_OPEN) && e.name == name) ++n;
    }
    return n;
}

std::vector<std::pair<std::string, std::string>> FolderWatch::Renames() {
    Drain();
    std::vector<std::pair<std::string, std::string>> renames;
    for (size_t i = 0; i < events_.size(); ++i) {
        if (!(events_[i].mask & IN_MOVED_FROM)) continue;
        // Both halves of a rename carry the same cookie; a file moved out of the folder has no
        // second half and is left out.
        for (size_t j = i + 1; j < events_.size(); ++j)
            if ((events_[j].mask & IN_MOVED_TO) && events_[j].cookie == events_[i].cookie) {
                renames.emplace_back(events_[i].name, events_[j].name);
                break;
            }
    }
    return renames;
}

}  // namespace kiv::test
