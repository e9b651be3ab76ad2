#!/usr/bin/env bash
# Pause and snooze on the real program, with a window manager and a sound server: a pause puts
# the alert off by exactly its length, timed from a recording of the sink as the user hears it;
# the popup's snooze link ends a notification alert, and the same countdown alerts again after
# the snooze, leaving the user's own duration in the window.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"
sound="$e2e_work/onset.wav"
e2e_make_onset_sound "$sound"

heard() {
    [ -n "$(e2e_onset_sample "$1")" ]
}

# Presses key $1 in the main window and prints when, on the shell's clock: once the key has
# been sent, the program has it within a millisecond or two.
press_at() {
    timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1
    xdotool key --clearmodifiers "$1"
    echo "${EPOCHREALTIME/[.,]/}"
}

echo "pause: three seconds' pause in a 3-second countdown puts the alert three seconds later"
e2e_start_program "$program_dir" pause \
    "[Setup]\nSoundPath=$sound\nAlertName=Pause\nLastTimer=00:00:03\nRepAlert=0\nAlertType=1\n" \
    "$store"
import -window "$main" "$e2e_work/idle.png"
for try in 1 2 3; do
    recording="$e2e_work/pause$try.raw"
    e2e_record_timed "$recording"
    started=$(press_at Return)
    e2e_pause 1.5
    paused=$(press_at p)
    e2e_pause 3
    heard "$recording" && fail "the alert came during the pause"
    resumed=$(press_at p)
    # The alert falls due at the countdown's length, a second later for every second the
    # countdown stood still.
    due=$((started + 3000000 + resumed - paused))
    e2e_poll 20 heard "$recording" || fail "no sound was heard after the pause"
    e2e_pause 0.3
    kill "$e2e_recorder"
    read -r onset gap <<<"$(e2e_sample_played "$recording" "$(e2e_onset_sample "$recording")")"
    [ -n "$gap" ] || fail "the recording was not looked at before the sound"
    e2e_poll 20 e2e_looks_idle || fail "the window did not return to idle after the alert"
    ((gap <= 15000)) && break
    echo "  looked at the recording only every $((gap / 1000)) ms, again"
done
((gap <= 15000)) || fail "the recording was looked at too seldom to time the sound"
late=$(((onset - due) / 1000))
echo "  paused for $(((resumed - paused) / 1000)) ms; the sound set in ${late} ms after it was due"
((late >= -50 && late <= 50)) ||
    fail "the sound set in ${late} ms after it was due, not within 50 ms"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"

echo "snooze: the popup's link ends the alert, and the countdown alerts again after the snooze"
window_top() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}
popup_at() {
    [ "$(window_top "$popup")" = "$1" ]
}
popup_gone() {
    ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$popup"
}
popup_shown() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$popup"
}
export VORLANE_SNOOZE_SECONDS=3
e2e_start_program "$program_dir" snooze \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:00:02\nRepAlert=0\nAlertType=2\n" \
    "$store"
import -window "$main" "$e2e_work/idle.png"
e2e_key "$main" Return
popup=""
e2e_poll 30 e2e_found_popup || fail "no popup appeared"
e2e_poll 20 popup_at 904 || fail "the popup did not rise: $(xdotool getwindowgeometry "$popup")"
import -window "$popup" "$e2e_work/popup.png"
# The link, left of the corner's button, on the button's middle line; in either language it
# covers the popup's x 150.
xdotool mousemove 1190 1009 click 1
snoozed=${EPOCHREALTIME/[.,]/}
e2e_poll 20 popup_at 1023 || fail "the popup did not slide out: $(xdotool getwindowgeometry "$popup")"
e2e_poll 10 popup_gone || fail "the popup stayed on the screen after sliding out"
e2e_looks_busy || fail "the window went idle instead of counting the snooze"
# The snooze counts three seconds and alerts on the third tick: the popup cannot come back before.
e2e_poll 20 popup_shown || fail "the snoozed countdown did not alert again"
back=$((${EPOCHREALTIME/[.,]/} - snoozed))
echo "  the popup came back $((back / 1000)) ms after the click"
((back >= 2500000)) || fail "the popup came back after $((back / 1000)) ms, before the snooze was over"
e2e_poll 20 popup_at 904 || fail "the popup did not rise again"
# Stopped from the corner's button, the window shows the user's own countdown again, not the
# snooze.
xdotool mousemove 1240 1010 click 1
e2e_poll 20 popup_at 1023 || fail "the popup did not slide out after the stop"
e2e_poll 20 e2e_looks_idle || fail "the window did not return to the user's own countdown"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "pause and snooze passed"
