// Checks under permission bits: a child as nobody when the tests run as root.
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::test {

int WherePermissionsApply(const std::function<int()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        // _exit: the child leaves without running the parent's exit handlers a second time.
        ::_exit(check());
    }
    if (child < 0) return 200;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return 200;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

}  // namespace kiv::test
