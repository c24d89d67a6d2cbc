// Checks that need file permission bits to hold, also when the tests run as root (as in CI).
#pragma once

#include <functional>

namespace kiv::test {

// Runs `check` where permission bits apply: in a child process as the unprivileged user nobody
// (65534) when this process is root, else in this process. Returns what `check` returned (0:
// every check held), or 100 when the child could not drop its privileges, 200 when it died.
int WherePermissionsApply(const std::function<int()>& check);

}  // namespace kiv::test
