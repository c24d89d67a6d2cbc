// The desktop's dpi, the server's GL extensions and the display's session bus, asked in one round
// trip (two more where a bus was started for the display).
#include "platform/x11/desktop_dpi.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kiv::x11 {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return {reply, &std::free};
}

std::string UserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name) return {};
    return found->pw_name;
}

// The bus's address on the owner of the display's bus selection; empty where there is none (or
// none that dbus-launch would take), nullopt where the server did not answer. The atoms were
// asked with the first round trip, only if they exist: where no bus was ever started for the
// display, nothing more is asked.
std::optional<std::string> AddressOnDisplay(xcb_connection_t* c, xcb_intern_atom_cookie_t selectionAsked,
                                            xcb_intern_atom_cookie_t addressAsked) {
    const auto selection = Own(xcb_intern_atom_reply(c, selectionAsked, nullptr));
    const auto address = Own(xcb_intern_atom_reply(c, addressAsked, nullptr));
    if (!selection || !address) return std::nullopt;
    if (selection->atom == XCB_ATOM_NONE || address->atom == XCB_ATOM_NONE) return std::string();
    const auto owner = Own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection->atom), nullptr));
    if (!owner) return std::nullopt;
    if (owner->owner == XCB_WINDOW_NONE) return std::string();
    // dbus-launch's own bound on the address: 1024 units of four bytes.
    const auto value =
        Own(xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, address->atom, XCB_ATOM_STRING, 0, 1024),
                                   nullptr));
    if (!value) return std::nullopt;
    // An owner without an address, or with one too long: dbus-launch gives up there too.
    if (value->format != 8 || value->bytes_after != 0 || value->value_len == 0) return std::string();
    std::string text(static_cast<const char*>(xcb_get_property_value(value.get())),
                     static_cast<size_t>(xcb_get_property_value_length(value.get())));
    // A text that a string ends cuts short, as dbus-launch reads it.
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

}  // namespace

bool LooksForBusOnDisplay() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] == '\0') return true;
    struct stat bus {};
    const std::string socket = std::string(runtime) + "/bus";
    return stat(socket.c_str(), &bus) != 0 || bus.st_uid != getuid() || !S_ISSOCK(bus.st_mode);
}

std::string DisplayBusSelection(std::string_view user, std::string_view machineId) {
    return "_DBUS_SESSION_BUS_SELECTION_" + std::string(user) + "_" + std::string(machineId);
}

std::string MachineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream file(path);
        std::string id;
        if (!(file >> id) || id.size() != 32) continue;
        bool hex = true;
        for (const char ch : id) hex = hex && std::isxdigit(static_cast<unsigned char>(ch));
        if (hex) return id;
    }
    return {};
}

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

ServerFacts AskServer(const char* display) {
    // A bare XCB connection asks only what it is told after its set-up, where XOpenDisplay asks
    // several things: 0.2 against 0.6 ms of the start. Every request goes out before the first
    // reply is awaited. The database is the first screen's, as Xlib reads it.
    xcb_connection_t* c = xcb_connect(display, nullptr);
    ServerFacts facts;
    const xcb_setup_t* setup = xcb_connection_has_error(c) ? nullptr : xcb_get_setup(c);
    const xcb_screen_iterator_t screens = setup ? xcb_setup_roots_iterator(setup) : xcb_screen_iterator_t{};
    if (screens.rem > 0) {
        // Where libdbus would fork and exec dbus-launch to read the bus that an earlier one left
        // on the display, or to learn there is none, the display is asked here.
        const std::string machine = LooksForBusOnDisplay() ? MachineId() : std::string();
        const std::string user = machine.empty() ? std::string() : UserName();
        const std::string selection = user.empty() ? std::string() : DisplayBusSelection(user, machine);
        constexpr std::string_view kAddress = "_DBUS_SESSION_BUS_ADDRESS";
        xcb_intern_atom_cookie_t selectionAsked{}, addressAsked{};
        if (!selection.empty()) {
            selectionAsked = xcb_intern_atom(c, 1, static_cast<uint16_t>(selection.size()), selection.data());
            addressAsked = xcb_intern_atom(c, 1, static_cast<uint16_t>(kAddress.size()), kAddress.data());
        }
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
        if (!selection.empty()) facts.displayBus = AddressOnDisplay(c, selectionAsked, addressAsked);
    }
    xcb_disconnect(c);
    return facts;
}

}  // namespace kiv::x11
