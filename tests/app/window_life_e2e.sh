#!/usr/bin/env bash
# The real program, on a real X server, at the edges of its window's life:
# - a command from a later start that comes while a start-up message is open (the English
#   module missing; the sound folder unusable) is told the window is not ready, and the window
#   neither dies of it nor counts down for a start it brought along;
# - a confirmed close while a warning is still open ends the process, the box with it;
# - a close whose save fails on a full disk says which file and why, keeps the window open,
#   and a close once there is room again saves; Escape after a failed save ends non-zero.
#
# Usage: window_life_e2e.sh PROGRAM_DIR [CASE...], where a case is language, sound, boxes or
# unsaved; all of them without one.
set -uo pipefail
program_dir=$(cd "$1" && pwd)
shift
cases=("$@")
((${#cases[@]})) || cases=(language sound boxes unsaved)
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
export XDG_RUNTIME_DIR="$e2e_work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

registry() {
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:%08d\n' "$1" \
        >"$e2e_work/registry-$1.reg"
    store="$e2e_work/registry-$1.reg"
}

# A program folder $1 holding the program, with timer.ini from the printf format $2 (%s the
# folder), and the folder's parts named in the rest.
make_folder() {
    cwd="$e2e_work/$1"
    mkdir -p "$cwd"
    cp "$program_dir/timer" "$program_dir/libvorlane_gst.so" "$cwd/"
    local format=$2 part
    shift 2
    for part in "$@"; do cp -r "$program_dir/$part" "$cwd/"; done
    # shellcheck disable=SC2059
    printf "$format" "$cwd" >"$cwd/timer.ini"
}

# Starts ./timer in $cwd with the arguments given; sets $pid.
start() {
    (cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer "$@") >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
}

# What a later start in the same folder prints and ends with: sets $later_out and $later_status.
later() {
    later_out=$(cd "$cwd" && timeout 20 env VORLANE_REGISTRY="$store" ./timer "$@" 2>&1)
    later_status=$?
}

expect_not_ready() {
    later "$@"
    [ "$later_status" = 1 ] || fail "$*: a command during the start-up message ended $later_status: $later_out"
    # In the start-up's language: Chinese in both cases, as English is chosen without its module.
    grep -q "窗口尚未就绪" <<<"$later_out" || fail "$*: not told the window is not ready: $later_out"
    kill -0 "$pid" 2>/dev/null || fail "$*: the starting program died of the command: $(tail -5 "$e2e_work/timer.log")"
}

ended_without_signal() {
    e2e_wait_exit "$pid" 15 || fail "$1: the program did not end"
    ((e2e_status < 128)) || fail "$1: the program died of signal $((e2e_status - 128))"
    [ "$e2e_status" = "$2" ] || fail "$1: the program ended $e2e_status, not $2"
}

run_language() {
    echo "English chosen and english.rcc missing: commands meanwhile are not ready, none crashes"
    registry 2
    make_folder language '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:00:30\n' sound img
    start
    e2e_poll 15 e2e_found_box || fail "no message for the missing english.rcc"
    expect_not_ready --status
    expect_not_ready --start 5
    expect_not_ready
    e2e_key "$box" Return
    ended_without_signal "english.rcc missing" 0
}

run_sound() {
    echo "--start into a folder whose sound folder is empty: not ready under the message, no countdown"
    registry 1
    make_folder sound '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:00:30\nAlertType=1\n' img english.rcc
    mkdir "$cwd/sound"
    start --start 2
    e2e_poll 15 e2e_found_box || fail "no message for the empty sound folder"
    expect_not_ready --status
    e2e_key "$box" Return
    # The set-up failed: the window closes as it opens, and the start it brought never ran.
    ended_without_signal "empty sound folder" 65
    e2e_lacks_window Vorlane || fail "a main window is open after the sound folder's message"
}

run_boxes() {
    echo "a confirmed close while the start's muted-output warning is open ends the process"
    e2e_start_sound
    pactl set-sink-mute @DEFAULT_SINK@ 1
    registry 1
    make_folder boxes '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:01:00\nRepAlert=1\nAlertType=1\n' sound img english.rcc
    start --start 60
    main=$(e2e_wait_window Vorlane 10) || fail "no main window"
    e2e_poll 15 e2e_found_box || fail "no warning of the muted output"
    local warning=$box
    question=$(e2e_close_asking "$main" "退出询问") || fail "no close question"
    e2e_key "$question" Return
    ended_without_signal "close under the warning" 0
    xdotool getwindowname "$warning" >/dev/null 2>&1 && fail "the warning outlived the program"
    grep -q '^LastTimer=00:01:00' "$cwd/timer.ini" || fail "the close did not save: $(cat "$cwd/timer.ini")"
}

# Fills the file system of $cwd to its last byte with $cwd/filler.
fill_up() {
    filler="$cwd/filler"
    head -c 600k /dev/zero >"$filler" 2>/dev/null
    while printf x >>"$filler" 2>/dev/null; do :; done
}

saving_refused() {
    local text
    e2e_poll 15 e2e_found_box || fail "$1: no message for the failed save"
    text=$(e2e_message_text "$box") || fail "$1: could not read the message"
    grep -qF "无法保存 $cwd/timer.ini（" <<<"$text" || fail "$1: the message does not name the file: $text"
    grep -qF "No space left on device" <<<"$text" || fail "$1: the message does not say why: $text"
    e2e_has_window Vorlane || fail "$1: the window closed although nothing was saved"
    e2e_key "$box" Return
    e2e_poll 10 e2e_no_box || fail "$1: the message stayed after OK"
}

run_unsaved() {
    echo "a close whose save meets a full disk says so and keeps the window; Escape then ends 73"
    ((EUID == 0)) || { echo "  skipped: only root may mount the small file system"; return; }
    registry 1
    cwd="$e2e_work/unsaved"
    mkdir -p "$cwd"
    mount -t tmpfs -o size=512k,mode=0755 tmpfs "$cwd" ||
        { echo "  skipped: no tmpfs could be mounted here"; return; }
    mounted+=("$cwd")
    # The program and its parts stay outside, so that the full disk holds only what it writes.
    ln -s "$program_dir/sound" "$program_dir/img" "$cwd/"
    printf '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:01:00\nRepAlert=0\nAlertType=2\n' \
        "$cwd" >"$cwd/timer.ini"
    fill_up
    local run
    for run in again escape; do
        (cd "$cwd" && exec env VORLANE_REGISTRY="$store" "$program_dir/timer" --start 90) \
            >>"$e2e_work/timer.log" 2>&1 &
        pid=$!
        main=$(e2e_wait_window Vorlane 10) || fail "no main window"
        e2e_poll 15 e2e_painted "$main" || fail "the main window was not painted"
        question=$(e2e_close_asking "$main" "退出询问") || fail "no close question"
        e2e_key "$question" Return
        saving_refused "a close on a full disk"
        if [ "$run" = again ]; then
            # Room again: the next close saves the countdown the first one could not.
            rm -f "$filler"
            question=$(e2e_close_asking "$main" "退出询问") ||
                fail "no close question the second time"
            e2e_key "$question" Return
            ended_without_signal "a close once there was room" 0
            grep -q '^LastTimer=00:01:30' "$cwd/timer.ini" ||
                fail "the second close did not save the countdown: $(cat "$cwd/timer.ini")"
            fill_up
        else
            e2e_key "$main" Escape
            ended_without_signal "Escape after a failed save" 73
        fi
    done
}

cleanup_mounts() {
    local dir
    for dir in "${mounted[@]}"; do umount -l "$dir" 2>/dev/null; done
}
mounted=()
trap 'cleanup_mounts; e2e_cleanup' EXIT

for case in "${cases[@]}"; do
    "run_$case"
done
echo "ok"
