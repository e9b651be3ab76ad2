#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and checks
# that closing it and previewing in its alert settings never wait for a sound or a server: a
# repeating sound alert falls silent as soon as the window is closed, by Escape, by the Exit
# command or by the close box, and the process is gone soon after; with a sound server that
# accepts connections but never answers, a preview left by Escape takes its dialog away at once
# and leaves the main window answering, and a countdown whose sound is being checked does not
# hold the program when it is closed.
#
# What the user hears is taken from a recording of the null sink's monitor, put on the shell's
# clock; the key or click is timed by the shell around the moment it was sent.
#
# Usage: closing_e2e.sh PROGRAM_DIR MAKE_SOUNDS [CASE...], where a case is escape, exit,
# silent_preview or silent_close; all of them without one.
set -uo pipefail
program_dir=$1
make_sounds=$2
shift 2
cases=("$@")
((${#cases[@]})) || cases=(escape exit silent_preview silent_close)
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

# How soon after the user's key the sound must have stopped, the process must have ended, and a
# dialog must have gone, in milliseconds.
sound_limit=100
exit_limit=1000
dialog_limit=500

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The program's folder with Ring_02 replaced by a steady tone of eight seconds: a sound with
# pauses in it could seem to stop in one of them, and one this long is still playing whenever
# the window is closed. The folder must hold exactly six sounds, so none is added.
program="$e2e_work/program"
mkdir -p "$program"
cp -r "$program_dir"/timer "$program_dir"/libvorlane_gst.so "$program_dir"/english.rcc \
    "$program_dir"/sound "$program_dir"/img "$program/"
"$make_sounds" --tone "$program/sound/Ring_02.mp3" 8000 440 ||
    fail "the long tone could not be made"

settings_for() {
    printf '[Setup]\nSoundPath=%%s/sound/Ring_02.mp3\nAlertName=喝水\nLastTimer=%s\nRepAlert=1\nAlertType=1\n' "$1"
}

# Whether process $1 still runs; a zombie has ended, though its parent has not reaped it yet.
running() {
    local state
    kill -0 "$1" 2>/dev/null || return 1
    read -r _ _ state _ <"/proc/$1/stat" 2>/dev/null || return 1
    [ "$state" != Z ]
}

# Sets $gone to the shell's time at which process $pid was first seen ended, looking every
# 5 ms with builtins only, for at most $1 seconds; empty when it still runs then.
watch_exit() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    gone=""
    while ((${EPOCHREALTIME/[.,]/} < deadline)); do
        if ! running "$pid"; then
            gone=${EPOCHREALTIME/[.,]/}
            wait "$pid" 2>/dev/null
            return 0
        fi
        e2e_pause 0.005
    done
    return 1
}

# Sets $vanished to the shell's time at which no visible window was titled $1 any more, for at
# most $3 seconds; empty when one still is then. Each look starts a process, so once $2 ms
# have passed, which already fails the test, the looks come only every tenth of a second.
watch_window_gone() {
    local start=${EPOCHREALTIME/[.,]/}
    local deadline=$((start + $3 * 1000000)) every=0.01
    vanished=""
    while ((${EPOCHREALTIME/[.,]/} < deadline)); do
        if e2e_lacks_window "$1"; then
            vanished=${EPOCHREALTIME/[.,]/}
            return 0
        fi
        ((${EPOCHREALTIME/[.,]/} - start > $2 * 1000)) && every=0.1
        e2e_pause $every
    done
    return 1
}

# Sends key $2 to window $1 and sets $pressed to the shell's time once it has been sent; the
# program is given it within a millisecond or two of that, so what follows can only seem that
# much sooner. $sent_before notes the time before, to tell how long sending took.
press() {
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    sent_before=${EPOCHREALTIME/[.,]/}
    xdotool key --clearmodifiers "$2"
    pressed=${EPOCHREALTIME/[.,]/}
}

# The last sample of recording $1 louder than 2000: where the tone was last heard.
last_loud_sample() {
    od -An -td2 -w2 -v "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 2000) last = NR - 1 }
        END { if (last != "") print last }'
}

# The recording $1 (made by e2e_record_timed) holds half a second of sound: the alert has begun
# and plays on.
alert_playing() {
    local onset
    onset=$(e2e_onset_sample "$1")
    [ -n "$onset" ] && (($(stat -c %s "$1") >= (onset + 4000) * 2))
}

# Clicks the window $1 at its client point $2,$3.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The visible windows of process $pid.
windows_of_program() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort
}

# Sets $menu to a visible window of the program that was not among the windows $1.
new_window_in() {
    menu=$(comm -13 <(printf '%s\n' "$1") <(windows_of_program) | head -n1)
    [ -n "$menu" ]
}

# Opens the more menu; sets $menu to its window.
open_more_menu() {
    local before
    before=$(windows_of_program)
    click_at "$main" 216 264
    e2e_poll 10 new_window_in "$before"
}

# Starts a repeating sound alert of the long tone from a two-second countdown and waits until
# it has been heard for half a second; the recording is $recording.
alert_heard() {
    e2e_start_program "$program" "$1" "$(settings_for 00:00:02)" "$store"
    recording="$e2e_work/$1.raw"
    e2e_record_timed "$recording"
    e2e_key "$main" Return
    e2e_poll 20 alert_playing "$recording" || fail "$1: no alert was heard"
}

# After the user closed the window at $pressed: waits for the process to end and for the
# recording to run on past it, then checks how soon after $pressed each happened. Returns 1
# without judging the sound when the recording was looked at too seldom (a busy machine) to
# time it, which could only make it seem later than it was.
check_silenced_and_gone() {
    local what=$1 sound_ms exit_ms played last
    watch_exit 20 || fail "$what: the process still ran 20 s after the close"
    exit_ms=$(((gone - pressed) / 1000))
    # The recording goes on past the end, so that the tone's last sample has a look after it.
    e2e_pause 0.3
    kill "$e2e_recorder"
    last=$(last_loud_sample "$recording")
    [ -n "$last" ] || fail "$what: the recording holds no sound"
    read -r played look <<<"$(e2e_sample_played "$recording" "$last")"
    [ -n "$look" ] || fail "$what: the recording was not looked at after the tone's end"
    sound_ms=$(((played - pressed) / 1000))
    echo "  $what: the tone was last heard ${sound_ms} ms after the key (timed to" \
        "$((look / 1000)) ms; the key took $(((pressed - sent_before) / 1000)) ms to send)," \
        "the process ended ${exit_ms} ms after it"
    if ((look <= 15000)); then
        ((sound_ms <= sound_limit)) ||
            fail "$what: the tone went on ${sound_ms} ms after the key, not at most ${sound_limit} ms"
    fi
    ((exit_ms <= exit_limit)) ||
        fail "$what: the process ended ${exit_ms} ms after the key, not at most ${exit_limit} ms"
    ((look <= 15000))
}

# Runs the round $2 up to three times, while the recording was looked at too seldom to time it.
timed_rounds() {
    local what=$1 _
    for _ in 1 2 3; do
        "$2" && return 0
        echo "  $what: the recording was looked at only every $((look / 1000)) ms; again"
    done
    fail "$what: the recording was looked at too seldom to time the sound"
}

escape_round() {
    alert_heard escape
    press "$main" Escape
    check_silenced_and_gone "Escape"
}

run_escape() {
    echo "Escape during a repeating sound alert: silent at once, and the program ends"
    timed_rounds Escape escape_round
}

# Answers the close question that should come up now with Yes (its default button), and sets
# $pressed to when it was answered.
answer_yes() {
    local question
    question=$(e2e_wait_window "退出询问" 10) || fail "$1: no close question"
    press "$question" Return
}

# The close box of the main window's frame: the rightmost button on openbox's title bar, which
# the frame's extents (left, right, top, bottom) put above the window's top right corner.
click_close_box() {
    local x y width right top
    read -r x y width < <(xwininfo -id "$main" |
        sed -n 's/.*Absolute upper-left [XY]: *\([0-9-]*\).*/\1/p; s/.*Width: *\([0-9]*\).*/\1/p' | xargs)
    read -r _ right top _ < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    ((${top:-0} > 10)) || fail "the main window has no title bar to click on"
    xdotool mousemove $((x + width + right - 12)) $((y - top / 2)) click 1
}

exit_round() {
    alert_heard exit-menu
    open_more_menu || fail "the more button opened no menu"
    # Exit is the menu's last line.
    read -r width height < <(xdotool getwindowgeometry "$menu" |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    click_at "$menu" $((width / 2)) $((height - 12))
    answer_yes "the menu's Exit"
    check_silenced_and_gone "Exit, Yes"
}

close_box_round() {
    alert_heard exit-box
    click_close_box
    answer_yes "the close box"
    check_silenced_and_gone "close box, Yes"
}

run_exit() {
    echo "the menu's Exit during a repeating sound alert, answered Yes"
    timed_rounds Exit exit_round
    echo "the close box during a repeating sound alert, answered Yes"
    timed_rounds "close box" close_box_round
}

# A sound server that takes every connection and never says a word, in place of the real one.
start_silent_server() {
    local socket="$e2e_work/silent/native"
    [ -n "${silent_server:-}" ] && return 0
    mkdir -p "${socket%/*}"
    python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(64)
held = []
while True:
    held.append(server.accept()[0])
' "$socket" &
    e2e_pids+=($!)
    e2e_poll 10 test -S "$socket" || fail "the silent server did not start"
    silent_server="unix:$socket"
}

run_silent_preview() {
    echo "a preview on a sound server that never answers, left by Escape"
    start_silent_server
    PULSE_SERVER=$silent_server e2e_start_program "$program" silent-preview "$(settings_for 00:01:00)" "$store"
    open_more_menu || fail "the more button opened no menu"
    xdotool key --clearmodifiers Down Return
    dialog=$(e2e_wait_window "设置" 10) || fail "the menu opened no alert settings"
    e2e_poll 20 e2e_painted "$dialog" || fail "the alert settings were not painted"
    # The preview button sits at 20,158 (25 x 22) of the dialog's 155 x 201 units.
    read -r width height < <(xdotool getwindowgeometry "$dialog" |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    click_at "$dialog" $((width * 325 / 1550)) $((height * 169 / 201))
    # Nothing can be heard or seen of a preview on this server; the click is given time to
    # reach the dialog, so that Escape comes while the preview begins, not before it.
    e2e_pause 0.3
    press "$dialog" Escape
    watch_window_gone "设置" "$dialog_limit" 60 || fail "the alert settings stayed 60 s after Escape"
    local dialog_ms=$(((vanished - pressed) / 1000))
    echo "  the alert settings went ${dialog_ms} ms after Escape"
    ((dialog_ms <= dialog_limit)) ||
        fail "the alert settings went ${dialog_ms} ms after Escape, not at most ${dialog_limit} ms"
    open_more_menu || fail "the main window did not answer after the preview: no menu opened"
    xdotool key --clearmodifiers Escape
    e2e_key "$main" Escape
    watch_exit 20 || fail "the program still ran 20 s after Escape"
}

run_silent_close() {
    echo "a sound countdown on a sound server that never answers, closed at once"
    start_silent_server
    PULSE_SERVER=$silent_server e2e_start_program "$program" silent-close "$(settings_for 00:01:00)" "$store"
    import -window "$main" "$e2e_work/idle.png"
    e2e_key "$main" Return
    e2e_poll 20 e2e_looks_busy || fail "nothing changed after the start"
    click_close_box
    answer_yes "the close box"
    watch_exit 60 || fail "the program still ran 60 s after the close"
    local exit_ms=$(((gone - pressed) / 1000))
    echo "  the process ended ${exit_ms} ms after Yes"
    ((exit_ms <= exit_limit)) ||
        fail "the process ended ${exit_ms} ms after Yes, not at most ${exit_limit} ms"
}

for name in "${cases[@]}"; do
    case $name in
        escape | exit | silent_preview | silent_close) "run_$name" ;;
        *) fail "no case named $name" ;;
    esac
done
echo "all closing cases passed"
