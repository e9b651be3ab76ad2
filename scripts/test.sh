#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless: widget tests on Qt's
# offscreen platform, end-to-end tests on X servers (Xvfb) that they start themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings fail the build here, so that none creeps in unseen.
bash scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cd build
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --output-on-failure --timeout 600 -j2
