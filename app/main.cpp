// Kiv Wallsmash: a paddle-and-ball game.
#include "app/program.h"
#include "platform/end_signals.h"

int main() {
    kiv::CatchEndSignals();
    const int status = kiv::RunProgram({}, [] { return kiv::gfx::CreateSdlGraphics(); });
    // Ended by SIGTERM, SIGINT or SIGHUP: everything is released, now end as that signal would.
    if (const int signal = kiv::CaughtEndSignal()) kiv::DieOfSignal(signal);
    return status;
}
