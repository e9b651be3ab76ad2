#!/usr/bin/env bash
# A sound alert is heard on its second: the first sample of the sound reaches the sound server's
# output when the countdown falls due, not when the stream opened ahead of it has drained some
# silence first. Run on PulseAudio or on PipeWire ($2), each with a null sink whose monitor is
# recorded; the recording is put on the shell's clock, on which the key that started the
# countdown was noted.
set -uo pipefail
program_dir=$1
server=${2:-pulseaudio}
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound_server "$server"

sound="$e2e_work/onset.wav"
e2e_make_onset_sound "$sound"

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

heard() {
    [ -n "$(e2e_onset_sample "$1")" ]
}

rounds=()
e2e_start_program "$program_dir" run \
    "[Setup]\nSoundPath=$sound\nAlertName=Onset\nLastTimer=00:00:03\nRepAlert=0\nAlertType=1\n" \
    "$store"
import -window "$main" "$e2e_work/idle.png"
# One round: the countdown started, the sound recorded; sets $late, or $gap too wide when the
# recording was looked at too seldom (a busy machine) to tell, which every error here only makes
# later.
run_round() {
    local recording="$e2e_work/round$1.raw" pressed due onset
    e2e_record_timed "$recording"
    timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1
    xdotool key --clearmodifiers Return
    # Noted once the key has been sent: the program starts counting on it within a millisecond
    # or two, so the sound can only seem that much later than it was.
    pressed=${EPOCHREALTIME/[.,]/}
    # The alert falls due on the tick at the countdown's length.
    due=$((pressed + 3000000))
    e2e_poll 20 heard "$recording" || fail "round $1: no sound was heard"
    sleep 0.3
    kill "$e2e_recorder"
    read -r onset gap <<<"$(e2e_sample_played "$recording" "$(e2e_onset_sample "$recording")")"
    [ -n "$gap" ] || fail "round $1: the recording was not looked at before the sound"
    late=$(((onset - due) / 1000))
    e2e_poll 20 e2e_looks_idle || fail "round $1: the window did not return to idle"
}

# Two rounds: the program's first alert, and a second one in the same program, whose player
# has been used before.
for round in 1 2; do
    for try in 1 2 3; do
        run_round "$round"
        ((gap <= 15000)) && break
        echo "  round $round: looked at the recording only every $((gap / 1000)) ms, again"
    done
    ((gap <= 15000)) || fail "round $round: the recording was looked at too seldom to time the sound"
    echo "  round $round ($server): the sound set in ${late} ms after it was due"
    rounds+=("$late")
    ((late >= -50 && late <= 50)) ||
        fail "round $round: the sound set in ${late} ms after it was due, not within 50 ms"
done
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "the alert was heard on its second on $server: ${rounds[*]} ms"
