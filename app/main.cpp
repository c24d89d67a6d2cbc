// Kiv Wallsmash: a paddle-and-ball game.
#include <cstddef>
#include <iostream>
#include <span>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/end_signals.h"
#include "platform/process.h"
#include "platform/sdl/graphics.h"

int main(int argc, char** argv) {
    kiv::OpenClosedStandardStreams();
    // The command line is answered before anything starts: no window, no probe child.
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0), argc > 1 ? std::size_t(argc - 1) : 0);
    if (const auto status = kiv::HandleCommandLine(args, std::cout, std::cerr)) return *status;
    kiv::CatchEndSignals();
    const int status = kiv::RunProgram({}, [] { return kiv::gfx::CreateSdlGraphics(); });
    // Ended by SIGTERM, SIGINT or SIGHUP: everything is released, now end as that signal would.
    if (const int signal = kiv::CaughtEndSignal()) kiv::DieOfSignal(signal);
    return status;
}
