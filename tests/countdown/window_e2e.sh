#!/usr/bin/env bash
# The main window on a real X server with a window manager and a sound server, on a desktop of
# two monitors side by side.
#
# reach: a window left on a monitor that went away comes back onto the other one when a countdown
# starts, and a window pushed off the desktop while it counts comes back at the alert, both seen
# on the screen's pixels where the window then stands; a second start of the program brings it
# back too.
#
# keys: Return held down in the window starts a countdown once, and answers the warning that the
# output is muted once, whichever way it comes: sent to the box's window as automation tools send
# it (xdotool key --window), typed, or held down from the start of the countdown; the countdown
# started once and runs on, and no key is left held down.
#
# Usage: window_e2e.sh PROGRAM_DIR [CASE...], where a case is reach or keys; both without one.
set -uo pipefail
program_dir=$1
shift
cases=("$@")
((${#cases[@]})) || cases=(reach keys)
source "$(dirname "$0")/../e2e_lib.sh"

# The left monitor is the primary one, where the window comes up; the right one can go away.
two_monitors() {
    xrandr --setmonitor "*left" 1280/340x1024/286+0+0 screen >/dev/null &&
        xrandr --setmonitor right 1280/340x1024/286+1280+0 none >/dev/null
}
e2e_start_x 2560x1024x24 two_monitors
e2e_start_sound
# The command line reaches the window through a socket in a runtime folder of its own.
export XDG_RUNTIME_DIR="$e2e_work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The pointer stays off the window, which would show a button under it as hovered.
xdotool mousemove 0 0

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"
shots=${TMPDIR:-/tmp}

start_with() {
    e2e_start_program "$program_dir" "$1" \
        "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n" \
        "$store"
}

# Runs the program's command line in the window's folder; sets $out and $rc.
vorlane() {
    out=$(cd "$cwd" && VORLANE_REGISTRY="$store" ./timer "$@" 2>&1)
    rc=$?
}

# The state and the end of the countdown, as the status gives them.
state_and_end() {
    vorlane --status
    read -r state _ end _ <<<"$out"
    echo "$state $end"
}

# The rectangle of window $1's contents on the screen, as "left top width height".
client_rect() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# The outer rectangle of window $1, frame included, as "left top width height".
outer_rect() {
    local x y w h extents left right top bottom
    read -r x y w h < <(client_rect "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    IFS=', ' read -r left right top bottom <<<"${extents:-0, 0, 0, 0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

main_at() {
    local now
    now=$(outer_rect "$main")
    [ "${now% * *}" = "$1 $2" ]
}

main_not_at() {
    ! main_at "$1" "$2"
}

exit_program() {
    e2e_key "$main" Escape
    e2e_wait_exit "$pid" 15 || fail "timer did not end"
}

# The screen shows the idle window's own picture where the window stands: its contents cropped
# from a capture of the whole screen are the window's, and not of one colour, as the bare desktop
# is. Keeps the screen's picture as $1.
seen_on_screen() {
    local x y w h
    read -r x y w h < <(client_rect "$main")
    import -window root "$e2e_work/screen.png" 2>/dev/null || return 1
    convert "$e2e_work/screen.png" -crop "${w}x$h+$x+$y" +repage "$e2e_work/there.png" || return 1
    import -window "$main" "$e2e_work/window.png" 2>/dev/null || return 1
    [ "$(identify -format '%k' "$e2e_work/there.png")" -gt 1 ] 2>/dev/null || return 1
    [ "$(compare -metric AE "$e2e_work/window.png" "$e2e_work/there.png" null: 2>&1)" = 0 ] ||
        return 1
    cp "$e2e_work/screen.png" "$1"
}

stopped() {
    [ "$(state_and_end)" = "idle -" ]
}

looks_idle_on_screen() {
    stopped && seen_on_screen "$1"
}

run_reach() {
    start_with reach
    local x y duration

    echo "on a monitor that went away, the window comes back onto the one left at the start"
    read -r x y _ _ < <(outer_rect "$main")
    xdotool windowmove "$main" 1500 300
    e2e_poll 10 main_not_at "$x" "$y" || fail "the window manager did not move the window"
    read -r x y _ _ < <(outer_rect "$main")
    ((x >= 1280)) || fail "the window is not on the right monitor: at $x,$y"
    xrandr --delmonitor right >/dev/null || fail "the right monitor could not be taken away"
    # The window manager may pull the window toward the monitor left, as openbox does, but
    # leaves no more of it there than a corner, too little to grab it by.
    e2e_pause 0.5
    read -r x y _ _ < <(outer_rect "$main")
    ((x > 1280 - 64)) || fail "the window manager brought the window back itself: at $x,$y"
    import -window root "$shots/vorlane-window-off-before-start.png" 2>/dev/null
    vorlane --start 30
    [ "$rc" = 0 ] || fail "--start ended with $rc: $out"
    # Into the left monitor at its right edge, the least move that brings all of it there.
    e2e_poll 10 main_at $((1280 - 390)) "$y" ||
        fail "the window did not come back onto the left monitor but stands at $(outer_rect "$main")"
    vorlane --stop
    e2e_poll 20 looks_idle_on_screen "$shots/vorlane-window-back-at-start.png" ||
        fail "the screen does not show the window where it came back"
    echo "  from $x,$y back to $(outer_rect "$main")"

    echo "pushed off the desktop while it counts, the window comes back at the alert"
    # Paused before its alert; a machine too slow for that gets a longer countdown.
    for duration in 3 10; do
        vorlane --start "$duration"
        [ "$rc" = 0 ] || fail "--start ended with $rc: $out"
        vorlane --pause
        [ "$rc" = 0 ] && break
        vorlane --stop
    done
    [ "$rc" = 0 ] || fail "the countdown could not be paused: $out"
    read -r x y _ _ < <(outer_rect "$main")
    xdotool windowmove "$main" 5000 5000
    e2e_poll 10 main_not_at "$x" "$y" || fail "the window manager did not move the window"
    read -r x y _ _ < <(outer_rect "$main")
    # The window manager leaves a corner of it on the monitor, too little to grab it by.
    ((x > 1280 - 64 || y > 1024 - 8)) || fail "the window was not pushed off: at $x,$y"
    import -window root "$shots/vorlane-window-off-before-alert.png" 2>/dev/null
    vorlane --resume
    [ "$rc" = 0 ] || fail "--resume ended with $rc: $out"
    e2e_poll 20 main_at $((1280 - 390)) $((1024 - 410)) ||
        fail "the window did not come back but stands at $(outer_rect "$main") ($(state_and_end))"
    import -window root "$shots/vorlane-window-back-at-alert.png" 2>/dev/null
    # The alert rings once and ends; the idle window is then seen where it came back.
    e2e_poll 20 looks_idle_on_screen "$shots/vorlane-window-back-after-alert.png" ||
        fail "the screen does not show the window where it came back"
    echo "  from $x,$y back to $(outer_rect "$main")"

    echo "pushed off the desktop, the window comes back with a second start of the program"
    read -r x y _ _ < <(outer_rect "$main")
    xdotool windowmove "$main" 5000 5000
    e2e_poll 10 main_not_at "$x" "$y" || fail "the window manager did not move the window"
    vorlane
    [ "$rc" = 0 ] || fail "the second start ended with $rc: $out"
    e2e_poll 10 main_at "$x" "$y" ||
        fail "the window did not come back but stands at $(outer_rect "$main")"
    echo "  back at $(outer_rect "$main")"
    exit_program
}

# Whether the X server holds the key $1 (a keysym name) down.
key_held() {
    /usr/bin/python3 - "$1" <<'PY'
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
display = x11.XOpenDisplay(None)
code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(sys.argv[1].encode()))
keys = ctypes.create_string_buffer(32)
x11.XQueryKeymap(display, keys)
sys.exit(0 if keys.raw[code // 8] & (1 << (code % 8)) else 1)
PY
}

running() {
    [[ $(state_and_end) == running\ * ]]
}

# Holds Return down in the main window, the countdown's state and end looked at all the while:
# the press starts it, and its repeats change nothing. Held for $1 milliseconds, and where $2 is
# given, from when a message box has come up, so that the repeats reach the box.
hold_return() {
    local began now until
    timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1
    xdotool keydown Return
    e2e_poll 10 running || { xdotool keyup Return; fail "Return did not start the countdown"; }
    began=$(state_and_end)
    if [ -n "${2:-}" ]; then
        e2e_poll 15 e2e_found_box || { xdotool keyup Return; fail "no message box came"; }
    fi
    until=$((${EPOCHREALTIME/[.,]/} + $1 * 1000))
    while ((${EPOCHREALTIME/[.,]/} < until)); do
        now=$(state_and_end)
        [ "$now" = "$began" ] ||
            { xdotool keyup Return; fail "held down, Return took the countdown from '$began' to '$now'"; }
        # Each look starts a process; spinning would take the CPU the program's repeats need.
        e2e_pause 0.05
    done
    xdotool keyup Return
}

run_keys() {
    local muted="声音输出已静音，提醒声音将无法听到。请在系统的声音设置中取消静音。"
    # Repeats ten times a second from a tenth of a second on, each long enough to be seen.
    xset r rate 100 10
    start_with keys
    echo "Return held down in the window starts the countdown once"
    hold_return 800
    e2e_no_box || fail "a message box came: $(e2e_message_text "$box")"
    echo "  $(state_and_end)"
    e2e_key "$main" Return
    e2e_poll 10 stopped || fail "Return did not stop the countdown"

    pactl set-sink-mute vorlane_null 1
    local how began now
    for how in sent typed held; do
        echo "Return $how: the warning is answered once, and the countdown runs on"
        if [ "$how" = held ]; then
            hold_return 600 box
            e2e_found_box || fail "the held key's repeats answered the warning"
        else
            e2e_key "$main" Return
        fi
        e2e_await_box "$muted"
        began=$(state_and_end)
        [[ $began == running\ * ]] || fail "the countdown is not running: $began"
        case $how in
            sent)
                # xdotool sends to the box's window, by XTest while the box has the focus and
                # by XSendEvent once it has not; a box gone before the release fails the latter.
                xdotool key --window "$box" Return || fail "xdotool could not send the release"
                ;;
            typed | held) e2e_key "$box" Return ;;
        esac
        e2e_poll 10 e2e_no_box || fail "the message box stayed after Return"
        key_held Return && fail "Return was left held down"
        # Long enough for a few of the repeats of a key left down, and for a warning again.
        e2e_pause 0.8
        e2e_no_box || fail "the warning came again: the countdown was started again"
        now=$(state_and_end)
        [ "$now" = "$began" ] || fail "the countdown went from '$began' to '$now'"
        echo "  $now"
        e2e_key "$main" Return
        e2e_poll 10 stopped || fail "Return did not stop the countdown"
    done
    exit_program
    pactl set-sink-mute vorlane_null 0
}

for name in "${cases[@]}"; do
    case $name in
        reach | keys) "run_$name" ;;
        *) fail "no case named $name" ;;
    esac
done
echo "all window cases passed"
