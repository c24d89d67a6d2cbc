// What the program asks of its own process before it forks a helper child.
#pragma once

namespace kiv {

// Whether the process runs a single thread: forking is safe only then, before SDL or a driver
// has started threads of its own. False where it cannot tell.
bool SingleThreaded();

}  // namespace kiv
