// The mode guardian: a small process forked before the video library starts that gives the desktop its display
// mode back when the game dies in full screen without doing so itself (SIGKILL, a crash, abort).
// The game tells it the desktop's mode of the display it is about to switch, and when it gave
// that mode back; on the game's death with a mode still out, the guardian restores it and ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiv::x11 {

// One CRTC of an X screen as the desktop had it, and the screen's size then.
struct CrtcSnapshot {
    std::string display;  // the X display's name, as the game opened it
    int screen = 0;
    uint64_t crtc = 0;
    uint64_t mode = 0;
    int32_t x = 0, y = 0;
    uint32_t rotation = 1;
    std::vector<uint64_t> outputs;
    int32_t screenWidth = 0, screenHeight = 0;
    int32_t screenWidthMm = 0, screenHeightMm = 0;

    bool operator==(const CrtcSnapshot&) const = default;
};

// The pipe's lines: "watch ..." before a switch, "back" once the game gave the mode back.
std::string WatchLine(const CrtcSnapshot& s);
std::optional<CrtcSnapshot> ParseWatchLine(const std::string& line);
inline constexpr const char* kGivenBackLine = "back";

// The guardian's side: reads lines from `fd` until EOF or until process `game` has ended, then
// calls `restore` once with the desktop's mode if one is still out. Returns what it restored.
std::optional<CrtcSnapshot> GuardUntilGameEnds(int fd, pid_t game,
                                               const std::function<void(const CrtcSnapshot&)>& restore);

// The game's side. StartModeGuardian forks the guardian; it does nothing unless the process is
// single-threaded and has an X display to guard (DISPLAY set). The other two talk to it and do
// nothing when there is none.
void StartModeGuardian();
// Before switching the display whose desktop area is (x, y, w, h): tells the guardian that
// CRTC's mode and the screen's size. False when there is no guardian or no such CRTC.
bool GuardDesktopMode(int32_t x, int32_t y, int32_t w, int32_t h);
// The game gave the mode back: the desktop's own is put back where the video library gave back
// another (a mode another copy had switched to when it started), and the guardian forgets it.
void DesktopModeGivenBack();

}  // namespace kiv::x11
