#!/usr/bin/env bash
# The short fuzz runs of CI: builds the targets into their own folder and gives each about
# FUZZ_SECONDS (30) of CPU time, FUZZ_JOBS (2) at a time; fails when any of them finds a crash, a
# leak, undefined behaviour, a hang or a broken property. The budget is CPU time, so the runs may
# share the machine with other work (CI runs them beside the end-to-end tests, niced) and still
# get all of it.
set -euo pipefail
source "$(dirname "$0")/fuzz_lib.sh"

seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_JOBS:-2}"
fuzz_build
targets=("${@:-${FUZZ_TARGETS[@]}}")
declare -A running=()
failed=()

# Waits for one run to end and notes whether it found something.
reap_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    ((status == 0)) || failed+=("${running[$pid]}")
    unset "running[$pid]"
}

for target in "${targets[@]}"; do
    while ((${#running[@]} >= jobs)); do reap_one; done
    fuzz_run "$target" "$seconds" &
    running[$!]=$target
done
while ((${#running[@]})); do reap_one; done

if ((${#failed[@]})); then
    echo "Fuzzing found faults in: ${failed[*]} (inputs under $FUZZ_BUILD/runs/*/artifacts)" >&2
    exit 1
fi
