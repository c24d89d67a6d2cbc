// The hardware probe: a forked child makes an accelerated renderer on each display and reports.
#include "platform/sdl/probe.h"

#include <SDL.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/process.h"
#include "platform/x11/gl_probe.h"

namespace kiv::gfx::detail {
namespace {

struct Probe {
    pid_t child = -1;
    int fd = -1;
    bool answered = false;
    ProbeAnswer answer;
} probe;

void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The child leaves at once however it leaves: Xlib's default X error handler calls exit(), which
// would otherwise run the parent's exit handlers and flush its buffers a second time.
void LeaveAtOnce() { _exit(3); }

// The answer for every display of an X server without a graphics card's GL.
constexpr const char* kNoHardwareOnX11 = "x11\n0*\n";

// In the child, on X: the answer for every display, asked of GL directly. False: not this way.
bool ProbeX11(int fd, std::optional<bool> serverHardwareGl) {
    if (!WouldUseX11() || !serverHardwareGl) return false;
    WriteAll(fd, "x11\n");  // from here a crash reads as "none"
    const std::optional<std::string> renderer = x11::GlRendererName();
    WriteAll(fd, renderer && CountsAsHardware(*renderer) ? "1*\n" : "0*\n");
    return true;
}

// In the child: one line with the video driver, then a 0 or 1 per display as each is probed, then
// a line end. Each part goes out as soon as it is known, so a crash mid-way still tells how far it got.
[[noreturn]] void RunChild(int fd, std::optional<bool> serverHardwareGl) {
    std::atexit(LeaveAtOnce);
    // GL's start-up here would write the shaders it compiles into the user's cache; the game's
    // own GL may keep them, the probe has nothing worth keeping.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (!ProbeX11(fd, serverHardwareGl)) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            WriteAll(fd, std::string(driver ? driver : "") + "\n");
            const int displays = SDL_GetNumVideoDisplays();
            for (int d = 0; d < displays; ++d) WriteAll(fd, AcceleratedRendererOn(d) ? "1" : "0");
        } else {
            WriteAll(fd, "\n");  // no driver: the program's own start will say why
        }
        WriteAll(fd, "\n");
    }
    // No exit handlers, no flushing of the parent's buffers, no SDL_Quit: the process just goes.
    _exit(0);
}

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
    probe.answer = ParseProbeAnswer(text);
}

}  // namespace

bool WouldUseX11() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return (!asked || !*asked || std::strcmp(asked, "x11") == 0) && display && *display;
}

ProbeAnswer ParseProbeAnswer(const std::string& text) {
    ProbeAnswer a;
    const size_t first = text.find('\n');
    if (first == std::string::npos) return a;
    a.gotDriver = true;
    a.driver = text.substr(0, first);
    for (size_t i = first + 1; i < text.size(); ++i) {
        if (text[i] == '\n') {
            a.complete = true;
            break;
        }
        if (text[i] == '*') {
            a.forEvery = !a.hardware.empty();
            continue;
        }
        a.hardware.push_back(text[i] == '1');
    }
    return a;
}

std::optional<bool> ProbeAnswer::For(const std::string& videoDriver, int display) const {
    if (display < 0) return std::nullopt;
    // Silent, or cut off before this display: the driver ended the child (or it hung); it must
    // not get the chance to end the program too.
    if (!gotDriver) return false;
    if (driver != videoDriver) return std::nullopt;
    if (forEvery) return hardware.back();
    if (static_cast<size_t>(display) < hardware.size()) return hardware[static_cast<size_t>(display)];
    return complete ? std::nullopt : std::optional<bool>(false);
}

bool IsAccelerated(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return name.empty();
}

bool SoftwareHalAsked() {
    const char* asked = std::getenv("KIV_SOFTWARE_HAL");
    return asked && std::strcmp(asked, "1") == 0;
}

bool CountsAsHardware(std::string_view glRenderer) { return !IsSoftwareGlRenderer(glRenderer) || SoftwareHalAsked(); }

namespace {

// The driver's name for the GL context current now, which a GL renderer made; nullopt where none is.
std::optional<std::string> CurrentGlRenderer() {
    if (!SDL_GL_GetCurrentContext()) return std::nullopt;
    using GetStringFn = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return std::string(text ? reinterpret_cast<const char*>(text) : "");
}

}  // namespace

bool AcceleratedRendererOn(int display) {
    bool available = false;
    const int where = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    if (SDL_Window* w = SDL_CreateWindow("", where, where, 16, 16, SDL_WINDOW_HIDDEN)) {
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
            const std::optional<std::string> gl = CurrentGlRenderer();
            available = IsAccelerated(r) && (!gl || CountsAsHardware(*gl));
            SDL_DestroyRenderer(r);
        }
        SDL_DestroyWindow(w);
    }
    return available;
}

void StartHardwareProbe(std::optional<bool> serverHardwareGl) {
    if (probe.child >= 0 || probe.answered || SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    // Without a graphics card's GL on the server there is nothing to load GL for: the answer is
    // known here, and no child costs the start its fork and its own connection.
    if (serverHardwareGl == false && !SoftwareHalAsked() && WouldUseX11()) {
        probe.answer = ParseProbeAnswer(kNoHardwareOnX11);
        probe.answered = true;
        return;
    }
    if (!SingleThreaded()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], serverHardwareGl);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    probe.child = pid;
    probe.fd = fds[0];
}

std::optional<bool> ProbedHardware(const std::string& videoDriver, int display) {
    if (probe.child < 0 && !probe.answered) return std::nullopt;
    Collect(10'000);
    return probe.answer.For(videoDriver, display);
}

void EndHardwareProbe() {
    Collect(0);
    probe = Probe{};
}

}  // namespace kiv::gfx::detail
