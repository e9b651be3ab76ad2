#!/usr/bin/env bash
# Runs the tests of what runs on threads of its own (the players, the loading of the sound
# module, the settings dialog's preview) from the ThreadSanitizer build in BUILD_DIR. The sound
# server is started here, outside the tests: ThreadSanitizer loses count of a thread's locks once
# that thread has started a process through Qt, and would then report races under locks that
# are held. So the tests run here are the ones that start no process themselves (the sound
# check asks its server through pactl, and is left to the other builds).
set -euo pipefail
build=${1:?usage: thread_tests.sh BUILD_DIR}
source "$(dirname "$0")/e2e_lib.sh"
e2e_start_sound
export VORLANE_TEST_SOUND_SERVER=$PULSE_SERVER
export TSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/tsan.supp:halt_on_error=1:die_after_fork=0:second_deadlock_stack=1"
export G_SLICE=always-malloc QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --timeout 300 -j2 \
    -R '^(MusicPlayer|PlayerContract|RealPlayers|ModulePlayer|SoundModule\.(ThePlayer|ThePreview|IsNever|Without)|SetTimerDlg\..*Preview|.*SetTimerDlgHeldPreview\.)' \
    -E 'MusicPlayerStreams'
