#!/usr/bin/env bash
# Runs the permission tests (those named AsUser...) of the given test programs as the user
# "nobody", from copies in a folder that user may read, and fails if any of them is skipped.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    for program in "$@"; do "$program" --gtest_filter='*AsUser*'; done
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/home"
chown 65534:65534 "$work/home"
for program in "$@"; do
    cp "$program" "$work/"
    copy="$work/$(basename "$program")"
    chmod 755 "$copy"
    output=$(cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$work/home" TMPDIR="$work/home" QT_QPA_PLATFORM=offscreen \
        XDG_RUNTIME_DIR="$work/home" \
        "$copy" --gtest_filter='*AsUser*' 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    if grep -q '\[  SKIPPED \]' <<<"$output"; then
        echo "a permission test was skipped as an ordinary user" >&2
        exit 1
    fi
done
