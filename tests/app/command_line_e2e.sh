#!/usr/bin/env bash
# The command line end to end: a countdown started from a second process into the running
# window alerts when it should, timed from a recording of the sink; the status says what the
# window shows; a start over a running countdown is refused and leaves it alone; a second plain
# start brings the window back and leaves one process; a socket left by a killed window is
# replaced; bad arguments end with status 2; a name that would break the status line or reorder
# it is refused, and one stored by an older version gives way to the default name.
set -uo pipefail
program_dir=$1
make_sounds=$2
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

sound="$e2e_work/tone.mp3"
"$make_sounds" --tone "$sound" 1500 880 >/dev/null || fail "the sound was not made"
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings="[Setup]\nSoundPath=$sound\nAlertName=Idle\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n"

# Runs the program's command line in the window's folder; sets $out, $err and $rc.
vorlane() {
    out=$(cd "$cwd" && VORLANE_REGISTRY="$store" ./timer "$@" 2>"$e2e_work/err")
    rc=$?
    err=$(cat "$e2e_work/err")
}
# The processes running the program copy in the window's folder.
programs() {
    local exe count=0
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$cwd/timer" ] && count=$((count + 1))
    done
    echo "$count"
}
viewable() {
    [ "$(xwininfo -id "$main" | awk '/Map State/ { print $3 }')" = IsViewable ]
}
counting_again() {
    vorlane --status
    [[ $out == running\ 0[01]:*\ Again ]]
}
heard() {
    [ -n "$(e2e_onset_sample "$1")" ]
}

e2e_start_program "$program_dir" run "$settings" "$store"
import -window "$main" "$e2e_work/idle.png"

echo "bad arguments"
for args in "--start 0" "--start" "--bogus" "--stop --pause" "--name Tea"; do
    # shellcheck disable=SC2086
    vorlane $args
    [ "$rc" = 2 ] || fail "'$args' ended with $rc, not 2"
    grep -q '^Usage: vorlane' <<<"$err" || fail "'$args' printed no usage: $err"
done
vorlane --status
[ "$rc" = 0 ] && [ "$out" = "idle 00:00:00 -" ] || fail "status when idle: '$out' ($rc)"

echo "a name that would break or reorder the status line is refused"
refusal="vorlane: A countdown name may not hold line breaks, control characters or direction marks."
# A line feed, an escape, a right-to-left override, a line separator.
for name in $'a\nb' $'a\x1b[31mb' $'\xe2\x80\xaegnipeels' $'a\xe2\x80\xa8b'; do
    vorlane --start 5m --name "$name"
    [ "$rc" = 1 ] && [ "$err" = "$refusal" ] ||
        fail "the name $(printf %q "$name") ended with $rc: $err"
done
# Bytes that are no UTF-8, a lone surrogate among them, are no name at all.
for name in $'caf\xe9' $'a\xed\xa0\x80b'; do
    vorlane --start 5m --name "$name"
    [ "$rc" = 2 ] && [[ $err == "vorlane: the name given with --name is not UTF-8 text"* ]] ||
        fail "the name $(printf %q "$name") ended with $rc: $err"
done
vorlane --status
[ "$rc" = 0 ] && [ "$out" = "idle 00:00:00 -" ] || fail "status after the refusals: '$out' ($rc)"

echo "a countdown started from the command line alerts on time"
e2e_record_timed "$e2e_work/tea.raw"
before=${EPOCHREALTIME/[.,]/}
vorlane --start 3s --name Tea
after=${EPOCHREALTIME/[.,]/}
[ "$rc" = 0 ] || fail "--start ended with $rc: $err"
vorlane --status
[ "$rc" = 0 ] || fail "--status ended with $rc"
[[ $out =~ ^running\ 00:00:0[0-3]\ [0-9]{2}:[0-9]{2}:[0-9]{2}\ Tea$ ]] || fail "status: '$out'"
vorlane --status --json
[[ $out == *'"state":"running"'* && $out == *'"name":"Tea"'* ]] || fail "json status: '$out'"
vorlane --start 5m --name Egg
[ "$rc" = 1 ] && [[ $err == *--replace* ]] || fail "a second start was not refused: $rc $err"
e2e_poll 20 heard "$e2e_work/tea.raw" || fail "no sound was heard"
sleep 0.3
kill "$e2e_recorder"
read -r onset gap <<<"$(e2e_sample_played "$e2e_work/tea.raw" "$(e2e_onset_sample "$e2e_work/tea.raw")")"
[ -n "$gap" ] && ((gap <= 50000)) || fail "the recording was looked at too seldom to time the sound"
# The alert falls due at the countdown's length, 3 s after the window took the command, which it
# did while the second process ran.
early=$(((onset - (before + 3000000)) / 1000))
late=$(((onset - (after + 3000000)) / 1000))
echo "  the sound set in ${early} ms after 3 s from the command's start, ${late} ms after 3 s from its end"
((early >= -50 && late <= 150)) || fail "the alert did not come about 3 s after the command"
vorlane --status
[[ $out == "alerting 00:00:00 - Tea" ]] || fail "status while alerting: '$out'"
vorlane --stop
[ "$rc" = 0 ] || fail "--stop ended with $rc"
vorlane --status
[ "$out" = "idle 00:00:00 -" ] || fail "status after --stop: '$out'"

echo "a second plain start brings the window back and leaves one process"
xdotool windowminimize --sync "$main" || fail "the window could not be minimized"
viewable && fail "the window is still shown"
vorlane
[ "$rc" = 0 ] || fail "the second start ended with $rc: $err"
e2e_poll 10 viewable || fail "the window was not shown again"
[ "$(programs)" = 1 ] || fail "$(programs) programs run in the folder"

echo "a killed window's socket is replaced"
kill -9 "$pid"
wait "$pid" 2>/dev/null
ls "$XDG_RUNTIME_DIR"/vorlane-*.socket >/dev/null 2>&1 || fail "the killed window left no socket"
vorlane --status
[ "$rc" = 0 ] && [ "$out" = "idle 00:00:00 -" ] || fail "status with a stale socket: '$out' ($rc)"
(cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer --start 1h --name Again) \
    >>"$e2e_work/timer.log" 2>&1 &
pid=$!
e2e_poll 20 counting_again || fail "the window opened by --start did not count: '$out'"
main=$(e2e_wait_window Vorlane 10) || fail "no main window"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
vorlane --status
[ "$out" = "idle 00:00:00 -" ] || fail "status after the window closed: '$out'"

echo "a stored name that would break or reorder its line gives way to the default name"
# As an older version or a hand edit left it: an override, an escape, a NUL and a line separator.
{
    printf '[Setup]\nSoundPath=%s\n' "$sound"
    printf 'AlertName=\342\200\256gnipeels\033[2J\000\342\200\250x\n'
    printf 'LastTimer=00:01:00\nRepAlert=0\nAlertType=1\n'
} >"$cwd/timer.ini"
(cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer --start 1h) >>"$e2e_work/timer.log" 2>&1 &
pid=$!
counting_default() {
    vorlane --status
    [[ $out == running\ 0[01]:*\ Countdown ]]
}
e2e_poll 20 counting_default || fail "the status did not give the default name: $(printf %q "$out")"
vorlane --status --json
[[ $out == *'"name":"Countdown"'* && $out != *$'\n'* ]] || fail "json status: $(printf %q "$out")"
main=$(e2e_wait_window Vorlane 10) || fail "no main window"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "the command line passed"
