#!/usr/bin/env bash
# Runs the permission tests (those named AsUser...) of the given test programs as an ordinary
# user: as the user "nobody", from copies in a folder that user may read, when started by root,
# else as the user who started it. Fails if any of them is skipped.
set -euo pipefail

# A permission test skips itself when its user may read and write anything, and then proves
# nothing; the command given runs one test program.
run_permission_tests() {
    local output
    output=$("$@" --gtest_filter='*AsUser*' 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    if grep -q '\[  SKIPPED \]' <<<"$output"; then
        echo "a permission test was skipped as an ordinary user" >&2
        exit 1
    fi
}

if [ "$(id -u)" -ne 0 ]; then
    for program in "$@"; do run_permission_tests "$program"; done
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
    run_permission_tests env -C "$work" setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$work/home" TMPDIR="$work/home" QT_QPA_PLATFORM=offscreen \
        XDG_RUNTIME_DIR="$work/home" "$copy"
done
