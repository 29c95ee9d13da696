#!/bin/sh
# Runs a command in a network namespace of its own, with only the loopback device up, because the
# engine broadcasts. Needs no privileges.
export VANTOREL_ISOLATED=1 PATH="$PATH:/usr/sbin:/sbin"
[ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null && user= || user=--map-root-user
exec unshare $user --net sh -c 'ip link set lo up && exec "$@"' sh "$@"
