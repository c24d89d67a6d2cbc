// What happens to the files of one folder, as the kernel reports it (inotify): how often a file
// was opened, and which names were moved in place of which.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kiv::test {

class FolderWatch {
public:
    // The folder must exist.
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Opens of `name` since the watch began, for reading or writing; with `beforeReplaced`,
    // only those before the first rename of another file onto `name`.
    int Opens(const std::string& name, bool beforeReplaced = false);
    // (from, to) for every rename inside the folder since the watch began.
    std::vector<std::pair<std::string, std::string>> Renames();

private:
    struct Event {
        unsigned mask;
        unsigned cookie;
        std::string name;
    };
    // Takes what the kernel has queued so far: it queues an event as the call that causes it
    // runs, so everything done before this call is there.
    void Drain();

    int fd_ = -1;
    std::vector<Event> events_;
};

}  // namespace kiv::test
