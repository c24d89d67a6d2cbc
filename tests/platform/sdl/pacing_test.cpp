// The game's pace against a clock that moves only when told: sixty passes a second whatever the
// display's retrace does, late passes caught up, a stall not rushed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/pacing.h"
#include "tests/support/manual_clock.h"

namespace kiv::gfx::detail {
namespace {

constexpr uint64_t kSecond = 1'000'000;

// A present with the retrace: returns at the next refresh of a display at `retraceHz` (0: at once).
void WaitForRetrace(ManualClock& clock, uint32_t retraceHz) {
    if (retraceHz == 0) return;
    const uint64_t now = clock.NowMicros();
    const uint64_t refresh = now * retraceHz / kSecond + 1;  // the next one after now
    clock.AdvanceMicros((refresh * kSecond + retraceHz - 1) / retraceHz - now);
}

// One pass as the device runs it: the frame's work, the present (which, with a retrace, waits
// for the next refresh of a display at `retraceHz`; 0: returns at once), then the pacer.
// Returns the moment each present was shown.
std::vector<uint64_t> RunPasses(ManualClock& clock, PassPacer& pacer, int passes, uint32_t retraceHz,
                                const std::function<uint64_t(int)>& workMicros) {
    std::vector<uint64_t> shown;
    for (int k = 0; k < passes; ++k) {
        clock.AdvanceMicros(workMicros(k));
        WaitForRetrace(clock, retraceHz);
        shown.push_back(clock.NowMicros());
        pacer.WaitForNextPass();
    }
    return shown;
}

// Presents in each whole second from `from` on, up to the last whole second.
std::vector<int> PerSecond(const std::vector<uint64_t>& shown, uint64_t from) {
    std::vector<int> counts;
    for (uint64_t t : shown) {
        if (t < from) continue;
        const size_t second = (t - from) / kSecond;
        if (counts.size() <= second) counts.resize(second + 1, 0);
        ++counts[second];
    }
    if (!counts.empty()) counts.pop_back();  // cut off by the run's end
    return counts;
}

TEST(PassPacer, SixtyASecondOnEveryRetrace) {
    // The display's retrace in Hz (0: none, or vsync turned off below 60 Hz), including a driver
    // whose "vsync" lets 63 a second through on a 60 Hz display, and the frame's work.
    struct Case {
        uint32_t retraceHz;
        uint64_t workMicros;
    };
    const Case cases[] = {{0, 0},      {0, 2'000},  {0, 15'000},  {60, 1'000},  {63, 1'000},  {75, 3'000},
                          {85, 3'000}, {91, 3'000}, {120, 8'000}, {144, 2'000}, {240, 10'000}};
    for (const Case& c : cases) {
        ManualClock clock(123'456'789);
        PassPacer pacer(clock);
        const auto shown = RunPasses(clock, pacer, 60 * 12, c.retraceHz, [&](int) { return c.workMicros; });
        const auto seconds = PerSecond(shown, shown.front() + kSecond);
        ASSERT_GE(seconds.size(), 9u) << c.retraceHz << " Hz";
        for (int n : seconds) EXPECT_EQ(n, 60) << c.retraceHz << " Hz, work " << c.workMicros << " us";
        // The whole run: 720 passes take 12 seconds, to within a refresh.
        const double span = double(clock.NowMicros() - shown.front());
        EXPECT_NEAR(span, 12.0 * kSecond, c.retraceHz ? kSecond / c.retraceHz + 1 : 1) << c.retraceHz << " Hz";
    }
}

TEST(PassPacer, SlotsLieOnASixtiethOfASecondNeverEarly) {
    ManualClock clock(7'000'000);
    PassPacer pacer(clock);
    for (uint64_t k = 1; k <= 120; ++k) {
        pacer.WaitForNextPass();
        const double slot = 7'000'000 + double(k - 1) * kSecond / 60;  // the first call starts the schedule
        EXPECT_GE(double(clock.NowMicros()), slot + kSecond / 60.0) << k;
        EXPECT_LT(double(clock.NowMicros()), slot + kSecond / 60.0 + 1) << k;
    }
}

TEST(PassPacer, LatePassesAreCaughtUpAndAStallIsNotRushed) {
    ManualClock clock(0);
    PassPacer pacer(clock);
    pacer.WaitForNextPass();  // the schedule starts at 0; slot 1 at 16,667
    EXPECT_EQ(clock.NowMicros(), 16'667u);

    // A pass 40 ms late (past slots 2, 3 and 4): no wait until the passes are back on schedule.
    clock.AdvanceMicros(40'000);
    uint64_t slept = clock.SleptMicros();
    pacer.WaitForNextPass();  // slot 2 (33,334) already past
    pacer.WaitForNextPass();  // slot 3 (50,000) past
    EXPECT_EQ(clock.SleptMicros(), slept);
    pacer.WaitForNextPass();  // slot 4 (66,667) ahead: waits for it
    EXPECT_EQ(clock.NowMicros(), 66'667u);

    // Work of 20 ms a pass for five passes (slots 5 to 9), then none: back on slot 10.
    for (int k = 0; k < 5; ++k) {
        clock.AdvanceMicros(20'000);
        pacer.WaitForNextPass();
    }
    pacer.WaitForNextPass();
    EXPECT_EQ(clock.NowMicros(), 166'667u);  // on slot 10 again: the schedule unchanged

    // A stall of half a second: the schedule starts anew where it ended, passes a sixtieth apart.
    clock.AdvanceMicros(500'000);
    const uint64_t resumed = clock.NowMicros();
    slept = clock.SleptMicros();
    pacer.WaitForNextPass();
    EXPECT_EQ(clock.SleptMicros(), slept) << "the stalled pass itself waits for nothing";
    pacer.WaitForNextPass();
    EXPECT_EQ(clock.NowMicros(), resumed + 16'667);
    pacer.WaitForNextPass();
    EXPECT_EQ(clock.NowMicros(), resumed + 33'334);
}

TEST(PassPacer, UnevenWorkStillGivesSixtyASecond) {
    // Every third frame takes more than a refresh (a busy machine), on a display without a
    // retrace and on one at 85 Hz: every whole second holds 60 passes, give or take the one that
    // a late present carries over a second's edge.
    for (uint32_t hz : {0u, 85u}) {
        ManualClock clock(0);
        PassPacer pacer(clock);
        const auto shown = RunPasses(clock, pacer, 60 * 10, hz, [](int k) { return k % 3 == 0 ? 20'000 : 1'000; });
        const auto seconds = PerSecond(shown, shown.front());
        ASSERT_GE(seconds.size(), 8u);
        for (int n : seconds) EXPECT_NEAR(n, 60, 1) << hz << " Hz";
        EXPECT_NEAR(double(clock.NowMicros() - shown.front()), 10.0 * kSecond, kSecond / 60.0) << hz << " Hz";
    }
}

TEST(PassPacer, RetraceOnlyAtSixtyHertzAndAbove) {
    const std::pair<uint32_t, bool> cases[] = {{0, true},  {48, false}, {50, false}, {59, false}, {60, true},
                                               {75, true}, {85, true},  {144, true}, {240, true}};
    for (const auto& [hz, vsync] : cases) EXPECT_EQ(PresentsWithVsync(hz), vsync) << hz << " Hz";
}

TEST(RetraceWatch, AWaitThatHoldsTheGameUnderSixtyIsGivenUp) {
    // The retrace the presents wait for (a display that refreshes slower than its mode says, or
    // a true one), the frame's work, a stall of `stallMicros` at pass 100 (0: none), and whether
    // the wait must be given up. Given up, the passes go on without it and hold 60 a second.
    struct Case {
        uint32_t retraceHz;
        uint64_t workMicros;
        uint64_t stallMicros;
        bool givenUp;
    };
    const Case cases[] = {{50, 1'000, 0, true},        {48, 12'000, 0, true},      {56, 2'000, 0, true},
                          {60, 1'000, 0, false},       {63, 1'000, 0, false},      {75, 3'000, 0, false},
                          {85, 3'000, 0, false},       {144, 2'000, 0, false},     {60, 15'000, 0, false},
                          {60, 1'000, 500'000, false}, {85, 3'000, 250'000, false}};
    for (const Case& c : cases) {
        ManualClock clock(55'555);
        PassPacer pacer(clock);
        RetraceWatch watch;
        uint32_t retrace = c.retraceHz;
        int givenUpAt = -1;
        std::vector<uint64_t> shown;
        for (int k = 0; k < 60 * 10; ++k) {
            clock.AdvanceMicros(c.workMicros + (k == 100 ? c.stallMicros : 0));
            WaitForRetrace(clock, retrace);
            shown.push_back(clock.NowMicros());
            pacer.WaitForNextPass();
            if (retrace == 0) continue;
            watch.PassStarted(clock.NowMicros());
            if (watch.HoldsBack()) {
                givenUpAt = k;
                retrace = 0;
            }
        }
        const std::string what = std::to_string(c.retraceHz) + " Hz, work " + std::to_string(c.workMicros) +
                                 " us, stall " + std::to_string(c.stallMicros) + " us";
        if (!c.givenUp) {
            EXPECT_EQ(givenUpAt, -1) << what;
            continue;
        }
        // Within its first second, and from the next on, 60 passes a second.
        EXPECT_GE(givenUpAt, int(RetraceWatch::kPasses)) << what;
        EXPECT_LT(givenUpAt, 60) << what;
        const auto seconds = PerSecond(shown, shown.front() + 2 * kSecond);
        ASSERT_GE(seconds.size(), 6u) << what;
        for (int n : seconds) EXPECT_EQ(n, 60) << what;
    }
}

TEST(RetraceWatch, DecidesOnAWholeWindowOfPassesAfterAReset) {
    RetraceWatch watch;
    uint64_t t = 0;
    for (size_t k = 0; k <= RetraceWatch::kPasses; ++k) watch.PassStarted(t += 20'000);
    EXPECT_TRUE(watch.HoldsBack());
    watch.Reset();
    EXPECT_FALSE(watch.HoldsBack());
    // The first pass after the reset only starts the count: kPasses lengths need kPasses + 1.
    for (size_t k = 0; k < RetraceWatch::kPasses; ++k) watch.PassStarted(t += 20'000);
    EXPECT_FALSE(watch.HoldsBack());
    watch.PassStarted(t += 20'000);
    EXPECT_TRUE(watch.HoldsBack());
    // Short passes take over the window again.
    for (size_t k = 0; k < RetraceWatch::kPasses; ++k) watch.PassStarted(t += 16'667);
    EXPECT_FALSE(watch.HoldsBack());
}

}  // namespace
}  // namespace kiv::gfx::detail
