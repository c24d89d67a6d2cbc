// The command line of a desktop program: --version and --help answer and end; anything else is
// refused before a window opens or a child process starts.
#pragma once

#include <optional>
#include <ostream>
#include <span>

namespace kiv {

// Status of a refused command line, as the usual tools end with for a usage error.
inline constexpr int kExitUsage = 2;

// Handles the arguments after the program's name. Returns the status to end with when the
// command line is answered (--version, --help on `out`) or refused (a message on `err`), and
// nothing when there are no arguments and the game is to start.
std::optional<int> HandleCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err);

}  // namespace kiv
