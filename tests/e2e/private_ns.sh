# shellcheck shell=bash
# Sourced first by a case that runs a wlroots compositor (sway, cage): they pick their Xwayland
# display among :0 to :32 by the sockets and locks they find, and could take one that another
# case's server is about to take. The case runs again in a mount and network namespace of its
# own (abstract sockets are per network namespace), with a /tmp of its own, where it meets no
# other display.
if [[ -z "${KIV_PRIVATE_NS:-}" ]]; then
  exec env KIV_PRIVATE_NS=1 unshare --mount --net --propagation private \
    bash -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec bash "$@"' bash "$0" "$@"
fi
