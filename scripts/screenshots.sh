#!/usr/bin/env bash
# Makes the pictures of docs/screenshots from the real program, built from this folder, on an X
# server of its own (Xvfb with openbox) with a sound server: the idle window, a countdown
# running, the notification popup at the alert, and the entry dialog of a new countdown. The
# README and the software centre's description show them.
#   bash scripts/screenshots.sh [LANGUAGE]   1 Chinese, 2 English (the default)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
out=$PWD/docs/screenshots
language=${1:-2}
suffix=$([ "$language" = 1 ] && echo -zh || echo "")
set +e
source tests/e2e_lib.sh
set -e
# 16:9, as the software centres show them, and a calm backdrop instead of Xvfb's black.
e2e_start_x 1024x576x24
xsetroot -solid '#3b4252'
e2e_start_sound
mkdir -p "$out"

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:%08x\n' \
    "$language" >"$store"
name=$([ "$language" = 1 ] && echo "喝茶" || echo "Tea")

shoot() {
    # Let the window manager and the program finish their frame before the picture.
    sleep 0.7
    import -silent -window root "$out/$1$suffix.png"
    echo "made docs/screenshots/$1$suffix.png"
}

start_with() {
    # Only the program started here: another program of the same name may be running beside.
    if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; fi
    e2e_start_program build/vorlane "run-$1" \
        "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=$name\nLastTimer=$2\nRepAlert=0\nAlertType=$3\n" \
        "$store"
}

start_with idle 00:25:00 1
shoot idle

# A third of the ring gone.
start_with running 00:00:45 1
e2e_key "$main" Return
sleep 15.3
shoot running

start_with entry 00:25:00 1
# The reset button, at the ring's lower left inside the disc.
xdotool mousemove --window "$main" 214 214 click 1
entry=$(e2e_wait_window "$([ "$language" = 1 ] && echo "重置倒计时" || echo "Reset countdown")" 10) ||
    fail "the reset button opened no entry dialog"
e2e_last_paint=""
e2e_poll 20 e2e_painted "$entry" || fail "the entry dialog was not painted"
shoot entry
e2e_key "$entry" Escape

start_with popup 00:00:02 2
e2e_key "$main" Return
popup=""
e2e_poll 30 e2e_found_popup || fail "no popup appeared"
# Wait for the slide to end: two equal positions in a row.
last=""
for _ in $(seq 100); do
    now=$(xdotool getwindowgeometry "$popup" | grep Position)
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.2
done
# The labels blink during the alert; the picture is taken while they show.
geometry=$(xdotool getwindowgeometry "$main")
x=$(sed -n 's/.*Position: \([0-9]*\),.*/\1/p' <<<"$geometry")
y=$(sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p' <<<"$geometry")
for _ in $(seq 50); do
    import -silent -window root "$e2e_work/screen.png"
    darkest=$(convert "$e2e_work/screen.png" -crop "190x80+$((x + 100))+$((y + 80))" \
        -colorspace Gray -format '%[fx:minima]' info:)
    if awk -v d="$darkest" 'BEGIN { exit !(d < 0.2) }'; then
        cp "$e2e_work/screen.png" "$out/popup$suffix.png"
        echo "made docs/screenshots/popup$suffix.png"
        exit 0
    fi
    sleep 0.1
done
fail "the labels never showed during the alert"
