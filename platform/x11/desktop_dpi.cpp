// The desktop's dpi and the server's GL extensions, asked in one round trip.
#include "platform/x11/desktop_dpi.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace kiv::x11 {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

double XftDpi(std::string_view resources) {
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string value(Trim(line.substr(colon + 1)));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        const bool whole = !value.empty() && rest && *rest == '\0';
        if (!whole || !std::isfinite(dpi) || dpi < 48.0 || dpi > 480.0) return kDefaultDpi;
        return dpi;
    }
    return kDefaultDpi;
}

ServerFacts AskServer() {
    // A bare XCB connection asks only what it is told after its set-up, where XOpenDisplay asks
    // several things: 0.2 against 0.6 ms of the start. Every request goes out before the first
    // reply is awaited. The database is the first screen's, as Xlib reads it.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ServerFacts facts;
    const xcb_setup_t* setup = xcb_connection_has_error(c) ? nullptr : xcb_get_setup(c);
    const xcb_screen_iterator_t screens = setup ? xcb_setup_roots_iterator(setup) : xcb_screen_iterator_t{};
    if (screens.rem > 0) {
        const xcb_get_property_cookie_t asked =
            xcb_get_property(c, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 100000000);
        xcb_query_extension_cookie_t extensions[3];
        const std::string_view names[] = {"DRI3", "DRI2", "NV-GLX"};
        for (size_t i = 0; i < 3; ++i)
            extensions[i] = xcb_query_extension(c, static_cast<uint16_t>(names[i].size()), names[i].data());
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, asked, nullptr)) {
            if (reply->format == 8)
                facts.dpi = XftDpi({static_cast<const char*>(xcb_get_property_value(reply)),
                                    static_cast<size_t>(xcb_get_property_value_length(reply))});
            std::free(reply);
        }
        bool answered = true, present = false;
        for (const xcb_query_extension_cookie_t& cookie : extensions) {
            xcb_query_extension_reply_t* reply = xcb_query_extension_reply(c, cookie, nullptr);
            answered = answered && reply;
            present = present || (reply && reply->present);
            std::free(reply);
        }
        if (answered && screens.rem == 1) facts.hardwareGl = present;
    }
    xcb_disconnect(c);
    return facts;
}

}  // namespace kiv::x11
