// The command line: what each argument list answers, on which stream, with which status.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace kiv {
namespace {

struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Outcome Answer(const std::vector<const char*>& args) {
    std::ostringstream out, err;
    Outcome o;
    o.status = HandleCommandLine(args, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

TEST(CommandLine, NoArgumentsStartsTheGameAndWritesNothing) {
    const Outcome o = Answer({});
    EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
}

TEST(CommandLine, VersionIsTheNameAndTheProjectVersion) {
    const Outcome o = Answer({"--version"});
    EXPECT_EQ(o.status, 0);
    // The version project() declares, handed to this test by CMake.
    EXPECT_EQ(o.out, std::string("Kiv Wallsmash ") + KIV_PROJECT_VERSION + "\n");
    EXPECT_EQ(o.err, "");
}

TEST(CommandLine, HelpSaysWhatItIsWhereTheSettingsLiveAndHowToResetThem) {
    const Outcome o = Answer({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.rfind("Usage: kiv [--help | --version]\n", 0), 0u) << o.out;
    for (const char* part : {"paddle-and-ball game", "no other arguments", "$XDG_CONFIG_HOME/kiv/settings.ini",
                             "~/.config/kiv/settings.ini", "Delete that file", "kiv(6)"})
        EXPECT_NE(o.out.find(part), std::string::npos) << "missing: " << part << "\n" << o.out;
    // Fits a terminal of 80 columns.
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

struct Refused {
    std::vector<const char*> args;
    std::string message;  // the first line on standard error
};

TEST(CommandLine, AnythingElseIsRefusedWithStatus2NamingTheArgument) {
    const std::vector<Refused> cases = {
        {{"--bogus"}, "kiv: unknown argument '--bogus'"},
        {{"-h"}, "kiv: unknown argument '-h'"},
        {{"--vers"}, "kiv: unknown argument '--vers'"},
        {{"--version="}, "kiv: unknown argument '--version='"},
        {{"play"}, "kiv: unknown argument 'play'"},
        {{""}, "kiv: unknown argument ''"},
        {{"--"}, "kiv: unknown argument '--'"},
        // Only the first argument may be an option, and then alone.
        {{"--version", "--help"}, "kiv: unexpected argument '--help' after '--version'"},
        {{"--help", "x"}, "kiv: unexpected argument 'x' after '--help'"},
        {{"x", "--version"}, "kiv: unknown argument 'x'"},
        // Control bytes are shown, not sent to the terminal.
        {{"\x1b[2J\n"}, "kiv: unknown argument '\\x1b[2J\\x0a'"},
        {{"caf\xc3\xa9\x7f"}, "kiv: unknown argument 'caf\xc3\xa9\\x7f'"},
    };
    for (const Refused& c : cases) {
        const Outcome o = Answer(c.args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.out, "") << c.message;
        EXPECT_EQ(o.err, c.message + "\nTry 'kiv --help' for more information.\n");
    }
}

// A stream that takes nothing, as standard output on a full disk.
struct FullStream : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
    for (const char* option : {"--version", "--help"}) {
        FullStream full;
        std::ostream out(&full);
        std::ostringstream err;
        const std::vector<const char*> args = {option};
        EXPECT_EQ(HandleCommandLine(args, out, err), 1) << option;
        EXPECT_EQ(err.str(), "kiv: cannot write to standard output\n") << option;
    }
}

}  // namespace
}  // namespace kiv
