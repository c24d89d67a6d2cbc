// What the program asks of the X server before SDL starts, on one connection and in one round
// trip: the desktop's scale as X programs are told it (the Xft.dpi resource), and whether the
// server offers a graphics card's GL.
#pragma once

#include <optional>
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
};

// Asks the server named by DISPLAY on a connection of its own, closed before this returns.
ServerFacts AskServer();

}  // namespace kiv::x11
