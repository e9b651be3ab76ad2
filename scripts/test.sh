#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless: widget tests on Qt's
# offscreen platform, end-to-end tests on X servers (Xvfb) that they start themselves. Then the
# tests once more from a second build (build-asan) with AddressSanitizer, its leak check and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
# Warnings fail the build here, so that none creeps in unseen.
bash scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir build --output-on-failure --timeout 600 -j2

# Short runs of the fuzz targets (clang's libFuzzer with its sanitizers), about 30 s each.
bash tests/fuzz/run_short.sh

# The sanitizers' options hold for the whole build as well, since the build runs its own tools
# (the sound and picture makers). A leak is forgiven only inside the libraries tests/lsan.supp
# names; GLib hands out plain malloc blocks, so that the leak check sees what it allocates.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export G_SLICE=always-malloc
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DVORLANE_SANITIZE=ON >/dev/null
cmake --build build-asan --target test_programs
# The test programs' own tests (named Suite.Test), the runs of them with another screen setup or
# as another user, and the end-to-end scripts that drive the sanitized program as a user does.
# The source checks ran above.
ctest --test-dir build-asan --output-on-failure --timeout 900 -j2 \
    -R '\.|^placement_away_from_origin$|^tests_as_user$|^(startup|alerts|commands|two_screens|sound_failures_[a-z]+)_e2e$'
