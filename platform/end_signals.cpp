// The end signals' handler: async-signal-safe, it stores the number and nothing else.
#include "platform/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace kiv {
namespace {

volatile sig_atomic_t caught = 0;

void Note(int signal) {
    if (caught == 0) caught = signal;
}

}  // namespace

void CatchEndSignals() {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = Note;
        sigemptyset(&act.sa_mask);
        // Calls in progress carry on as if nothing happened; the pump looks at the flag at its next
        // turn: the next pass of a game, at most half a second away in an idle setup window.
        act.sa_flags = SA_RESTART;
        sigaction(s, &act, nullptr);
    }
}

int CaughtEndSignal() { return caught; }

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
