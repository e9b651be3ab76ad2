#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and goes
# through both alerts the way a user sees them: a sound alert that ends by itself, and a
# notification popup that slides in, is clicked and slides out.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The program's folder with a settings file for this run; starts the program, sets $pid, $main.
start_with() {
    local duration=$1 alert_type=$2 sound=$3 repeat=${4:-0}
    cwd="$e2e_work/run-$alert_type-$repeat"
    mkdir -p "$cwd"
    cp -r "$program_dir"/timer "$program_dir"/english.rcc "$program_dir"/sound "$program_dir"/img "$cwd/"
    printf '[Setup]\nSoundPath=%s/sound/%s\nAlertName=喝水\nLastTimer=%s\nRepAlert=%s\nAlertType=%s\n' \
        "$cwd" "$sound" "$duration" "$repeat" "$alert_type" >"$cwd/timer.ini"
    (cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer) >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
    main=$(e2e_wait_window Vorlane 10) || fail "no main window"
    sleep 0.5
}

# How many pixels of the main window differ from the picture $1.
differs_from() {
    import -window "$main" "$e2e_work/now.png" 2>/dev/null
    compare -metric AE "$1" "$e2e_work/now.png" null: 2>&1 | cut -d' ' -f1
}

window_top() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}

echo "sound alert: a 3-second countdown, then Ding once"
start_with 00:00:03 1 Ding.mp3
import -window "$main" "$e2e_work/idle.png"
e2e_record "$e2e_work/sound.raw"
e2e_key "$main" Return
sleep 1
[ "$(differs_from "$e2e_work/idle.png")" -gt 0 ] || fail "nothing changed after the start"
# The alert begins after the fourth tick; the labels blink every 600 ms while Ding plays.
sleep 3.2
changes=0
for i in 1 2 3 4 5; do
    import -window "$main" "$e2e_work/blink-$i.png"
    sleep 0.25
done
for i in 2 3 4 5; do
    n=$(compare -metric AE "$e2e_work/blink-1.png" "$e2e_work/blink-$i.png" null: 2>&1 | cut -d' ' -f1)
    [ "$n" -gt 0 ] && changes=$((changes + 1))
done
[ "$changes" -gt 0 ] || fail "the labels did not blink during the alert"
# Ding lasts 2.4 s; the sink adds about 2 s before the end is reported.
for i in $(seq 100); do
    [ "$(differs_from "$e2e_work/idle.png")" = 0 ] && break
    sleep 0.1
done
[ "$(differs_from "$e2e_work/idle.png")" = 0 ] || fail "the window did not return to idle after the sound"
kill "$e2e_recorder"
peak=$(e2e_peak "$e2e_work/sound.raw" 3 8)
[ "$peak" -gt 2000 ] || fail "no sound was heard (peak $peak)"
echo "  heard a peak of $peak"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"

echo "repeated sound alert: Ding again and again until the user stops it"
start_with 00:00:01 1 Ding.mp3 1
import -window "$main" "$e2e_work/idle.png"
e2e_record "$e2e_work/repeat.raw"
e2e_key "$main" Return
# The alert starts after 2 s; each Ding lasts 2.4 s, and the sink reports its end 2 s later.
sleep 12
[ "$(differs_from "$e2e_work/idle.png")" -gt 0 ] || fail "the repeated alert ended by itself"
peak=$(e2e_peak "$e2e_work/repeat.raw" 9 12)
[ "$peak" -gt 2000 ] || fail "the sound did not play again (peak $peak after 9 s)"
echo "  still ringing after 9 s, peak $peak"
e2e_key "$main" Return
for i in $(seq 30); do
    [ "$(differs_from "$e2e_work/idle.png")" = 0 ] && break
    sleep 0.1
done
[ "$(differs_from "$e2e_work/idle.png")" = 0 ] || fail "stopping did not return to idle"
kill "$e2e_recorder"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"

echo "notification alert: the popup slides in, is clicked, and slides out"
start_with 00:00:02 2 Ding.mp3
import -window "$main" "$e2e_work/idle.png"
e2e_key "$main" Return
popup=""
for i in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xdotool getwindowgeometry "$id" | grep -q 'Geometry: 240x120'; then popup=$id; fi
    done
    [ -n "$popup" ] && break
    sleep 0.1
done
[ -n "$popup" ] || fail "no popup appeared"
for i in $(seq 40); do
    [ "$(window_top "$popup")" = 905 ] && break
    sleep 0.1
done
geometry=$(xdotool getwindowgeometry "$popup")
grep -q 'Position: 1040,905' <<<"$geometry" || fail "popup not in the corner: $geometry"
import -window root "$e2e_work/popup.png"
xdotool mousemove 1240 1010 click 1
for i in $(seq 40); do
    [ "$(window_top "$popup")" = 1023 ] && break
    sleep 0.1
done
[ "$(window_top "$popup")" = 1023 ] || fail "popup did not slide out: $(xdotool getwindowgeometry "$popup")"
for i in $(seq 30); do
    [ "$(differs_from "$e2e_work/idle.png")" = 0 ] && break
    sleep 0.1
done
[ "$(differs_from "$e2e_work/idle.png")" = 0 ] || fail "the main window did not return to idle"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "all alerts passed"
