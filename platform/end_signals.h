// SIGTERM, SIGINT and SIGHUP end the program the way closing the game window does: the handler
// only notes the signal, the event pump then ends the program through its normal close path,
// and main finally ends the process as killed by that signal, so its parent sees the usual status.
#pragma once

namespace kiv {

// Catches the three signals, except those ignored at start (nohup): they stay ignored.
void CatchEndSignals();

// The first signal caught since CatchEndSignals, 0 if none.
int CaughtEndSignal();

// A descriptor that becomes readable once a signal is caught, for a wait to watch; -1 before
// CatchEndSignals (or where the system gave none).
int EndSignalDescriptor();

// The exit status a shell reports for a process killed by `signal`: 128 + its number.
constexpr int StatusOfSignal(int signal) { return 128 + signal; }

// Ends the process as killed by `signal`: its default action back, the signal raised again.
[[noreturn]] void DieOfSignal(int signal);

}  // namespace kiv
