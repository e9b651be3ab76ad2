#!/usr/bin/env bash
# Builds Vorlane and runs every benchmark, printing one line per figure:
#   start-up to the first painted main window (median of 9 runs under Xvfb with openbox),
#   PSS 3 s after start, CPU per minute of countdown, a ring drawing and a countdown tick,
#   tick accuracy over a 10-minute countdown (TICK_SECONDS=60 for a shorter run), the GUI
#   thread's longest stall during sound alerts, previews and closes, and what the process holds
#   over 1000 countdown -> sound alert -> stop cycles (GROWTH_CYCLES=200 for a shorter run).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --all >/dev/null
root=$PWD
build=$root/build
source tests/e2e_lib.sh
e2e_start_x 1920x1080x24

program="$e2e_work/vorlane"
cp -r "$build/vorlane" "$program"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$e2e_work/registry.reg"
export VORLANE_REGISTRY="$e2e_work/registry.reg"
cd "$program"

# 1. Start-up: until the ring's light arc is on screen at the top of the window.
times=()
for i in $(seq 9); do
    times+=("$("$build/bench/first_paint" Vorlane 190 40 3cd8ef -- ./timer 2>/dev/null)")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
echo "start-up to first painted window: median ${median} ms (runs: ${times[*]})"

# 2. Memory, idle, 3 s after start.
./timer >/dev/null 2>&1 &
pid=$!
sleep 3
pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")
echo "PSS idle 3 s after start: $((pss / 1024)) MiB (${pss} kB)"
kill "$pid"
wait "$pid" 2>/dev/null

# 3. CPU over one minute of a running countdown, the ring redrawn every second.
printf '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:01:10\nRepAlert=0\nAlertType=1\n' \
    "$program" >timer.ini
./timer >/dev/null 2>&1 &
pid=$!
main=$(e2e_wait_window Vorlane 10) || fail "no window"
sleep 1
e2e_key "$main" Return
sleep 1
# Nanoseconds on the CPU, summed over the program's threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
before=$(cpu_ns)
sleep 60
after=$(cpu_ns)
echo "CPU per minute of countdown: $(((after - before) / 1000000)) ms"
kill "$pid"
wait "$pid" 2>/dev/null
rm -f timer.ini en2cn.ini

# 4. The per-second work.
"$build/bench/paint_bench" 2>/dev/null | grep '^BM_'
# What the command line adds to a start: the socket's path, the ask and the listen.
"$build/bench/instance_bench" 2>/dev/null | grep '^BM_'

# 5. Tick accuracy.
echo "tick accuracy: $("$build/bench/tick_accuracy" "${TICK_SECONDS:-600}" 2>/dev/null)"

# 6. The GUI thread while countdowns and sound alerts run, previews play in the alert settings
# and windows close during an alert, with the sound server of e2e_lib, and once on a server that
# never answers.
e2e_start_sound
echo "$("$build/bench/gui_stall" "$program" 2>/dev/null | tail -n1)"
echo "on a silent sound server, $("$build/bench/gui_stall" "$program" 1 silent 2>/dev/null | tail -n1)"

# 7. Growth over many countdown -> sound alert -> stop cycles (GROWTH_CYCLES, 1000 by default).
"$build/bench/growth" "$program" "${GROWTH_CYCLES:-1000}" 2>/dev/null
echo "Vorlane beside kteatime and ktimer: RUNS=8 MINUTES=6 bash bench/side_by_side.sh"
echo "What the start-up and the counting second are made of, beside the floor: bash bench/beside_floor.sh"
