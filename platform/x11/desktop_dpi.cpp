// The desktop's dpi from the X server's resource database.
#include "platform/x11/desktop_dpi.h"

#include <X11/Xlib.h>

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

double DesktopDpi() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return kDefaultDpi;
    const char* resources = XResourceManagerString(dpy);
    const double dpi = resources ? XftDpi(resources) : kDefaultDpi;
    XCloseDisplay(dpy);
    return dpi;
}

}  // namespace kiv::x11
