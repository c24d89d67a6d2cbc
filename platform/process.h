// What the program asks of its own process: its standard streams, and whether it may fork.
#pragma once

#include <string>

namespace kiv {

// Whether the process runs a single thread: forking is safe only then, before SDL or a driver
// has started threads of its own. False where it cannot tell.
bool SingleThreaded();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that the first file
// or socket opened later (the X connection, say) never takes one: a message meant for standard
// error would go into it. First thing at start-up.
void OpenClosedStandardStreams();

// When fewer than `needed` more files may be opened (RLIMIT_NOFILE, or the system's limit), what
// the player is told of it, ending in `what` ("the display could not be opened"); else empty.
std::string OutOfDescriptorsReason(int needed, const std::string& what);

}  // namespace kiv
