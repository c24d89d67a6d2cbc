// The end signals: caught and noted, left ignored where they were ignored, and in the end the
// process dies of the signal itself. Each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "platform/end_signals.h"

namespace kiv {
namespace {

class EndSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndSignal, IsNotedInsteadOfEndingTheProcess) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            CatchEndSignals();
            raise(sig);
            raise(SIGTERM);  // a second signal does not replace the first
            _exit(CaughtEndSignal() == sig ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_P(EndSignal, IgnoredAtStartStaysIgnored) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            signal(sig, SIG_IGN);
            CatchEndSignals();
            raise(sig);
            struct sigaction now {};
            sigaction(sig, nullptr, &now);
            _exit(CaughtEndSignal() == 0 && now.sa_handler == SIG_IGN ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_P(EndSignal, DieOfSignalEndsAsKilledByIt) {
    const int sig = GetParam();
    // The handler is in place, as when the program ends after catching the signal.
    EXPECT_EXIT(
        {
            CatchEndSignals();
            DieOfSignal(sig);
        },
        ::testing::KilledBySignal(sig), "");
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, EndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(EndSignals, StatusIsTheShellsForAKilledProcess) {
    EXPECT_EQ(StatusOfSignal(SIGTERM), 143);
    EXPECT_EQ(StatusOfSignal(SIGINT), 130);
    EXPECT_EQ(StatusOfSignal(SIGHUP), 129);
}

}  // namespace
}  // namespace kiv
