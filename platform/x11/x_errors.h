// What the program does with an error the X server reports.
//
// Xlib's own handler prints the error and ends the program, whatever the error. One error a
// correct program cannot avoid is an event sent to a window that has been destroyed meanwhile:
// the video library wakes its event wait by sending an event to a window from a second
// connection, and the server may destroy that window first when the game closes it. Another is
// asking where a window is when it has just gone: the video library asks that of the window
// manager's frame, which the manager destroys when it likes. Those errors are ignored, and a
// focus given to a window unmapped meanwhile; every other error goes on to the handlers it went
// to before.
#pragma once

namespace kiv::x11 {

// Before the video library starts: its handler passes errors on to the one it found, and puts
// that one back when it quits, before it closes its connections and a late error comes in.
void HandleXErrorsBeforeVideo();

// After the video library has started: a handler that ignores the same errors, in front of its
// handler, which still sees every other error (it gives the desktop its mode back before the
// program ends).
void HandleXErrorsAfterVideo();

}  // namespace kiv::x11
