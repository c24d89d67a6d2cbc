// The program's X error handlers, in front of the video library's and behind it.
#include "platform/x11/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace kiv::x11 {
namespace {

// The chain, front to back, once video runs: InFrontOfVideo, the video library's handler (it
// gives the desktop its mode back), BehindVideo, Xlib's (it prints the error and ends the
// program). The video library's handler passes every error on to the one it found when it
// started, which is BehindVideo; two functions, each with its own next, keep that second call
// from coming round to the video library again.
XErrorHandler xlibs = nullptr;   // found before video started
XErrorHandler videos = nullptr;  // the video library's, found once it had started

bool Ignored(const XErrorEvent& error) {
    // An event sent to a window destroyed meanwhile (the video library wakes its event wait that way).
    if (error.request_code == X_SendEvent && error.error_code == BadWindow) return true;
    // Where a window is, asked of one that went meanwhile: the video library asks it of the
    // manager's frame around its window, which the manager may destroy at any moment (openbox
    // when a dialog hides), and makes nothing of the answer then.
    if (error.request_code == X_TranslateCoords && error.error_code == BadWindow) return true;
    // The focus given to a window that went unmapped meanwhile: the server keeps the focus where it was.
    return error.request_code == X_SetInputFocus && error.error_code == BadMatch;
}

int BehindVideo(Display* display, XErrorEvent* error) {
    if (Ignored(*error)) return 0;
    return xlibs ? xlibs(display, error) : 0;
}

int InFrontOfVideo(Display* display, XErrorEvent* error) {
    if (Ignored(*error)) return 0;
    return videos ? videos(display, error) : BehindVideo(display, error);
}

}  // namespace

void HandleXErrorsBeforeVideo() {
    const XErrorHandler previous = XSetErrorHandler(BehindVideo);
    if (previous != BehindVideo && previous != InFrontOfVideo) xlibs = previous;
    videos = nullptr;
}

void HandleXErrorsAfterVideo() {
    const XErrorHandler previous = XSetErrorHandler(InFrontOfVideo);
    if (previous != InFrontOfVideo && previous != BehindVideo) videos = previous;
}

}  // namespace kiv::x11
