#!/usr/bin/env bash
# Runs the growth benchmark on an X server and a sound server of its own, as the end-to-end
# tests have them, with a copy of the program's folder:
#   bench/growth.sh [CYCLES [window|player] [trim]]
# Without arguments: 1000 cycles of the main window with its alert player. The build in build/
# is brought up to date first (BUILD_DIR for another one). What the benchmark and the media
# library say on stderr goes to GROWTH_LOG when it is set, and is shown if the benchmark fails.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-$PWD/build}
if [ ! -f "$build/build.ninja" ]; then
    bash scripts/build.sh --all >/dev/null || exit 1
fi
cmake --build "$build" >/dev/null || exit 1
source tests/e2e_lib.sh
e2e_start_x 1280x1024x24
e2e_start_sound

program="$e2e_work/vorlane"
cp -r "$build/vorlane" "$program"
log=${GROWTH_LOG:-$e2e_work/growth.log}
"$build/bench/growth" "$program" "$@" 2>"$log" ||
    fail "the benchmark stopped: $(tail -n 20 "$log")"
