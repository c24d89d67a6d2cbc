// What the program asks of the X server before SDL starts, on one connection and in one round
// trip: the desktop's scale as X programs are told it (the Xft.dpi resource), whether the server
// offers a graphics card's GL, and the session bus started for the display where no other is
// named.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kiv::x11 {

constexpr double kDefaultDpi = 96.0;

// The Xft.dpi value in a resource database text ("Xft.dpi:\t192\n..."); kDefaultDpi where it
// is missing, not a number, or outside what a desktop can mean (48 to 480).
double XftDpi(std::string_view resources);

struct ServerFacts {
    // From the server's resources (the RESOURCE_MANAGER property); kDefaultDpi where none is set
    // or there is no server.
    double dpi = kDefaultDpi;
    // Whether the server offers a graphics card's GL: direct rendering (the DRI2 or DRI3
    // extension) or a vendor's own GL (NV-GLX). Without either, Mesa can only draw with the
    // processor. nullopt: no server, or one of several X screens, which this cannot tell apart.
    std::optional<bool> hardwareGl;
    // Where libdbus would start dbus-launch to find the session bus on the display
    // (LooksForBusOnDisplay): the address of the bus that an earlier dbus-launch left there for
    // this user, or empty where the display has none. nullopt where libdbus finds its bus
    // elsewhere, or the display could not be asked.
    std::optional<std::string> displayBus;
};

// Whether libdbus, asked for the session bus, would start dbus-launch to find it on the X display:
// DBUS_SESSION_BUS_ADDRESS is unset and the user's runtime folder holds no bus socket of theirs.
bool LooksForBusOnDisplay();

// The selection that the owner of a bus dbus-launch started holds on the display:
// "_DBUS_SESSION_BUS_SELECTION_<user>_<machine id>".
std::string DisplayBusSelection(std::string_view user, std::string_view machineId);

// The machine's D-Bus id, as libdbus reads it (/var/lib/dbus/machine-id, else /etc/machine-id):
// 32 hexadecimal digits, or empty where neither file holds one.
std::string MachineId();

// Asks the server that `display` names (nullptr: DISPLAY's) on a connection of its own, closed
// before this returns.
ServerFacts AskServer(const char* display = nullptr);

}  // namespace kiv::x11
