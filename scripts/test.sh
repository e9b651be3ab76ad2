#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless: widget tests on Qt's
# offscreen platform, end-to-end tests on X servers (Xvfb) that they start themselves, and short
# fuzz runs beside them. Then the tests once more from a second build (build-asan) with
# AddressSanitizer, its leak check and UndefinedBehaviorSanitizer, and the tests of the
# program's threads from a third (build-tsan) with ThreadSanitizer. At the end it prints how long
# each phase took, so that a slowdown is seen when it comes in.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
source scripts/phases.sh

phase_begin dependencies
bash scripts/install-deps.sh
phase_end

# Warnings fail the build here, so that none creeps in unseen.
phase_begin "release build"
bash scripts/build.sh --no-deps --all
phase_end

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

# The tests that time what the user hears, first and alone on a quiet machine.
phase_begin "timing tests"
ctest --test-dir build --output-on-failure --timeout 600 -L timing
phase_end

# The alerts on the real desktops users have, GNOME Shell and KWin with Plasma's shell, each
# session nested on an Xvfb in namespaces of its own; they time what is heard as well, so they
# too run before the fuzzers start, and one at a time: two sessions at once on two cores starve
# the shells.
phase_begin "desktop sessions"
ctest --test-dir build --output-on-failure --timeout 600 -L desktop
# How long each session took to come up, as its tests said, in milliseconds.
phase_end "$(awk '/the (GNOME|KWin) session came up in/ {
        for (i = 1; i <= NF; i++) if ($i == "the") desk = $(i + 1)
        ms = $0; sub(/.*came up in /, "", ms); sub(/ ms.*/, "", ms)
        up[desk] = up[desk] (up[desk] == "" ? "" : " ") ms }
    END { for (d in up) printf "%s up in %s ms; ", d, up[d] }' \
    build/Testing/Temporary/LastTest.log 2>/dev/null)"


# The fuzz runs are CPU-bound and counted in CPU time; the tests mostly wait for X, the sound
# server and their own ticks. Niced, the fuzzers take what the phases after this one leave, and
# are waited for at the end.
phase_background fuzzing "beside the phases after the timing tests" \
    nice -n 19 bash tests/fuzz/run_short.sh

# Four at a time: most tests spend their time waiting for an X server, a sound or a tick, each
# on servers of its own.
phase_begin "release tests"
ctest --test-dir build --output-on-failure --timeout 600 -j4 -LE 'timing|desktop'
phase_end

# The sanitizers' options hold for the whole build as well, since the build runs its own tools
# (the sound and picture makers). A leak is forgiven only inside the libraries tests/lsan.supp
# names; GLib hands out plain malloc blocks, so that the leak check sees what it allocates.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export G_SLICE=always-malloc
phase_begin "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DVORLANE_SANITIZE=ON >/dev/null
cmake --build build-asan --target test_programs
phase_end

# The test programs' own tests (named Suite.Test), the runs of them with another screen setup or
# as another user, and the end-to-end scripts that exercise the program's threads and its ways
# of ending: its start and every exit (startup), the alert's player, sound check and popup
# threads and a close while a sound plays (alerts), and a sound server or a file that never
# answers, which leaves threads blocked at the exit (silent, unyielding). The other end-to-end
# scripts run on the GUI thread alone and ran above against the release build; the source checks
# ran there too.
phase_begin "sanitizer tests"
ctest --test-dir build-asan --output-on-failure --timeout 900 -j3 \
    -R '\.|^placement_away_from_origin$|^tests_as_user$|^(startup|alerts|sound_failures_(silent|unyielding))_e2e$'
phase_end

# A third build, with ThreadSanitizer, of the tests of what runs on threads of its own: the
# players, the loading of the sound module and the preview. tests/tsan_clockwait.cpp stands in
# for the one kind of wait this compiler's sanitizer does not follow; tests/thread_tests.sh says
# which tests run and why.
phase_begin "thread sanitizer build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DVORLANE_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan --target test_sound test_dialogs
phase_end

phase_begin "thread sanitizer tests"
bash tests/thread_tests.sh build-tsan
phase_end

phase_wait fuzzing
