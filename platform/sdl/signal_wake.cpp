// A thread that turns a caught end signal into an SDL event, which ends SDL's wait for events.
#include "platform/sdl/signal_wake.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/end_signals.h"

namespace kiv {

EndSignalWake::EndSignalWake() {
    const int caught = EndSignalDescriptor();
    if (caught < 0) return;
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) return;
    // The signals go to the threads that act on them, never to this one: a call there that the
    // signal interrupts is looked at again sooner.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    thread_ = std::thread([caught, stop = stop_] {
        pollfd p[2] = {{caught, POLLIN, 0}, {stop, POLLIN, 0}};
        while (::poll(p, 2, -1) < 0 && errno == EINTR) {
        }
        if ((p[0].revents & POLLIN) == 0) return;
        // Only the wake-up matters: the pump then finds the caught signal and ends the program.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

EndSignalWake::~EndSignalWake() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (stop_ >= 0) ::close(stop_);
}

}  // namespace kiv
