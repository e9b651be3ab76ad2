#!/usr/bin/env bash
# Start-up of two builds of the program, taken in turns on one X server (Xvfb with openbox), so
# that both see the same machine: the first painted window (bench/first_paint), medians and the
# ratio B / A. For a change whose cost is smaller than what separates two side-by-side runs.
#
#   bash bench/startup_ab.sh PROGRAM_DIR_A PROGRAM_DIR_B [RUNS]   (default 30 of each)
#
# Each program runs in a copy of its folder with a private XDG_RUNTIME_DIR, as a user's session
# has. first_paint ends each with SIGTERM, which leaves the window's socket behind, so every start
# after the first also replaces a stale socket: the dearer of the two ways a start can go.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
first_paint=${FIRST_PAINT:-$PWD/build/bench/first_paint}
runs=${3:-30}
source tests/e2e_lib.sh
e2e_start_x 1280x1024x24
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$e2e_work/registry.reg"
export VORLANE_REGISTRY="$e2e_work/registry.reg"
export XDG_RUNTIME_DIR="$e2e_work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for side in A B; do
    dir=$1
    [ "$side" = B ] && dir=$2
    mkdir -p "$e2e_work/$side"
    cp -r "$dir"/timer "$dir"/libvorlane_gst.so "$dir"/english.rcc "$dir"/sound "$dir"/img \
        "$e2e_work/$side/"
done
declare -A times=([A]="" [B]="") failures=([A]=0 [B]=0)
for i in $(seq "$runs"); do
    # A then B on odd rounds, B then A on even ones: neither always follows the other.
    order="A B"
    ((i % 2 == 0)) && order="B A"
    for side in $order; do
        # A start that shows no window is counted and told, not timed.
        if t=$(cd "$e2e_work/$side" && "$first_paint" Vorlane 190 40 3cd8ef -- ./timer 2>>"$e2e_work/$side.log"); then
            times[$side]+="$t "
        else
            failures[$side]=$((${failures[$side]} + 1))
            echo "$side did not paint in round $i: $(tail -n 3 "$e2e_work/$side.log" | tr '\n' ' ')" >&2
        fi
    done
done
median() { tr ' ' '\n' <<<"$1" | awk 'NF' | sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
a=$(median "${times[A]}")
b=$(median "${times[B]}")
echo "A: median $a ms ($1)"
echo "B: median $b ms ($2)"
echo "B / A: $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')"
echo "starts without a painted window: A ${failures[A]}, B ${failures[B]}"
echo "A runs: ${times[A]}"
echo "B runs: ${times[B]}"
