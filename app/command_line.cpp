// The command line: one option at most, --version or --help.
#include "app/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/version.h"

namespace kiv {
namespace {

constexpr std::string_view kHelp =
    "Usage: kiv [--help | --version]\n"
    "\n"
    "Kiv Wallsmash, a paddle-and-ball game: steer the paddle with the mouse, launch\n"
    "the ball with a click and knock out the wall of bricks. Started without\n"
    "arguments, it opens its setup window; it takes no other arguments.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "The setup window's choices are saved in $XDG_CONFIG_HOME/kiv/settings.ini\n"
    "(~/.config/kiv/settings.ini when XDG_CONFIG_HOME is not set). Delete that file\n"
    "to start afresh with the default choices.\n"
    "\n"
    "See kiv(6) for the controls and more.\n";

// An argument as it can be shown on a terminal: control bytes as \xNN, so that a stray escape
// sequence in an argument cannot rewrite the screen.
std::string Printable(std::string_view arg) {
    std::string text;
    for (const char c : arg) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

int Refuse(std::ostream& err, const std::string& problem) {
    err << "kiv: " << problem << "\nTry 'kiv --help' for more information.\n";
    err.flush();
    return kExitUsage;
}

// A reply that could not be written (a full disk, a closed pipe) is a failure, not a success.
int Answer(std::ostream& out, std::ostream& err, std::string_view text) {
    out << text;
    out.flush();
    if (out) return 0;
    err << "kiv: cannot write to standard output\n";
    err.flush();
    return 1;
}

}  // namespace

std::optional<int> HandleCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return std::nullopt;
    const std::string_view first = args[0];
    if (first != "--version" && first != "--help") return Refuse(err, "unknown argument '" + Printable(first) + "'");
    if (args.size() > 1)
        return Refuse(err, "unexpected argument '" + Printable(args[1]) + "' after '" + std::string(first) + "'");
    if (first == "--version") return Answer(out, err, std::string(kProgramName) + " " + kVersion + "\n");
    return Answer(out, err, kHelp);
}

}  // namespace kiv
