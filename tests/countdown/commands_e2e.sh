#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and uses
# its commands the way a user does: a new countdown through the reset dialog, the notification
# alert chosen in the alert settings and kept after closing, and the version in the About box.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n'

# Clicks the window $1 at its client point $2,$3.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Selects all of the focused box and types $2 into it, in the window $1.
type_into_focus() {
    e2e_key "$1" ctrl+a
    xdotool type --delay 30 "$2"
}

# How many windows of process $1 are visible.
windows_of() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

more_windows_than() {
    [ "$(windows_of "$1")" -gt "$2" ]
}

heard() {
    [ "$(e2e_bursts "$1" | wc -l)" -ge 1 ]
}

# Closes the main window through its exit question, answering Yes.
close_with_yes() {
    local question
    question=$(e2e_close_asking "$main" "退出询问") || fail "no exit question"
    e2e_key "$question" Return
    e2e_wait_exit "$pid" 15 || fail "timer did not end"
}

echo "reset: a new name and three seconds, and the countdown starts and alerts"
e2e_start_program "$program_dir" reset "$settings" "$store"
e2e_record "$e2e_work/reset.raw"
click_at "$main" 214 214
entry=$(e2e_wait_window "重置倒计时" 10) || fail "the reset button opened no entry dialog"
# The name box has the focus; the three number boxes follow it.
type_into_focus "$entry" "Tea"
for value in 0 0 3; do
    e2e_key "$entry" Tab
    type_into_focus "$entry" "$value"
done
e2e_key "$entry" Return
e2e_poll 10 e2e_lacks_window "重置倒计时" || fail "OK did not close the entry dialog"
e2e_poll 30 heard "$e2e_work/reset.raw" || fail "the new countdown did not alert"
echo "  alerted at $(e2e_bursts "$e2e_work/reset.raw" | head -n1) s into the recording"
kill "$e2e_recorder"
close_with_yes
grep -qx 'AlertName=Tea' "$cwd/timer.ini" || fail "the new name was not kept: $(cat "$cwd/timer.ini")"
grep -qx 'LastTimer=00:00:03' "$cwd/timer.ini" || fail "the new length was not kept: $(cat "$cwd/timer.ini")"

echo "settings: the notification alert, chosen and kept after closing"
e2e_start_program "$program_dir" settings "$settings" "$store"
windows_before=$(windows_of "$pid")
click_at "$main" 216 264
e2e_poll 10 more_windows_than "$pid" "$windows_before" || fail "the more button opened no menu"
for key in Down Return; do xdotool key --clearmodifiers "$key"; done
dialog=$(e2e_wait_window "设置" 10) || fail "the menu opened no alert settings"
e2e_poll 20 e2e_painted "$dialog" || fail "the alert settings were not painted"
# The layout is in dialog units, 155 x 201 of them; the notification radio button sits at
# 72,25 (68 x 10) and Select at 62,158 (25 x 22).
read -r width height < <(xdotool getwindowgeometry "$dialog" |
    sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
click_at "$dialog" $((width * 80 / 155)) $((height * 30 / 201))
e2e_poll 10 e2e_painted "$dialog" || fail "the alert settings did not settle after the click"
click_at "$dialog" $((width * 745 / 1550)) $((height * 169 / 201))
e2e_poll 10 e2e_lacks_window "设置" || fail "Select did not close the alert settings"
grep -qx 'AlertType=1' "$cwd/timer.ini" || fail "the choice reached timer.ini before the close"
close_with_yes
grep -qx 'AlertType=2' "$cwd/timer.ini" || fail "the notification alert was not kept: $(cat "$cwd/timer.ini")"

echo "About: the version of the program file"
e2e_start_program "$program_dir" about "$settings" "$store"
windows_before=$(windows_of "$pid")
click_at "$main" 216 264
e2e_poll 10 more_windows_than "$pid" "$windows_before" || fail "the more button opened no menu"
for key in Down Down Down Down Return; do xdotool key --clearmodifiers "$key"; done
about=$(e2e_wait_window "关于 Vorlane" 10) || fail "the menu opened no About box"
e2e_poll 20 e2e_painted "$about" || fail "the About box was not painted"
printf '' | xclip -selection clipboard
click_at "$about" 180 83
e2e_key "$about" ctrl+a
e2e_key "$about" ctrl+c
e2e_poll 10 e2e_clipboard_filled || fail "the version could not be copied"
version=$(xclip -o -selection clipboard)
[ "$version" = 1.4.1.0 ] || fail "the About box shows the version '$version'"
e2e_key "$about" Escape
e2e_poll 10 e2e_lacks_window "关于 Vorlane" || fail "Escape did not close the About box"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"

echo "all commands passed"
