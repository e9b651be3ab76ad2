#!/usr/bin/env bash
# Fuzzes each target for 10 CPU-minutes (FUZZ_SECONDS) and prints what it found and the coverage
# it reached (libFuzzer's cov and ft at the end). FUZZ_JOBS targets run side by side (1 by
# default; 2 suits an idle 2-core machine). Names on the command line pick targets.
# Each target's corpus grows in build-fuzz/runs/<target>/corpus and the next run starts from it.
set -euo pipefail
source "$(dirname "$0")/../tests/fuzz/fuzz_lib.sh"

seconds="${FUZZ_SECONDS:-600}"
jobs="${FUZZ_JOBS:-1}"
targets=("${@:-${FUZZ_TARGETS[@]}}")
fuzz_build

running=0
for target in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_run "$target" "$seconds" >/dev/null 2>&1 &
    running=$((running + 1))
done
wait || true

echo "target          CPU time      executions, coverage (cov: edges, ft: features) and findings"
status=0
for target in "${targets[@]}"; do
    cat "$FUZZ_BUILD/runs/$target/summary"
    for artifact in "$FUZZ_BUILD/runs/$target/artifacts"/*; do
        [ -e "$artifact" ] || continue
        status=1
        echo "  found: $artifact"
        grep -m3 -E 'ERROR: |runtime error|property broken|Timeout' "$FUZZ_BUILD/runs/$target/log" |
            sed 's/^/    /'
    done
done
exit "$status"
