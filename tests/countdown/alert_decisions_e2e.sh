#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and checks
# that a sound alert is decided by what is found when the time is up, not at the start: a muted
# output that the user unmuted after the warning rings as usual; one muted only at the alert
# brings the popup beside the sound; and a message shown at the alert does not hold it: a click
# on the popup ends the alert while the message is still open.
#
# Usage: alert_decisions_e2e.sh PROGRAM_DIR [CASE...], where a case is unmuted, muted or
# replaced; all of them without one.
set -uo pipefail
program_dir=$1
shift
cases=("$@")
((${#cases[@]})) || cases=(unmuted muted replaced)
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The program asks the sound server whether its output is muted through pactl: a pactl first
# on the path notes each such question once it has been answered, so that the test knows when
# a check is done.
real_pactl=$(command -v pactl) || fail "no pactl"
mkdir -p "$e2e_work/bin"
cat >"$e2e_work/bin/pactl" <<SCRIPT
#!/bin/sh
"$real_pactl" "\$@"
status=\$?
[ "\$1" = get-sink-mute ] && echo asked >>"$e2e_work/mute-questions"
exit \$status
SCRIPT
chmod +x "$e2e_work/bin/pactl"
export PATH="$e2e_work/bin:$PATH"

mute_questions() {
    [ -f "$e2e_work/mute-questions" ] && wc -l <"$e2e_work/mute-questions" || echo 0
}

asked_mute() {
    [ "$(mute_questions)" -ge "$1" ]
}

# Starts the program for a sound alert of $2 with Ding from folder $3 (default: its own),
# repeated when $4 is 1; sets $pid, $main, $cwd and keeps a picture of the idle window.
start_with() {
    local name=$1 duration=$2 repeat=$3
    rm -f "$e2e_work/mute-questions"
    e2e_start_program "$program_dir" "$name" \
        "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=$duration\nRepAlert=$repeat\nAlertType=1\n" \
        "$store"
    import -window "$main" "$e2e_work/idle.png"
    idle_picture=$(e2e_picture)
}


# The contents of window $1 as "x y width height" on the screen.
window_rect() {
    xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | xargs
}

box_off_window() {
    local bx by bw bh mx my mw mh
    read -r bx by bw bh <<<"$(window_rect "$box")"
    read -r mx my mw mh <<<"$(window_rect "$main")"
    ((bx + bw <= mx || mx + mw <= bx || by + bh <= my || my + mh <= by))
}

answer_box() {
    e2e_key "$box" Return
    e2e_poll 10 e2e_no_box || fail "the message box stayed after OK"
}

popup_top() {
    xdotool getwindowgeometry "$popup" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}

popup_risen() {
    popup=""
    e2e_found_popup && [ "$(popup_top)" -le 904 ] 2>/dev/null
}

popup_gone() {
    [ "$(popup_top)" -ge 1023 ] 2>/dev/null || ! xdotool getwindowgeometry "$popup" >/dev/null 2>&1
}

no_popup() {
    popup=""
    ! e2e_found_popup || ! popup_risen
}

rang_thrice() {
    [ "$(e2e_bursts "$1" | wc -l)" -ge 3 ]
}

stream_open() {
    [ -n "$(pactl list short sink-inputs)" ]
}

no_stream_open() {
    ! stream_open
}

exit_program() {
    e2e_key "$main" Escape
    e2e_wait_exit "$pid" 15 || fail "timer did not end"
}

# A click on the popup while the message box is open ends the alert: the labels stop
# blinking, the popup slides out and the sound stops. The box is answered afterwards.
click_popup_beside_box() {
    e2e_found_box || fail "the message box was not open"
    import -window root "${TMPDIR:-/tmp}/vorlane-popup-beside-message-$1.png" 2>/dev/null
    # The box stands off the window, which can be compared with its idle picture as it is.
    box_off_window ||
        fail "the message box stands over the window: $(window_rect "$box") over $(window_rect "$main")"
    xdotool mousemove 1240 1010 click 1
    e2e_poll 20 e2e_looks_idle || fail "clicking the popup with the message open did not end the alert"
    e2e_poll 20 popup_gone || fail "the popup did not slide out: $(xdotool getwindowgeometry "$popup")"
    e2e_poll 10 no_stream_open || fail "the sound went on: $(pactl list short sink-inputs)"
    e2e_found_box || fail "the message box went with the alert"
    answer_box
}

run_unmuted() {
    echo "muted at the start, told, unmuted: Ding repeats and no popup comes"
    pactl set-sink-mute vorlane_null 1
    start_with unmuted 00:00:05 1
    e2e_record "$e2e_work/unmuted.raw"
    e2e_key "$main" Return
    e2e_await_box "声音输出已静音，提醒声音将无法听到。请在系统的声音设置中取消静音。"
    answer_box
    pactl set-sink-mute vorlane_null 0
    e2e_poll 40 rang_thrice "$e2e_work/unmuted.raw" ||
        fail "Ding did not ring again and again (it set in at: $(e2e_bursts "$e2e_work/unmuted.raw" | xargs))"
    no_popup || fail "a popup rose though the sound was heard"
    e2e_no_box || fail "a message box came at the alert: $(e2e_message_text "$box")"
    e2e_looks_busy || fail "the repeated alert ended by itself"
    echo "  rang at $(e2e_bursts "$e2e_work/unmuted.raw" | xargs) s"
    e2e_key "$main" Return
    e2e_poll 20 e2e_looks_idle || fail "stopping did not return to idle"
    kill "$e2e_recorder"
    exit_program
}

run_muted() {
    echo "muted only at the alert: the popup with the sound, one message, and a click ends it"
    pactl set-sink-mute vorlane_null 0
    start_with muted 00:00:05 0
    e2e_key "$main" Return
    e2e_poll 20 asked_mute 1 || fail "the sound was not checked at the start"
    pactl set-sink-mute vorlane_null 1
    e2e_poll 20 popup_risen || fail "no popup rose at the alert"
    stream_open || fail "the sound was not played beside the popup"
    asked_mute 2 || fail "the output was not asked about again at the alert"
    # shellcheck disable=SC1111
    e2e_await_box "无法播放提醒声音“$cwd/sound/Ding.mp3”，已改用弹出通知提醒。"
    click_popup_beside_box muted
    pactl set-sink-mute vorlane_null 0
    exit_program
}

run_replaced() {
    echo "the sound replaced by a non-sound after the start: a click on the popup ends the alert beside the message"
    pactl set-sink-mute vorlane_null 0
    start_with replaced 00:00:06 1
    e2e_key "$main" Return
    e2e_poll 20 asked_mute 1 || fail "the sound was not checked at the start"
    e2e_no_box || fail "a message box came at the start: $(e2e_message_text "$box")"
    echo "This is not a sound." >"$cwd/sound/Ding.mp3"
    e2e_poll 20 popup_risen || fail "no popup rose at the alert"
    # shellcheck disable=SC1111
    e2e_await_box "无法播放提醒声音“$cwd/sound/Ding.mp3”，已改用弹出通知提醒。"
    last_picture=""
    pictures=()
    e2e_poll 20 e2e_blinked || fail "the labels did not blink beside the message"
    click_popup_beside_box replaced
    exit_program
}

for name in "${cases[@]}"; do
    case $name in
        unmuted | muted | replaced) "run_$name" ;;
        *) fail "no case named $name" ;;
    esac
done
echo "all alert decisions passed"
