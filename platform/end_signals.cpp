// The end signals' handler: async-signal-safe, it stores the number and counts the signal on an
// eventfd, nothing else.
#include "platform/end_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace kiv {
namespace {

volatile sig_atomic_t caught = 0;
int counted = -1;  // the eventfd, made before the handler is set

void Note(int signal) {
    if (caught == 0) caught = signal;
    if (counted >= 0) {
        const int saved = errno;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(counted, &one, sizeof one);
        errno = saved;
    }
}

}  // namespace

void CatchEndSignals() {
    if (counted < 0) counted = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = Note;
        sigemptyset(&act.sa_mask);
        // Calls in progress carry on as if nothing happened; the pump looks at the flag at its next
        // turn: the next pass of a game, or at once where the wait for events is woken by the
        // descriptor (EndSignalDescriptor).
        act.sa_flags = SA_RESTART;
        sigaction(s, &act, nullptr);
    }
}

int CaughtEndSignal() { return caught; }

int EndSignalDescriptor() { return counted; }

void DieOfSignal(int signal) {
    struct sigaction act {};
    act.sa_handler = SIG_DFL;
    sigemptyset(&act.sa_mask);
    sigaction(signal, &act, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Only reached for a signal whose default is not to end the process.
    _exit(StatusOfSignal(signal));
}

}  // namespace kiv
