/*
 * Forks a child that starts SDL video on its own, tries an accelerated renderer on each display
 * and sends the results back through a pipe. The parent keeps the child's pid and the pipe's read
 * end in `probe`; the first query, or the shutdown call, drains the pipe, reaps the child and
 * parses its text. Later queries answer from the stored result. The fork has to come before SDL
 * video starts in the parent.
 */
#include "platform/sdl_graphics_probe.h"

#include <SDL.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace kiv::gfx::detail {

bool IsAccelerated(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool AcceleratedRendererOn(int display) {
    bool available = false;
    // The display index is packed into the coordinate, so the window opens on that display.
    const int where = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    if (SDL_Window* w = SDL_CreateWindow("", where, where, 16, 16, SDL_WINDOW_HIDDEN)) {
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
            available = IsAccelerated(r);
            SDL_DestroyRenderer(r);
        }
        SDL_DestroyWindow(w);
    }
    return available;
}

namespace {

// A `child` of -1 means no probe was started; `hardware` is indexed by display.
struct Probe {
    pid_t child = -1;
    int fd = -1;
    bool answered = false;
    std::string driver;
    std::vector<bool> hardware;
} probe;

// Linux lists one entry per thread in this folder; if it cannot be read the answer is false, so no
// fork happens.
bool SingleThreaded() {
    std::error_code ec;
    auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
    if (ec) return false;
    int threads = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        ++threads;
    }
    return threads == 1;
}

// In the child: one line with the video driver, one with a 0 or 1 per display.
[[noreturn]] void RunChild(int fd) {
    std::string out;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        out = std::string(driver ? driver : "") + "\n";
        const int displays = SDL_GetNumVideoDisplays();
        for (int d = 0; d < displays; ++d) {
            const bool available = AcceleratedRendererOn(d);
            out += available ? '1' : '0';
        }
        out += "\n";
    }
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // No exit handlers, no flushing of the parent's buffers, no SDL_Quit: the process just goes.
    _exit(0);
}

// Marked answered before reading, so a failed or timed-out wait is not repeated. The timeout
// applies to each poll, not to the whole exchange.
void Collect(int timeoutMs) {
    if (probe.child < 0 || probe.answered) return;
    probe.answered = true;
    std::string text;
    char buffer[256];
    for (;;) {
        pollfd p{probe.fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        const ssize_t n = read(probe.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(probe.fd);
    probe.fd = -1;
    kill(probe.child, SIGKILL);  // harmless once it has gone; ends a child that hangs
    waitpid(probe.child, nullptr, 0);
    std::istringstream lines(text);
    std::string flags;
    // "x11\n10\n" gives driver x11 with display 0 true and display 1 false; without a second line
    // the driver is cleared and no display has an answer.
    if (std::getline(lines, probe.driver) && std::getline(lines, flags))
        for (char c : flags) probe.hardware.push_back(c == '1');
    else
        probe.driver.clear();
}

}  // namespace

void StartHardwareProbe() {
    if (probe.child >= 0 || SDL_WasInit(SDL_INIT_VIDEO) != 0 || !SingleThreaded()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1]);
    }
    // While the parent held a write end, its read would never see end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    probe.child = pid;
    probe.fd = fds[0];
}

std::optional<bool> ProbedHardware(const std::string& videoDriver, int display) {
    if (probe.child < 0) return std::nullopt;
    Collect(10'000);
    if (probe.driver != videoDriver || display < 0 || static_cast<size_t>(display) >= probe.hardware.size())
        return std::nullopt;
    return probe.hardware[static_cast<size_t>(display)];
}

void EndHardwareProbe() {
    // Takes only what the pipe already holds, then kills a child still running.
    Collect(0);
    probe = Probe{};
}

}  // namespace kiv::gfx::detail
