// The desktop's dpi read from the X server's resource text; when the display is asked for the
// session bus.
#include "platform/x11/desktop_dpi.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace kiv::x11 {
namespace {

TEST(DesktopDpi, XftDpiFromResourcesOr96) {
    const struct {
        const char* resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120.5", 120.5},  // last line without its line break
        {"  Xft.dpi  :  96  \r\n", 96},
        {"Xft.dpi:\t192\nXft.dpi:\t144\n", 192},  // the first one counts
        {"", 96},
        {"Xft.antialias:\t1\n", 96},
        {"*.dpi:\t192\n", 96},  // only the Xft resource tells the scale
        {"Xft.dpix:\t192\n", 96},
        {"Xft.dpi:\n", 96},
        {"Xft.dpi:\tbig\n", 96},
        {"Xft.dpi:\t192dpi\n", 96},
        {"Xft.dpi:\t0\n", 96},
        {"Xft.dpi:\t-192\n", 96},
        {"Xft.dpi:\tnan\n", 96},
        {"Xft.dpi:\tinf\n", 96},
        {"Xft.dpi:\t47\n", 96},
        {"Xft.dpi:\t48\n", 48},
        {"Xft.dpi:\t480\n", 480},
        {"Xft.dpi:\t481\n", 96},
        {"Xft.dpi:\t1e300\n", 96},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(XftDpi(c.resources), c.dpi) << c.resources;
}

// libdbus reads the display only where no bus is named and the user's runtime folder holds no
// socket of theirs called bus.
TEST(DisplayBus, LookedForOnlyWhereLibdbusWouldStartDbusLaunch) {
    const test::TempDir withSocket("runtime"), withFile("runtime"), empty("runtime");
    const std::string socketPath = withSocket.Path() + "/bus";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    std::ofstream(withFile.Path() + "/bus") << "not a socket\n";

    const struct {
        const char* address;
        const char* runtime;
        bool looks;
    } cases[] = {
        {"unix:path=/nowhere", nullptr, false},
        {"", nullptr, false},  // named, if badly: libdbus takes it as it is
        {"unix:path=/nowhere", withFile.Path().c_str(), false},
        {nullptr, nullptr, true},
        {nullptr, "", true},
        {nullptr, empty.Path().c_str(), true},
        {nullptr, withFile.Path().c_str(), true},
        {nullptr, withSocket.Path().c_str(), false},
    };
    for (const auto& c : cases) {
        const test::EnvVar bus("DBUS_SESSION_BUS_ADDRESS", c.address), runtime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(LooksForBusOnDisplay(), c.looks)
            << (c.address ? c.address : "(unset)") << " " << (c.runtime ? c.runtime : "(unset)");
    }
    close(listening);
}

}  // namespace
}  // namespace kiv::x11
