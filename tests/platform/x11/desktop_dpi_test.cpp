// The desktop's dpi read from the X server's resource text.
#include "platform/x11/desktop_dpi.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kiv::x11
