#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager and a sound server, and checks
# that a sound alert whose sound cannot be heard still reaches the user: a sound path left from
# an old installation plays the same sound from the program's own folder, or its default; with
# no sound output at all, a file that cannot be played, or a pipe or device that never yields
# a sound, the user is told when the countdown starts and the popup alerts instead. A program whose sound module has gone treats every sound
# as a file that cannot be played.
#
# Usage: sound_failures_e2e.sh PROGRAM_DIR [CASE...], where a case is stale, silent, broken,
# unyielding or nomodule; all of them without one.
set -uo pipefail
program_dir=$1
shift
cases=("$@")
((${#cases[@]})) || cases=(stale silent broken unyielding nomodule)
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The program's folder with a settings file for a sound alert of $2 from the stored path $3;
# starts the program, sets $pid, $main and $cwd, and keeps a picture of the idle window.
start_with() {
    local name=$1 duration=$2 sound=$3
    e2e_start_program "$program_dir" "$name" \
        "[Setup]\nSoundPath=$sound\nAlertName=喝水\nLastTimer=$duration\nRepAlert=0\nAlertType=1\n" \
        "$store"
    import -window "$main" "$e2e_work/idle.png"
    idle_picture=$(e2e_picture)
}

# Waits for a message box with the text $1 and answers it with the key of its only button.
# The box may run its own event loop, in which the countdown goes on.
expect_box() {
    e2e_await_box "$1"
    e2e_key "$box" Return
    e2e_poll 10 e2e_no_box || fail "the message box stayed after OK"
}

popup_top() {
    xdotool getwindowgeometry "$popup" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p'
}

# Risen to the bottom of the screen, 1024 high, less the popup's height.
popup_risen() {
    [ "$(popup_top)" -le 904 ] 2>/dev/null
}

# The message $1 at the start of a countdown long enough to be answered before it runs out: a
# message first shown at the alert would come with the popup.
told_at_start() {
    expect_box "$1"
    popup=""
    ! e2e_found_popup || fail "the message came at the alert, not when the countdown started"
}

# A message box that comes at the alert: answered when it tells $late_message, a failure when
# none was to come.
answer_late_box() {
    e2e_found_box || return 0
    [ -n "$late_message" ] || fail "a message box came at the alert: $(e2e_message_text "$box")"
    expect_box "$late_message"
    late_message=""
}

popup_shown() {
    answer_late_box
    e2e_found_popup && popup_risen
}

blinked_unless_asked() {
    answer_late_box
    e2e_blinked
}

# Checks that the alert of a sound nobody will hear is the popup's, with the labels blinking,
# and that a click on the popup ends it. A message box that tells $1 may come at the alert too.
alerts_by_popup() {
    late_message=$1
    popup=""
    e2e_poll 30 popup_shown ||
        fail "no popup rose at the alert${popup:+: $(xdotool getwindowgeometry "$popup")}"
    last_picture=""
    pictures=()
    e2e_poll 20 blinked_unless_asked || fail "the labels did not blink while the popup was shown"
    answer_late_box
    xdotool mousemove 1240 1010 click 1
    e2e_poll 20 e2e_looks_idle || fail "clicking the popup did not end the alert"
}

# The loudest stretch of a recording made by e2e_record: how long, in tenths of a second, from
# the first tenth louder than 2000 to the last one.
loud_tenths() {
    od -An -td2 -w2 -v "$1" | awk '
        { v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v }
        NR % 800 == 0 { if (peak > 2000) { if (first == "") first = n; last = n } n++; peak = 0 }
        END { print first == "" ? 0 : last - first + 1 }'
}

heard() {
    [ "$(e2e_bursts "$1" | wc -l)" -ge 1 ]
}

exit_program() {
    e2e_key "$main" Escape
    e2e_wait_exit "$pid" 15 || fail "timer did not end"
}

run_stale() {
    # Ding rings for under two seconds; the default tune goes on for over five.
    local -a table=(
        "Ding.mp3 10 30 the same file in the program's sound folder"
        "Gone.mp3 40 90 the default, as the program's sound folder has no such file"
    )
    local row file shortest longest what
    for row in "${table[@]}"; do
        read -r file shortest longest what <<<"$row"
        echo "stale sound path ending in $file: $what sounds"
        start_with "stale-$file" 00:00:02 "/nonexistent/old/sound/$file"
        e2e_record "$e2e_work/stale.raw"
        e2e_key "$main" Return
        e2e_poll 20 e2e_looks_busy || fail "nothing changed after the start"
        e2e_poll 20 heard "$e2e_work/stale.raw" || {
            e2e_no_box || fail "a message box came: $(e2e_message_text "$box")"
            fail "no sound was heard for $file"
        }
        # The alert ends with the sound, once the sink has reported its end.
        e2e_poll 30 e2e_looks_idle || fail "the window did not return to idle after the sound"
        kill "$e2e_recorder"
        e2e_no_box || fail "a message box came: $(e2e_message_text "$box")"
        local tenths
        tenths=$(loud_tenths "$e2e_work/stale.raw")
        ((tenths >= shortest && tenths <= longest)) ||
            fail "the sound heard for $file lasted $tenths tenths, not $shortest to $longest"
        echo "  heard for $tenths tenths of a second"
        exit_program
    done
}

run_silent() {
    echo "no sound output at all: told at the start, and the popup alerts"
    # No sound server to reach, and an ALSA set-up that defines no device at all.
    : >"$e2e_work/no-alsa.conf"
    PULSE_SERVER=unix:/nonexistent ALSA_CONFIG_PATH="$e2e_work/no-alsa.conf" \
        start_with silent 00:00:08 "%s/sound/Ding.mp3"
    e2e_key "$main" Return
    told_at_start "没有可用的声音输出，提醒声音将无法听到。时间到时将改用弹出通知提醒。"
    alerts_by_popup ""
    exit_program
}

run_broken() {
    echo "a sound file that cannot be played: told at the start, and the popup alerts"
    local sound="$e2e_work/mine/Ding.mp3"
    mkdir -p "${sound%/*}"
    echo "This is not a sound." >"$sound"
    start_with broken 00:00:08 "$sound"
    e2e_key "$main" Return
    # The quotes are the messages' own.
    # shellcheck disable=SC1111
    told_at_start "提醒声音“$sound”无法播放。时间到时将改用弹出通知提醒。如需换用其他声音，请先停止倒计时，再在设置中选择。"
    # shellcheck disable=SC1111
    alerts_by_popup "无法播放提醒声音“$sound”，已改用弹出通知提醒。"
    exit_program
}

run_unyielding() {
    # Read as a sound, a pipe waits for a writer that never comes and a device never ends.
    local pipe="$e2e_work/mine/Bugle.mp3" sound
    mkdir -p "${pipe%/*}"
    mkfifo "$pipe" || fail "no pipe could be made"
    for sound in "$pipe" /dev/zero; do
        echo "a sound path naming $sound: told at the start, and the popup alerts"
        start_with "unyielding-${sound##*/}" 00:00:08 "$sound"
        e2e_key "$main" Return
        # shellcheck disable=SC1111
        told_at_start "提醒声音“$sound”无法播放。时间到时将改用弹出通知提醒。如需换用其他声音，请先停止倒计时，再在设置中选择。"
        # shellcheck disable=SC1111
        alerts_by_popup "无法播放提醒声音“$sound”，已改用弹出通知提醒。"
        exit_program
    done
}

run_nomodule() {
    echo "the sound module has gone: told at the start, and the popup alerts"
    start_with nomodule 00:00:08 "%s/sound/Ding.mp3"
    # Taken away while the program runs: it has not needed the module yet, so it has not
    # loaded it either.
    rm "$cwd/libvorlane_gst.so" || fail "the program's folder has no sound module"
    e2e_key "$main" Return
    # shellcheck disable=SC1111
    told_at_start "提醒声音“$cwd/sound/Ding.mp3”无法播放。时间到时将改用弹出通知提醒。如需换用其他声音，请先停止倒计时，再在设置中选择。"
    # shellcheck disable=SC1111
    alerts_by_popup "无法播放提醒声音“$cwd/sound/Ding.mp3”，已改用弹出通知提醒。"
    exit_program
}

for name in "${cases[@]}"; do
    case $name in
        stale | silent | broken | unyielding | nomodule) "run_$name" ;;
        *) fail "no case named $name" ;;
    esac
done
echo "all sound failures passed"
