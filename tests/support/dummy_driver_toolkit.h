// A toolkit for tests and benchmarks, made after the program's start-up on the driver the test
// names (SDL's dummy driver under ctest): no message box on screen (each one is collected instead),
// settings in a fresh temporary folder, time and random draws under the test's control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/start_up.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"

namespace kiv::test {

struct DummyDriverToolkit {
    struct Config {
        std::string tag = "toolkit";       // names the temporary folder
        uint64_t startMicros = 1'000'000;  // the manual clock's start
        bool realClock = false;            // the program's clock instead of the manual one
        RandomSource* random = nullptr;    // null: the scripted source below
        std::string programFolder;         // empty: the folder of the test program
        bool start = true;                 // false: the parts only, no start-up; Options() for a toolkit made elsewhere
    };

    DummyDriverToolkit() : DummyDriverToolkit(Config{}) {}
    explicit DummyDriverToolkit(Config config);
    ~DummyDriverToolkit();
    DummyDriverToolkit(const DummyDriverToolkit&) = delete;
    DummyDriverToolkit& operator=(const DummyDriverToolkit&) = delete;

    // The options this toolkit was made with.
    Toolkit::Options Options();

    TempDir dir;
    SettingsStore settings;
    ManualClock clock;
    ScriptedRandom random;
    std::vector<std::string> messages;
    std::unique_ptr<StartUp> started;  // before the toolkit, gone after it
    std::unique_ptr<Toolkit> tk;

private:
    Config config_;
};

}  // namespace kiv::test
