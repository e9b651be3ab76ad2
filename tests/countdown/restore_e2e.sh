#!/usr/bin/env bash
# Minimizes the real program's window on a real X server with a window manager and brings it
# back: its pixels on the screen are its ring, labels and buttons as they stand, idle, counting,
# and after a notification alert ended by a click on its popup while the window was away.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

window_top() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}

popup_at() {
    [ "$(window_top "$popup")" = "$1" ]
}

# Minimizes the main window and brings it back, then waits until its picture has settled.
away_and_back() {
    timeout 5 xdotool windowminimize --sync "$main" || fail "the window was not minimized"
    "$@"
    timeout 5 xdotool windowactivate --sync "$main" || fail "the window did not come back"
    e2e_last_paint=""
    e2e_poll 20 e2e_painted "$main" || fail "the window came back unpainted"
    import -window "$main" "$e2e_work/back.png"
}

# How many pixels of the two pictures differ.
differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

e2e_start_program "$program_dir" run \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:10:00\nAlertType=2\n" \
    "$store"
import -window "$main" "$e2e_work/idle.png"

echo "idle: back as it was"
away_and_back
n=$(differing "$e2e_work/idle.png" "$e2e_work/back.png")
[ "$n" = 0 ] || fail "$n pixels differ from the idle window before it went"

echo "counting: back with its ring"
e2e_key "$main" Return
e2e_poll 20 e2e_looks_busy || fail "nothing changed after the start"
import -window "$main" "$e2e_work/counting.png"
away_and_back
# Seconds may pass meanwhile: the time and a sliver of the arc's end change, a few hundred
# pixels; a ring left blank would be fifty thousand.
n=$(differing "$e2e_work/counting.png" "$e2e_work/back.png")
[ "$n" -lt 3000 ] 2>/dev/null || fail "$n pixels differ from the counting window before it went"
e2e_key "$main" Return
e2e_poll 20 e2e_looks_idle || fail "stopping did not return to idle"

echo "notification alert: the popup clicked while the window is away"
click_popup() {
    popup=""
    e2e_poll 30 e2e_found_popup || fail "no popup appeared"
    e2e_poll 20 popup_at 904 || fail "the popup did not slide in"
    xdotool mousemove 1240 1010 click 1
    e2e_poll 20 popup_at 1023 || fail "popup did not slide out: $(xdotool getwindowgeometry "$popup")"
}
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
e2e_start_program "$program_dir" alert \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:00:02\nAlertType=2\n" \
    "$store"
import -window "$main" "$e2e_work/idle.png"
e2e_key "$main" Return
e2e_poll 20 e2e_looks_busy || fail "nothing changed after the start"
# The user works in another window: the popup minimizes the main window, as it comes.
xlogo -geometry 300x300+0+0 &
e2e_pids+=($!)
other=$(e2e_wait_window xlogo 10) || fail "no other window"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
click_popup
minimized() {
    xprop -id "$main" WM_STATE | grep -q Iconic
}
minimized || fail "the popup did not minimize the window"
timeout 5 xdotool windowactivate --sync "$main" || fail "the window did not come back"
e2e_last_paint=""
e2e_poll 20 e2e_painted "$main" || fail "the window came back unpainted"
import -window "$main" "$e2e_work/back.png"
n=$(differing "$e2e_work/idle.png" "$e2e_work/back.png")
[ "$n" = 0 ] || fail "$n pixels differ from the idle window before the alert"
if [ -n "${VORLANE_SHOTS:-}" ]; then
    cp "$e2e_work/back.png" "$VORLANE_SHOTS/e2e-after-popup-click.png"
    cp "$e2e_work/counting.png" "$VORLANE_SHOTS/e2e-counting-before.png" 2>/dev/null
fi
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "all restores passed"
