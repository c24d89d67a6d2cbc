// A private X server for a test that needs a real one: Xvfb on a display number of its own,
// stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace kiv::test {

class Xvfb {
public:
    // Starts Xvfb with one 640x480 screen and waits until it accepts clients; throws where it
    // cannot be started.
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", for DISPLAY and XOpenDisplay.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace kiv::test
