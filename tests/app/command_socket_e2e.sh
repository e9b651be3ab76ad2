#!/usr/bin/env bash
# The command line where the window's socket cannot be used, end to end: with the runtime folder
# unset, open to others or another user's, or with a link, a folder or a file at a folder's
# socket path, a command fails with the reason rather than answering for a window it did not
# reach, and a link to another folder's socket does not carry this folder's command there; a
# plain start still opens a window, says why it may not be the only one, and leaves the file it
# found in place. Then starts that ask while the window is stopped and its queue is full all
# wait for it and are answered.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

# A private runtime folder of our own, whatever the test was started with.
export XDG_RUNTIME_DIR="$e2e_work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings="[Setup]\nAlertName=Idle\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n"

# Runs the program's command line with the settings folder $1; sets $out, $err and $rc.
vorlane_in() {
    local folder=$1
    shift
    # A command that opened a window instead of failing would never end of itself.
    out=$(cd "$folder" && VORLANE_REGISTRY="$store" timeout 20 "$cwd/timer" "$@" 2>"$e2e_work/err")
    rc=$?
    err=$(cat "$e2e_work/err")
}
# The socket path of the settings folder $1, as the program names it.
socket_of() {
    local hash
    hash=$(printf '%s' "$(cd "$1" && pwd -P)" | sha256sum | cut -c1-16)
    echo "$XDG_RUNTIME_DIR/vorlane-$hash.socket"
}
# The window of folder $cwd still counts down, untouched by what was sent elsewhere.
still_counting() {
    vorlane_in "$cwd" --status
    [ "$rc" = 0 ] && [[ $out =~ ^running\ (01:00:00|00:5[0-9]:[0-9]{2})\ .*\ Tea$ ]] ||
        fail "$1: the window no longer counts: '$out' ($rc) $err"
}
# Each command fails, with the reason $2 ... on standard error, in the settings folder $1.
refused_in() {
    local folder=$1 args
    shift
    for args in --stop --status "--status --json" --pause --snooze "--start 5m"; do
        # shellcheck disable=SC2086
        vorlane_in "$folder" $args
        [ "$rc" = 1 ] && [ -z "$out" ] ||
            fail "'$args' with $1 ended with $rc and '$out', not 1 and nothing"
        [[ $err == "vorlane: the window cannot be reached: "*"$1"* ]] ||
            fail "'$args' did not tell why it reached no window: $err"
    done
}

e2e_start_program "$program_dir" run "$settings" "$store"
vorlane_in "$cwd" --start 1h --name Tea
[ "$rc" = 0 ] || fail "--start ended with $rc: $err"
window_socket=$(socket_of "$cwd")
[ -S "$window_socket" ] || fail "the window has no socket at $window_socket"

echo "the runtime folder cannot be used"
other_user="$e2e_work/other-user"
mkdir -m 700 "$other_user"
open_folder="$e2e_work/open"
mkdir "$open_folder"
chmod 777 "$open_folder"
for case in unset open other; do
    case $case in
        unset) runtime="" why="no runtime folder is set" ;;
        open) runtime=$open_folder why="$open_folder is open to other users" ;;
        other)
            [ "$(id -u)" = 0 ] || continue
            chown 65534:65534 "$other_user"
            runtime=$other_user why="$other_user belongs to another user"
            ;;
    esac
    (
        if [ -n "$runtime" ]; then export XDG_RUNTIME_DIR=$runtime; else unset XDG_RUNTIME_DIR; fi
        refused_in "$cwd" "$why"
    ) || exit 1
done
still_counting "a runtime folder that cannot be used"

echo "something other than this folder's socket at its path"
elsewhere="$e2e_work/elsewhere"
mkdir "$elsewhere"
place=$(socket_of "$elsewhere")
for case in link_to_window dangling folder; do
    case $case in
        link_to_window) ln -s "$window_socket" "$place" ;;
        dangling) ln -s "$XDG_RUNTIME_DIR/gone.socket" "$place" ;;
        folder) mkdir "$place" ;;
    esac
    refused_in "$elsewhere" "$place is a"
    [ -L "$place" ] || [ -d "$place" ] || fail "the $case at the socket path was removed"
    rm -rf "$place"
done
still_counting "a link to the window's socket"

echo "a plain start beside a file at the socket path opens a window and keeps the file"
echo kept >"$place"
refused_in "$elsewhere" "$place is not a socket"
cp -r "$cwd/sound" "$elsewhere/"
# shellcheck disable=SC2059
printf "$settings" >"$elsewhere/timer.ini"
(cd "$elsewhere" && exec env VORLANE_REGISTRY="$store" "$cwd/timer") 2>"$e2e_work/second.err" &
second=$!
second_window() {
    second_main=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -n1)
    [ -n "$second_main" ]
}
e2e_poll 20 second_window || fail "the plain start opened no window: $(cat "$e2e_work/second.err")"
grep -qF "vorlane: this window keeps no other from opening on the same settings: $place is not a socket" \
    "$e2e_work/second.err" || fail "the plain start did not say why: $(cat "$e2e_work/second.err")"
[ "$(cat "$place")" = kept ] || fail "the file at the socket path was not kept"
e2e_key "$second_main" Escape
e2e_wait_exit "$second" 15 || fail "the second window did not end"
[ "$(cat "$place")" = kept ] || fail "the file at the socket path was not kept by the window"

echo "starts that ask while the window is stopped wait for room in its queue"
kill -STOP "$pid"
clients=()
for i in $(seq 30); do
    (cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer --status) >"$e2e_work/status.$i" 2>&1 &
    clients+=($!)
done
# Every start has made its socket and sleeps, in its connection or waiting for the answer, or
# one has already ended.
all_waiting() {
    local client state
    for client in "${clients[@]}"; do
        read -r _ _ state _ <"/proc/$client/stat" 2>/dev/null || return 0
        [ "$state" = S ] && ls -l "/proc/$client/fd" 2>/dev/null | grep -q 'socket:' || return 1
    done
}
e2e_poll 20 all_waiting || fail "the starts did not all come to wait"
kill -CONT "$pid"
for i in "${!clients[@]}"; do
    wait "${clients[$i]}"
    status=$?
    [ "$status" = 0 ] && grep -q '^running .* Tea$' "$e2e_work/status.$((i + 1))" ||
        fail "start $((i + 1)) ended with $status: $(cat "$e2e_work/status.$((i + 1))")"
done

e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "the command line without a usable socket passed"
