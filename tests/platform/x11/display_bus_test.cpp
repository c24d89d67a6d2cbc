// The session bus that dbus-launch leaves on a display, read from a private Xvfb where a plain
// window holds the selection as dbus-launch's does.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/x11/desktop_dpi.h"
#include "tests/support/env_var.h"
#include "tests/support/x_server.h"
// After GoogleTest: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kiv::x11 {
namespace {

class DisplayBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* user = getpwuid(getuid());
        if (MachineId().empty() || !user) GTEST_SKIP() << "this machine has no D-Bus machine id or no user name";
        selection_ = DisplayBusSelection(user->pw_name, MachineId());
    }
    // A window holding the display's bus selection, with `address` on it unless nullptr.
    ::Window HoldSelection(const char* address) {
        Display* d = x_.Connection();
        const ::Window w = x_.MakeWindow(false);
        if (address)
            XChangeProperty(d, w, x_.AtomOf("_DBUS_SESSION_BUS_ADDRESS"), XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(address),
                            static_cast<int>(std::string(address).size()));
        XSetSelectionOwner(d, x_.AtomOf(selection_.c_str()), w, CurrentTime);
        XSync(d, False);
        return w;
    }
    test::XClient x_;
    std::string selection_;
    test::EnvVar noBus_{"DBUS_SESSION_BUS_ADDRESS", nullptr}, noRuntime_{"XDG_RUNTIME_DIR", nullptr};
};

TEST_F(DisplayBusTest, NoneWhereNoBusWasEverStartedForTheDisplay) {
    EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::optional<std::string>(""));
}

TEST_F(DisplayBusTest, TheAddressOnTheSelectionOwner) {
    const char* address = "unix:path=/tmp/dbus-test,guid=0123456789abcdef0123456789abcdef";
    const ::Window owner = HoldSelection(address);
    EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::optional<std::string>(address));
    // A bus named in the environment is libdbus's, whatever the display holds.
    {
        const test::EnvVar named("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere");
        EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::nullopt);
    }
    // The bus gone with its dbus-launch: the selection has no owner, the display no bus.
    XDestroyWindow(x_.Connection(), owner);
    XSync(x_.Connection(), False);
    EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::optional<std::string>(""));
}

// dbus-launch gives up on an owner without an address, and libdbus goes without a bus.
TEST_F(DisplayBusTest, AnOwnerWithoutAnAddressHoldsNoBus) {
    HoldSelection(nullptr);
    EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::optional<std::string>(""));
    x_.AtomOf("_DBUS_SESSION_BUS_ADDRESS");  // the property's name known to the server, the property still missing
    EXPECT_EQ(AskServer(x_.Name().c_str()).displayBus, std::optional<std::string>(""));
}

}  // namespace
}  // namespace kiv::x11
