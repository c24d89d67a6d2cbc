// The mode guardian's protocol, its watch loop and the game's side of the socket.
#include "platform/x11/mode_guardian.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

#include "core/convert.h"
#include "platform/process.h"
#include "platform/x11/xrandr_crtc.h"

namespace kiv::x11 {
namespace {

template <typename T>
bool ParseNumber(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && !word.empty();
}

// A descriptor that becomes readable when process `pid` ends; -1 where the kernel has none.
int WatchProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool Ended(int pidfd, pid_t game) {
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    // Without a process descriptor: the game is our parent, and we are handed on when it ends.
    return getppid() != game;
}

struct GameSide {
    pid_t guardian = -1;
    int fd = -1;
    bool watching = false;
    std::optional<CrtcSnapshot> desktop;  // the desktop's mode of the display the game switched
} game;

bool Send(const std::string& line) {
    const std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        // MSG_NOSIGNAL: a guardian that has gone must not take the game down with SIGPIPE.
        const ssize_t n = send(game.fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunGuardian(int fd, pid_t gamePid) {
    // A session and process group of its own: whatever ends the game's group (kill -9 %1 from a
    // shell, Ctrl+\, a closed terminal) leaves the guardian, which learns of the game's death from
    // the socket and the process descriptor. The end signals sent to it alone are ignored too: the
    // game handles them by giving the mode back itself, and the guardian must still be there if
    // it dies doing so.
    setsid();
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    GuardUntilGameEnds(fd, gamePid, [](const CrtcSnapshot& s) {
        alarm(1);  // an X server that does not answer must not keep the guardian beyond the game
        RestoreCrtc(s);
        ForgetDesktopMode(s);
    });
    // No exit handlers and no flushing of buffers copied from the game: the process just goes.
    _exit(0);
}

}  // namespace

std::string WatchLine(const CrtcSnapshot& s) {
    std::string line = "watch " + s.display;
    for (int64_t v : {int64_t(s.screen), int64_t(s.crtc), int64_t(s.mode), int64_t(s.x), int64_t(s.y),
                      int64_t(s.rotation), int64_t(s.screenWidth), int64_t(s.screenHeight), int64_t(s.screenWidthMm),
                      int64_t(s.screenHeightMm), int64_t(s.outputs.size())})
        line.append(" ").append(ToText(v));
    for (uint64_t o : s.outputs) line.append(" ").append(ToText(int64_t(o)));
    return line;
}

std::optional<CrtcSnapshot> ParseWatchLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.size() < 13 || w[0] != "watch") return std::nullopt;
    CrtcSnapshot s;
    s.display = w[1];
    size_t outputs = 0;
    if (!ParseNumber(w[2], s.screen) || !ParseNumber(w[3], s.crtc) || !ParseNumber(w[4], s.mode) ||
        !ParseNumber(w[5], s.x) || !ParseNumber(w[6], s.y) || !ParseNumber(w[7], s.rotation) ||
        !ParseNumber(w[8], s.screenWidth) || !ParseNumber(w[9], s.screenHeight) ||
        !ParseNumber(w[10], s.screenWidthMm) || !ParseNumber(w[11], s.screenHeightMm) || !ParseNumber(w[12], outputs))
        return std::nullopt;
    if (w.size() != 13 + outputs || s.crtc == 0 || s.mode == 0 || s.screen < 0 || s.screenWidth <= 0 ||
        s.screenHeight <= 0)
        return std::nullopt;
    for (size_t i = 0; i < outputs; ++i) {
        uint64_t o = 0;
        if (!ParseNumber(w[13 + i], o)) return std::nullopt;
        s.outputs.push_back(o);
    }
    return s;
}

std::optional<CrtcSnapshot> GuardUntilGameEnds(int fd, pid_t gamePid,
                                               const std::function<void(const CrtcSnapshot&)>& restore) {
    const int pidfd = WatchProcess(gamePid);
    std::optional<CrtcSnapshot> out;
    std::string pending;
    // Takes what the socket holds; false once the game's end of it is closed.
    auto take = [&] {
        char buffer[512];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (n <= 0) return false;
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                if (line == kGivenBackLine) {
                    out.reset();
                } else if (auto s = ParseWatchLine(line)) {
                    out = std::move(s);
                }
            }
        }
    };
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
        // Without a process descriptor, look at the parent ten times a second.
        const int ready = poll(p, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !take()) break;
        if (Ended(pidfd, gamePid)) {
            take();  // the game's last words may still be on their way
            break;
        }
    }
    if (pidfd >= 0) close(pidfd);
    if (out) restore(*out);
    return out;
}

void StartModeGuardian() {
    if (game.guardian >= 0) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] == '\0' || !SingleThreaded()) return;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return;
    const pid_t gamePid = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(sv[0]);
        RunGuardian(sv[1], gamePid);
    }
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        return;
    }
    game.guardian = pid;
    game.fd = sv[0];
}

bool GuardDesktopMode(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (game.fd < 0) return false;
    const std::optional<CrtcSnapshot> s = DesktopCrtcAt(x, y, w, h);
    if (!s || s->display.find_first_of(" \t\n") != std::string::npos) return false;
    game.desktop = s;
    game.watching = Send(WatchLine(*s));
    return game.watching;
}

void DesktopModeGivenBack() {
    if (game.desktop) {
        // The video library gives back the mode it found at its start, which is another copy's
        // when that copy was in full screen then: the desktop's own comes back here.
        RestoreCrtc(*game.desktop);
        ForgetDesktopMode(*game.desktop);
        game.desktop.reset();
    }
    if (game.fd < 0 || !game.watching) return;
    Send(kGivenBackLine);
    game.watching = false;
}

}  // namespace kiv::x11
