#!/usr/bin/env bash
# What the program loads and opens on its way up, one line per figure, for the build in build/
# (or the program folder given as $1): the libraries and Qt plugins it has mapped, its threads,
# its connections to the session bus, how often it opens timer.ini, and its memory 3 s after the
# start (median of 3). Runs under Xvfb with openbox and a session bus of its own, as a desktop
# session has one. Needs strace and dbus-daemon; bench/run.sh times the start-up itself.
set -uo pipefail
cd "$(dirname "$0")/.."
program_dir=${1:-$PWD/build/vorlane}
source tests/e2e_lib.sh
e2e_start_x 1920x1080x24
# The user's session: a bus, no platform named, and the stored settings of an earlier run.
dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$e2e_work/bus" 4>"$e2e_work/bus.pid" || fail "no session bus"
e2e_pids+=("$(cat "$e2e_work/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_work/bus")
unset QT_QPA_PLATFORM
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$e2e_work/registry.reg"
export VORLANE_REGISTRY="$e2e_work/registry.reg"
cp -r "$program_dir" "$e2e_work/vorlane"
cd "$e2e_work/vorlane"

# Starts the program and waits for its window; sets $pid.
start() {
    "$@" ./timer >/dev/null 2>&1 &
    pid=$!
    e2e_wait_window Vorlane 20 >/dev/null || fail "no window"
}
stop() {
    kill "$1" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# A first run writes the settings files, as a user's first start does.
start
sleep 1
stop "$pid"

dbus-monitor --session "type='method_call',member='Hello'" >"$e2e_work/hello" 2>&1 &
monitor=$!
sleep 0.5
start
sleep 3
libraries=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u)
echo "libraries mapped: $(wc -l <<<"$libraries")"
echo "Qt libraries and plugins: $(grep -iE 'qt6|/plugins/' <<<"$libraries" | xargs -n1 basename | tr '\n' ' ')"
echo "threads: $(cat /proc/"$pid"/task/*/comm | tr '\n' ' ')"
stop "$pid"
kill "$monitor"
wait "$monitor" 2>/dev/null
echo "session bus connections made: $(grep -c 'member=Hello' "$e2e_work/hello")"

# strace stays the parent: the program is the child it traces.
strace -f -e trace=openat -o "$e2e_work/opens" ./timer >/dev/null 2>&1 &
tracer=$!
e2e_wait_window Vorlane 20 >/dev/null || fail "no window under strace"
kill "$(cat /proc/"$tracer"/task/"$tracer"/children)"
wait "$tracer" 2>/dev/null
echo "opens of timer.ini: $(grep -c '"./timer.ini"' "$e2e_work/opens")"

pss=() anon=()
for run in 1 2 3; do
    start
    sleep 3
    pss+=("$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")")
    anon+=("$(awk '/^Anonymous:/ { print $2 }' "/proc/$pid/smaps_rollup")")
    stop "$pid"
done
echo "PSS 3 s after start: $(printf '%s\n' "${pss[@]}" | sort -n | sed -n 2p) kB"
echo "anonymous memory 3 s after start: $(printf '%s\n' "${anon[@]}" | sort -n | sed -n 2p) kB"
