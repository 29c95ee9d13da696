#!/usr/bin/env bash
# Builds vantorel.exe and the sample game, and plays them under Wine. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"

build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$@"; }

# Saves and settings stay beside the sample game, in build/<preset>/kx1.
play_under_wine() {
    tools/packages.sh build play
    build windows
    export WINEPREFIX=$PWD/build/wine WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=${WINEDEBUG:--all}
    cd build/windows
    exec wine vantorel.exe "$@"
}

measure_without_a_display() {
    echo "There is no display, so the sample level runs in the headless program instead."
    tools/packages.sh build
    build native --target vantorel-headless sample_game
    cd build/native

    local log frames
    frames=$(printf 'wait;%.0s' {1..72})
    log=$(printf '%s\n' "map start" "$frames" screenshot timerefresh quit |
        ./vantorel-headless -width 1280 -height 720 -nolan "$@" 2>&1)
    if ! grep -m 1 ' fps)$' <<<"$log" || [[ ! $log =~ Wrote\ (vorak[0-9]+)\.pcx ]]; then
        echo "$log" >&2
        exit 1
    fi
    local shot=$PWD/kx1/${BASH_REMATCH[1]}
    convert "$shot.pcx" "$shot.png"
    echo "Screenshot: $shot.png"
}

if [[ -n ${DISPLAY:-} ]]; then
    play_under_wine "$@"
else
    measure_without_a_display "$@"
fi
