#!/usr/bin/env bash
# The short fuzz runs of CI: builds the targets into their own folder and gives each about
# FUZZ_SECONDS (30) of CPU time, one after another; fails when any of them finds a crash, a leak,
# undefined behaviour, a hang or a broken property.
set -euo pipefail
source "$(dirname "$0")/fuzz_lib.sh"

seconds="${FUZZ_SECONDS:-30}"
fuzz_build
failed=()
for target in "${@:-${FUZZ_TARGETS[@]}}"; do
    fuzz_run "$target" "$seconds" || failed+=("$target")
done
if ((${#failed[@]})); then
    echo "Fuzzing found faults in: ${failed[*]} (inputs under $FUZZ_BUILD/runs/*/artifacts)" >&2
    exit 1
fi
