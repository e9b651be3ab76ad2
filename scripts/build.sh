#!/usr/bin/env bash
# Installs what is missing and builds Vorlane into build/; the program's folder is build/vorlane.
# By default only what the program needs to run is built: the program, its sound module,
# english.rcc, the sounds and the pictures. --all builds the tests and benchmarks as well,
# --installable what the package holds; --no-deps skips the package check. Both ways configure build/ alike, so that neither undoes
# the other's work. Further arguments are passed on to CMake's configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
target=timer deps=1
while (($#)); do
    case "$1" in
        --all) target=all ;;
        --installable) target=installable ;;
        --no-deps) deps=0 ;;
        *) break ;;
    esac
    shift
done
((deps == 0)) || bash scripts/install-deps.sh
# Warnings fail the build, so that none creeps in unseen.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
cmake --build build --target "$target"
