#!/usr/bin/env bash
# Where Vorlane's start-up and counting second go, beside the toolkit floor (bench/floor.cpp),
# in figures that do not depend on the machine's load: what each does before it first speaks to
# the X server, and what one counting second costs in system calls, context switches and X
# requests, and what a second costs idle. A third column runs Vorlane with its pictures sent
# through memory shared with the X server (QT_XCB_NO_MITSHM=0), as Qt does by default, rather
# than inside the drawing requests, as Vorlane asks for itself, with the wake-ups and private
# memory that changes. The side-by-side benchmark (bench/side_by_side.sh) gives the times; this
# says what they are made of.
#
#   bash bench/beside_floor.sh [STARTS]   (default 8 start-ups of each)
#
# Uses the build in build/ (scripts/build.sh --all). Needs strace, xdotool and xdpyinfo; runs on
# its own Xvfb with openbox, a session bus and a PulseAudio null sink, one program at a time.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
starts=${1:-8}
for program in "$root/build/vorlane/timer" "$root/build/bench/floor"; do
    [ -x "$program" ] || { echo "not built: $program (bash scripts/build.sh --all)" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }
source tests/e2e_lib.sh
e2e_start_x 1920x1080x24
dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$e2e_work/bus" 4>"$e2e_work/bus.pid" || fail "no session bus"
e2e_pids+=("$(cat "$e2e_work/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_work/bus")
export DBUS_SESSION_BUS_ADDRESS
# A sound server, as a desktop has: without one the start of a countdown warns in a message box.
e2e_start_sound
# As a desktop starts them: no platform named.
unset QT_QPA_PLATFORM
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$e2e_work/registry.reg"
export VORLANE_REGISTRY="$e2e_work/registry.reg"
export XDG_RUNTIME_DIR="$e2e_work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -r "$root/build/vorlane" "$e2e_work/vorlane"
cp "$root/build/bench/floor" "$e2e_work/vorlane/"
cd "$e2e_work/vorlane" || exit 1

columns=(vorlane floor shm)
declare -A title=([vorlane]=Vorlane [floor]=floor [shm]=Vorlane)
declare -A value

# The command of a column: idle, or counting ten minutes.
command_of() {
    case "$1:$2" in
        vorlane:idle) echo "./timer" ;;
        vorlane:count) echo "./timer --start 10m" ;;
        shm:idle) echo "env QT_XCB_NO_MITSHM=0 ./timer" ;;
        shm:count) echo "env QT_XCB_NO_MITSHM=0 ./timer --start 10m" ;;
        floor:*) echo "./floor 00:10:00" ;;
    esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of the column's program, not counted: it writes its settings as a first start does.
for column in "${columns[@]}"; do
    $(command_of "$column" idle) >/dev/null 2>&1 &
    pid=$!
    e2e_wait_window "${title[$column]}" 20 >/dev/null || fail "no $column window"
    kill "$pid"
    wait "$pid" 2>/dev/null
done

# Start-up: from the exec to the first connection to the X server, timed by strace, which stops
# the program at those two calls only (seccomp-bpf); and the memory 3 s after the start.
for column in "${columns[@]}"; do
    connects=() anons=()
    for ((i = 0; i < starts; i++)); do
        strace -f --seccomp-bpf -ttt -e trace=execve,connect -o "$e2e_work/trace" \
            $(command_of "$column" idle) >/dev/null 2>&1 &
        tracer=$!
        e2e_wait_window "${title[$column]}" 20 >/dev/null || fail "no $column window"
        sleep 3
        pid=$(awk '{ print $1 }' "/proc/$tracer/task/$tracer/children")
        anons+=("$(awk '/^Anonymous/ { print $2 }' "/proc/$pid/smaps_rollup")")
        kill "$pid"
        wait "$tracer" 2>/dev/null
        connects+=("$(awk '/execve\(/ && !e { e = $2 } /connect\(.*X11-unix/ && !x { x = $2 }
            END { printf "%.1f", (x - e) * 1000 }' "$e2e_work/trace")")
    done
    value[$column,connect]=$(printf '%s\n' "${connects[@]}" | median)
    value[$column,anon]=$(printf '%s\n' "${anons[@]}" | median | awk '{ printf "%.2f", $1 / 1024 }')
done

switches() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }

# One idle second: wake-ups over 10 s, after 5 s to settle, started and not counting.
for column in "${columns[@]}"; do
    $(command_of "$column" idle) >/dev/null 2>&1 &
    pid=$!
    e2e_wait_window "${title[$column]}" 20 >/dev/null || fail "no $column window"
    sleep 5
    before=$(switches)
    sleep 10
    after=$(switches)
    value[$column,idle]=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 10 }')
    kill "$pid"
    wait "$pid" 2>/dev/null
done

# One counting second: 20 s of counting, after 5 s to settle; system calls of all threads
# counted by strace over 10 s of it, wake-ups (voluntary context switches, /proc) over the other 10.
for column in "${columns[@]}"; do
    $(command_of "$column" count) >/dev/null 2>&1 &
    pid=$!
    window=$(e2e_wait_window "${title[$column]}" 20) || fail "no $column window"
    [ "$column" = floor ] && { sleep 0.5; e2e_key "$window" Return; }
    sleep 5
    before=$(switches)
    sleep 10
    after=$(switches)
    timeout 10 strace -f -c -p "$pid" -o "$e2e_work/calls" >/dev/null 2>&1
    value[$column,switches]=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 10 }')
    value[$column,calls]=$(awk '/ total$/ { printf "%.1f", $4 / 10 }' "$e2e_work/calls")
    value[$column,writes]=$(awk '$NF == "writev" { printf "%.1f", $4 / 10 }' "$e2e_work/calls")
    kill "$pid"
    wait "$pid" 2>/dev/null
done

printf '\n%-60s %10s %10s %12s\n' "figure (medians)" Vorlane floor "V, shm"
row() {
    printf '%-60s %10s %10s %12s\n' "$1" "${value[vorlane,$2]}" "${value[floor,$2]}" "${value[shm,$2]}"
}
row "exec -> first connection to the X server (ms)" connect
row "private anonymous memory 3 s after start (MiB)" anon
row "system calls per counting second" calls
row "  of them, writes to the X server (writev)" writes
row "wake-ups (voluntary context switches) per counting second" switches
row "wake-ups per idle second" idle
echo
echo "$starts start-ups each, after one that writes the settings; strace's own cost is in the start-up" \
    "figure, alike for both. 'V, shm': Vorlane with QT_XCB_NO_MITSHM=0, painting through" \
    "shared memory."
