#include "platform/x11/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace kiv::x11 {
namespace {

XErrorHandler before = nullptr;  // the one found before SDL started: Xlib's, which ends the program
XErrorHandler videoOwn = nullptr;  // SDL's, which passes errors on to ours again
thread_local bool inVideoOwn = false;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    // The focus given to a window that went unmapped meanwhile: the server keeps the focus where it was.
    if (error->request_code == X_SetInputFocus && error->error_code == BadMatch) return 0;
    if (videoOwn && !inVideoOwn) {
        inVideoOwn = true;
        const int result = videoOwn(display, error);
        inVideoOwn = false;
        return result;
    }
    return before ? before(display, error) : 0;
}

}  // namespace

void HandleXErrorsBeforeVideo() {
    const XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) before = previous;
    videoOwn = nullptr;
}

void HandleXErrorsAfterVideo() {
    const XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) videoOwn = previous;
}

}  // namespace kiv::x11
