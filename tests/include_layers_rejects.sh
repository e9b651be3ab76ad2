#!/usr/bin/env bash
# The include check must refuse each bad include of the fixture tree, and only those.
set -uo pipefail
here=$(dirname "$0")
output=$(bash "$here/include_layers.sh" "$here/fixtures/upward" "$here/fixtures/upward/layers.txt")
status=$?
echo "$output"
expected=(
    "ui/texts.cpp:3 includes countdown/timer_dlg.h: vorlane_ui does not link vorlane_countdown"
    "sound/player.cpp:2 includes display/progress_ring.h: vorlane_sound does not link vorlane_display"
    "sound/player.cpp:4 includes ../platform/text_file.h: includes name folders from the top"
    "display/stray.h belongs to no library"
)
[ "$status" -ne 0 ] || { echo "FAIL: the check accepted the fixture"; exit 1; }
for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$output" || { echo "FAIL: not reported: $line"; exit 1; }
done
reported=$(grep -c ':[0-9]* includes \| belongs to no library' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "FAIL: more was reported"; exit 1; }
