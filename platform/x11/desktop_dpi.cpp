// The desktop's dpi from the X server's resource database.
#include "platform/x11/desktop_dpi.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace kiv::x11 {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text.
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
        // At the last line `end` is npos and `end + 1` would wrap to 0, handing back the same text
        // for ever.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const size_t colon = line.find(':');
        // The first line with exactly this name decides, even if its value is bad; later ones are
        // not looked at.
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
        // strtod needs a terminating NUL, which a view into the text lacks.
        const std::string value(Trim(line.substr(colon + 1)));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        // "192" is read to its end; "96dpi" stops at the 'd' and gives the default.
        const bool whole = !value.empty() && rest && *rest == '\0';
        // NaN would pass both range comparisons, so isfinite has to catch it.
        if (!whole || !std::isfinite(dpi) || dpi < 48.0 || dpi > 480.0) return kDefaultDpi;
        return dpi;
    }
    return kDefaultDpi;
}

double DesktopDpi() {
    // A bare XCB connection asks one thing after its set-up, where XOpenDisplay asks several:
    // 0.2 against 0.6 ms of the start. The database is the first screen's, as Xlib reads it.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    double dpi = kDefaultDpi;
    // xcb_connect reports failure through the connection's error state, not by null.
    const xcb_setup_t* setup = xcb_connection_has_error(c) ? nullptr : xcb_get_setup(c);
    const xcb_screen_iterator_t screens = setup ? xcb_setup_roots_iterator(setup) : xcb_screen_iterator_t{};
    if (screens.rem > 0) {
        const xcb_get_property_cookie_t asked =
            xcb_get_property(c, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 100000000);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, asked, nullptr)) {
            // A property that is not set comes back with format 0, which leaves the default.
            if (reply->format == 8)
                dpi = XftDpi({static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<size_t>(xcb_get_property_value_length(reply))});
            std::free(reply);
        }
    }
    // A connection that failed must be released this way too.
    xcb_disconnect(c);
    return dpi;
}

}  // namespace kiv::x11
