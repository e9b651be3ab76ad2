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
    e2e_start_program "$program_dir" "run-$alert_type-$repeat" \
        "[Setup]\nSoundPath=%s/sound/$sound\nAlertName=喝水\nLastTimer=$duration\nRepAlert=$repeat\nAlertType=$alert_type\n" \
        "$store"
}

# Ding sets in a third time only if it was begun again after each of the first two ended,
# which an alert that ends by itself never does.
rang_thrice() {
    [ "$(e2e_bursts "$1" | wc -l)" -ge 3 ]
}

window_top() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}

popup_at() {
    [ "$(window_top "$popup")" = "$1" ]
}

# How many pixels of the popup's border colour the screen shows on its row $1, in the popup's
# columns at the right edge.
border_pixels_on_row() {
    import -window root "$e2e_work/screen.png" 2>/dev/null || return 1
    convert "$e2e_work/screen.png" -crop "240x1+1040+$1" +repage txt:- | grep -ci '#0B6A78'
}

# The screen's last row is the popup's lowest painted row, its bottom border whole; the row
# above crosses the popup's picture, with the border only at either side. A popup a row lower
# would have its border off the screen, and one a row higher would leave the screen's own
# pixels below it.
lowest_row_on_screen_bottom() {
    [ "$(border_pixels_on_row 1023)" = 240 ] && [ "$(border_pixels_on_row 1022)" = 2 ]
}

# Once an alert is over the program holds no stream on the sound server, which can then let
# its output sleep until the next alert.
no_stream_open() {
    [ -z "$(pactl list short sink-inputs)" ]
}

echo "sound alert: a 3-second countdown, then Ding once"
start_with 00:00:03 1 Ding.mp3
import -window "$main" "$e2e_work/idle.png"
idle_picture=$(e2e_picture)
e2e_record "$e2e_work/sound.raw"
e2e_key "$main" Return
e2e_poll 20 e2e_looks_busy || fail "nothing changed after the start"
# The alert begins on the third tick; the labels blink every 600 ms while Ding plays.
last_picture=""
pictures=()
e2e_poll 30 e2e_blinked || fail "the labels did not blink during the alert"
# Ding lasts 2.4 s; the sink reports its end about a second later (the recorder's latency).
e2e_poll 30 e2e_looks_idle || fail "the window did not return to idle after the sound"
e2e_poll 10 no_stream_open || fail "a stream stayed open after the alert: $(pactl list short sink-inputs)"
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
# The alert starts after 2 s; each Ding lasts 2.4 s, and the next one sets in once the sink
# has reported its end.
e2e_poll 40 rang_thrice "$e2e_work/repeat.raw" ||
    fail "the sound did not play again (it set in at: $(e2e_bursts "$e2e_work/repeat.raw" | xargs))"
e2e_looks_busy || fail "the repeated alert ended by itself"
echo "  rang again and again, setting in at $(e2e_bursts "$e2e_work/repeat.raw" | xargs) s"
e2e_key "$main" Return
e2e_poll 20 e2e_looks_idle || fail "stopping did not return to idle"
e2e_poll 10 no_stream_open || fail "a stream stayed open after the stop: $(pactl list short sink-inputs)"
kill "$e2e_recorder"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"

echo "notification alert: the popup slides in, is clicked, and slides out"
start_with 00:00:02 2 Ding.mp3
import -window "$main" "$e2e_work/idle.png"
e2e_key "$main" Return
popup=""
e2e_poll 30 e2e_found_popup || fail "no popup appeared"
e2e_poll 20 popup_at 904 || fail "the popup did not rise: $(xdotool getwindowgeometry "$popup")"
geometry=$(xdotool getwindowgeometry "$popup")
grep -q 'Position: 1040,904' <<<"$geometry" || fail "popup not in the corner: $geometry"
e2e_poll 5 lowest_row_on_screen_bottom ||
    fail "the popup's bottom border is not the screen's last row: $(border_pixels_on_row 1023)" \
        "of its pixels there, $(border_pixels_on_row 1022) on the row above"
xdotool mousemove 1240 1010 click 1
e2e_poll 20 popup_at 1023 ||
    fail "popup did not slide out: $(xdotool getwindowgeometry "$popup")"
e2e_poll 20 e2e_looks_idle || fail "the main window did not return to idle"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "all alerts passed"
