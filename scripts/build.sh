#!/usr/bin/env bash
# Installs what is missing and builds Vorlane into build/; the program's folder is build/vorlane.
# By default only what the program and its installation need is built: the program, its sound
# module, english.rcc, the sounds and the pictures, and the desktop's icons and the compressed
# documents, so that `cmake --install build` follows a plain build. --all builds the tests and
# benchmarks as well (--installable is the default's old name); --no-deps skips the package
# check. Both ways configure build/ alike, so that neither undoes the other's work. Further arguments are passed on to CMake's configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
target=installable deps=1 print_target=0
while (($#)); do
    case "$1" in
        --all) target=all ;;
        --installable) target=installable ;;
        --no-deps) deps=0 ;;
        --print-target) print_target=1 ;;
        *) break ;;
    esac
    shift
done
# The suite asks which target a plain build makes, to check that it covers the install.
((print_target == 0)) || { echo "$target"; exit 0; }
((deps == 0)) || bash scripts/install-deps.sh
# Warnings fail the build, so that none creeps in unseen.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
cmake --build build --target "$target"
