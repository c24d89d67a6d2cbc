// The real toolkit on SDL's dummy driver, as the tests make it.
#include "tests/support/dummy_driver_toolkit.h"

#include <utility>

namespace kiv::test {

// Builds the parts, then the start-up, then the toolkit that depends on it. Options gives the
// toolkit pointers to this object's members, so those must outlive it. The config is moved last
// because the earlier initializers still read its tag and start time.
DummyDriverToolkit::DummyDriverToolkit(Config config)
    : dir(config.tag), settings(dir.Path()), clock(config.startMicros), config_(std::move(config)) {
    if (!config_.start) return;
    started = std::make_unique<StartUp>();
    tk = std::make_unique<Toolkit>(*started, Options());
}

DummyDriverToolkit::~DummyDriverToolkit() = default;

Toolkit::Options DummyDriverToolkit::Options() {
    Toolkit::Options o;
    o.clock = config_.realClock ? nullptr : &clock;
    o.random = config_.random ? config_.random : &random;
    o.settings = &settings;
    o.programFolder = config_.programFolder;
    o.messageSink = [this](const std::string& text) { messages.push_back(text); };
    o.showMessageBoxes = false;
    o.headlessAllowed = true;
    return o;
}

}  // namespace kiv::test
