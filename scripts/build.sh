#!/usr/bin/env bash
# Installs what is missing and builds Vorlane into build/; the program's folder is build/vorlane.
# Arguments are passed on to CMake's configuration, e.g. -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build
