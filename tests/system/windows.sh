#!/usr/bin/env bash
# Plays vantorel.exe under Wine, on a virtual display with a recorded sound device, as a player
# would: by mouse and keyboard, judging by the screen, the sound and the console's log.
#
#   tests/isolate.sh tests/system/windows.sh      (after building the native and windows presets)
set -euo pipefail
[[ ${VANTOREL_ISOLATED:-} ]] || exec "$(dirname "$0")/../isolate.sh" "$0"

build=$(realpath "$(dirname "$0")/../../build")
work=$(mktemp -d)
shots=$build/windows/screenshots
log=$work/game/kx1/vconsole.log
export WINEPREFIX=$build/wine-test WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all
export HOME=$work XDG_RUNTIME_DIR=$work PULSE_SERVER=unix:$work/pulse.socket
passed=0

clean_up() {
    wineserver --kill 2>/dev/null || true
    kill $(jobs -p) 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap clean_up EXIT

# Repeats a command until it succeeds.
await() {
    local deadline=$((SECONDS + 90))
    until "$@"; do
        if ((SECONDS > deadline)); then
            echo "FAILED waiting for: $*"
            screenshot failure || true
            tail -n 20 "$log" || true
            echo "$passed passed, 1 failed"
            exit 1
        fi
        sleep 0.1
    done
}

expect() {
    await "${@:2}"
    passed=$((passed + 1))
    echo "ok: $1"
}

is_true() { awk "BEGIN { exit !($1) }"; }
logged() { grep -qsa -- "$1" "$log"; }
has_window() { window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null); }
screenshot() { xwd -root -silent | convert xwd:- "$shots/$1.png"; }

# Prints a figure of a part of the window: measure NAME WIDTHxHEIGHT+X+Y FORMAT
measure() {
    xwd -id "$window" -silent | convert xwd:- -write "$shots/$1.png" -gravity "${4:-northwest}" -crop "$2" -format "$3" info:
}

# The grey of the ring, and black inside it.
shows_play_button() {
    is_true "$(measure play 150x150+0+0 '%[fx:mean > 0.02 && mean < 0.1 && maxima < 0.6]' center)"
}

# The menu's brass lettering, which the blue console behind it lacks.
shows_menu() { is_true "$(measure menu 40%x10%+330+20 '%[fx:maxima.r > 0.9 && mean.r > 0.15]')"; }

# F8 has the engine save its 3D frame. The window must show that picture, and it must be one.
shows_level() {
    local frame=$work/game/kx1/vorak00.pcx
    rm -f "$frame"
    xdotool key F8
    await test -e "$frame"
    [[ $(measure "$1" 100%x100%+0+0 %wx%h) == $(identify -format %wx%h "$frame") ]] &&
        is_true "$(identify -format %k "$frame") > 40" &&
        is_true "$(convert "$frame" "$shots/$1.png" -compose difference -composite -format '%[fx:mean]' info:) < 0.02"
}

shows_box() { is_true "$(measure no-data 100%x100%+0+0 '%[fx:mean > 0.5 && minima < 0.2]')"; }
has_size() { [[ $(measure resized 100%x100%+0+0 %wx%h) == "$1" ]]; }

start_game() {
    rm -f "$log"
    (cd "$1" && exec wine vantorel.exe -condebug "${@:2}") >"$work/wine.log" 2>&1 &
    game=$!
    await has_window '^Vantorel$'
    await shows_play_button
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowfocus "$window" mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
}

has_ended() { ! kill -0 "$game" 2>/dev/null; }

exits_with() {
    await has_ended
    local code=0
    wait "$game" || code=$?
    [[ $code == "$1" ]] || { echo "exit code $code" && exit 1; }
}

# F5 prints the player's entity; this prints a field of the latest report.
player() {
    local before
    before=$(grep -ca '^EDICT 1' "$log" || true)
    xdotool key F5
    await reports_exceed "$before"
    tac "$log" | sed '/^EDICT 1/q' | grep -a "^$1 " || echo zero
}
reports_exceed() { (($(grep -ca '^reported' "$log") > $1)); }
differs() { [[ $(player "$1") != "$2" ]]; }

# Whether half a second of the sound device is louder than this.
sounds() {
    local peak
    peak=$({ timeout 5 parec -d null.monitor --format=float32le --channels=2 --rate=44100 --latency-msec=50 2>/dev/null || true; } |
        head -c 176400 | sox -t f32 -c 2 -r 44100 - -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')
    is_true "$peak $1"
}

type_command() { xdotool type --delay 30 "$1" && xdotool key Return; }

start_devices() {
    Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pulseaudio -n --exit-idle-time=-1 -L module-null-sink \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" 2>/dev/null &
    await test -s "$work/display"
    await test -S "$work/pulse.socket"
    export DISPLAY=:$(<"$work/display")
    wineboot --init >/dev/null 2>&1
}

# The folder's name is not ASCII, which the engine must cope with.
install_game() {
    mkdir -p "$shots" "$work/game/kx1" "$work/empty"
    cp "$build/windows/vantorel.exe" "$work/game"
    cp "$build/windows/vantorel.exe" "$work/empty"
    cp -r "$build"/windows/kx1/{pak0.pak,music} "$work/game/kx1"
    ln -s game "$work/spiel-ü"
    printf '%s\n' 'bind F5 "edict 1; echo reported"' 'bind F6 "bgmvolume 0; ambient_level 0; stopsound"' \
        'bind F7 "bgmvolume 1"' 'bind F8 screenshot' 'bind F9 notarget' 'developer 1' \
        'con_notifytime 0' >"$work/game/kx1/probe.cfg"
}

needs_only_system_libraries() {
    ! x86_64-w64-mingw32-objdump -p "$build/windows/vantorel.exe" | grep -i 'DLL Name: lib'
}

play_alone() {
    LC_ALL=C.UTF-8 start_game "$work/game" -basedir ../spiel-ü +exec probe.cfg
    expect "the Play button starts the engine" logged 'execing probe.cfg'
    expect "the main menu shows" shows_menu

    xdotool key Return Return
    expect "keys lead from the menu into the level" logged 'CL_SignonReply: 4'
    expect "the screen shows the level" shows_level level

    xdotool key F9
    local origin angles
    origin=$(player origin)
    xdotool keydown w
    expect "a key moves the player" differs origin "$origin"
    xdotool keyup w
    angles=$(player view_angle)
    xdotool mousemove_relative 60 0
    expect "the mouse turns the player" differs view_angle "$angles"

    xdotool windowmove "$window" 0 0 windowsize "$window" 1380 860
    await has_size 1380x860
    expect "a resize is followed" shows_level resized

    xdotool key F6
    await sounds '== 0'
    xdotool mousedown 1
    expect "effects are heard" sounds '> 0.02'
    xdotool mouseup 1 key F6
    await sounds '== 0'
    xdotool key F7
    expect "music is heard" sounds '> 0.02'

    xdotool key grave
    type_command quit
    expect "quit exits with 0" exits_with 0
    expect "quit wrote config.cfg" grep -q 'bind "F5"' "$work/game/kx1/config.cfg"
}

join_a_server() {
    rm "$work/game/kx1/config.cfg"
    "$build/native/vantorel-headless" -basedir "$work/game" -dedicated +map beacon </dev/null >/dev/null 2>"$work/server.log" &
    start_game "$work/game" +exec probe.cfg +connect 127.0.0.1
    expect "it joins a headless server over UDP" logged 'CL_SignonReply: 4'
    expect "the screen shows the server's level" shows_level joined

    xdotool key alt+F4
    expect "closing the window exits with 0" exits_with 0
    expect "closing the window wrote no config.cfg" test ! -e "$work/game/kx1/config.cfg"
}

start_without_data() {
    start_game "$work/empty"
    expect "without game data its box appears" has_window 'Game data not found'
    await shows_box
    xdotool windowfocus "$window" key Return
    expect "a fatal error exits with 1" exits_with 1
}

install_game
start_devices
expect "the program needs only the system's libraries" needs_only_system_libraries
play_alone
join_a_server
start_without_data
echo "$passed passed, 0 failed"
