#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and checks
# that a repeating sound alert whose sound server hangs in the middle of it (stopped by SIGSTOP)
# is not left silent without a word: the popup is seen on the screen and the message names the
# sound within about three seconds, and once the server goes on (SIGCONT) the sound is heard
# again, as it was never stopped.
#
# Usage: sound_stall_e2e.sh PROGRAM_DIR SERVER, where the server is pulseaudio or pipewire.
set -uo pipefail
program_dir=$1
server=${2:-pulseaudio}
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound_server "$server"

# How soon after the server stood still the popup must be seen and the message open: the
# program gives the sound two seconds.
told_limit=3500

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The process of ours named $1 (the sound server, for PipeWire the one that mixes the streams).
process_named() {
    local id name
    for id in "${e2e_pids[@]}"; do
        read -r name <"/proc/$id/comm" 2>/dev/null && [ "$name" = "$1" ] && echo "$id" && return 0
    done
    return 1
}

# The recording $1 (made by e2e_record_timed) holds a quarter of a second of the alert.
alert_playing() {
    local onset
    onset=$(e2e_onset_sample "$1")
    [ -n "$onset" ] && (($(stat -c %s "$1") >= (onset + 2000) * 2))
}

# The screen shows the popup's picture in its bottom-right corner, where its slide ends: its
# lowest row on the screen's last one. The countdown's name and the time cover some of it.
popup_seen() {
    local differing
    import -window root "$e2e_work/screen.png" 2>/dev/null || return 1
    convert "$e2e_work/screen.png" -crop "240x120+1040+904" +repage "$e2e_work/corner.png" ||
        return 1
    differing=$(compare -metric AE -fuzz 15% "$e2e_work/corner.png" \
        "$program_dir/img/notify_cn.png" null: 2>&1 | cut -d' ' -f1)
    ((differing <= 2500)) 2>/dev/null
}

# Sets $seen and $opened to the shell's times at which the popup was first seen and a message
# box first open, looking for at most $1 seconds. Each is the time at which the look that found
# it began, as a look takes its picture first and then spends its time on comparing it.
watch_told() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000)) began
    seen="" opened=""
    while ((${EPOCHREALTIME/[.,]/} < deadline)); do
        began=${EPOCHREALTIME/[.,]/}
        [ -z "$opened" ] && e2e_found_box && opened=$began
        began=${EPOCHREALTIME/[.,]/}
        [ -z "$seen" ] && popup_seen && seen=$began
        [ -n "$seen" ] && [ -n "$opened" ] && return 0
        e2e_pause 0.02
    done
    return 1
}

# The loudest sample of the recording $1 (made by e2e_record_timed) that the sink played after
# the shell's time $2; 0 when it played none.
loudest_after() {
    local first
    first=$(awk -v t="$2" '$1 >= t { print int($2 / 2); exit }' "$1.sizes")
    [ -n "$first" ] || { echo 0; return; }
    od -An -td2 -w2 -v -j $((first * 2)) "$1" |
        awk 'BEGIN { p = 0 } { v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p }'
}

heard_after() {
    (($(loudest_after "$1" "$2") > 2000))
}

echo "$server stands still in the middle of a repeating sound alert, then goes on"
server_pid=$(process_named "$server")
[ -n "$server_pid" ] || fail "the sound server's process was not found"
e2e_start_program "$program_dir" stall \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:00:02\nRepAlert=1\nAlertType=1\n" \
    "$store"
recording="$e2e_work/stall.raw"
e2e_record_timed "$recording"
e2e_key "$main" Return
e2e_poll 20 alert_playing "$recording" || fail "no alert was heard"
e2e_no_box || fail "a message box came with the sound: $(e2e_message_text "$box")"
# Never left standing, whatever fails below.
trap 'kill -CONT "$server_pid" 2>/dev/null; e2e_cleanup' EXIT
kill -STOP "$server_pid"
stopped=${EPOCHREALTIME/[.,]/}
if ! watch_told 15; then
    popup_said="no popup was seen" box_said="no message box came"
    [ -n "$seen" ] && popup_said="the popup was seen"
    [ -n "$opened" ] && box_said="a message box came"
    fail "while the server stood still, $popup_said and $box_said"
fi
seen_ms=$(((seen - stopped) / 1000)) opened_ms=$(((opened - stopped) / 1000))
echo "  the popup was seen ${seen_ms} ms and the message box open ${opened_ms} ms after the server stopped"
((seen_ms <= told_limit)) || fail "the popup was seen ${seen_ms} ms after the stop, not within ${told_limit} ms"
((opened_ms <= told_limit)) || fail "the message box came ${opened_ms} ms after the stop, not within ${told_limit} ms"
# The quotes are the message's own.
# shellcheck disable=SC1111
e2e_await_box "无法播放提醒声音“$cwd/sound/Ding.mp3”，已改用弹出通知提醒。"
kill -CONT "$server_pid"
resumed=${EPOCHREALTIME/[.,]/}
# What the server took before it stopped comes out at once when it goes on; a second later, the
# sound can only be heard if the player is still playing.
e2e_poll 20 heard_after "$recording" $((resumed + 1000000)) ||
    fail "no sound was heard after the server went on"
echo "  heard again after the server went on (peak $(loudest_after "$recording" $((resumed + 1000000))))"
popup_seen || fail "the popup went while the alert went on"
echo "sound stall passed"
