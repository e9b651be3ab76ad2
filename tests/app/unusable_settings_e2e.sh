#!/usr/bin/env bash
# Settings files that are no text files, at the start of the real program: a pipe at timer.ini,
# which an open would wait on for ever, and a link to /dev/zero, which a read would take in until
# the memory ran out. Each gives the message of a file that may not be read, a second start
# meanwhile gets its answer, and the program ends with the file left as it was. A pipe at the
# language store gives the message of a store that cannot be written, and the window follows.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x

english="$e2e_work/english.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$english"

# A program folder of its own for the case $1, with the store $2; sets $cwd and $pid.
start_in() {
    cwd="$e2e_work/$1"
    mkdir -p "$cwd"
    cp -r "$program_dir"/timer "$program_dir"/libvorlane_gst.so "$program_dir"/english.rcc \
        "$program_dir"/sound "$program_dir"/img "$cwd/"
    "${@:3}"
    (cd "$cwd" && exec env VORLANE_REGISTRY="$2" ./timer) >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
}

# Waits for the message box of the program ($pid), telling $1 about the file $2; sets $box.
expect_box() {
    e2e_poll 15 e2e_found_box || fail "no message box came up"
    local text
    text=$(e2e_message_text "$box") || fail "could not read the message box"
    if ! grep -qxF -- "$1" <<<"$text" || ! grep -qxF -- "$2" <<<"$text"; then
        fail "the message box did not tell '$1' of $2, but: $text"
    fi
}

for case in pipe zero; do
    echo "timer.ini as a $case: the unreadable-file message, and a second start is answered"
    case $case in
        pipe) start_in "$case" "$english" mkfifo "$e2e_work/$case/timer.ini" ;;
        zero) start_in "$case" "$english" ln -s /dev/zero "$e2e_work/$case/timer.ini" ;;
    esac
    expect_box "File access was denied. Please check your permissions." "$cwd/timer.ini"
    # A window that never came out of its open would leave this start waiting, and then saying
    # that the window did not answer.
    second=$(cd "$cwd" && VORLANE_REGISTRY="$english" timeout 30 ./timer --status 2>&1)
    rc=$?
    [ "$rc" != 124 ] || fail "a second start never ended"
    grep -q 'did not answer' <<<"$second" && fail "a second start was not answered: $second"
    e2e_key "$box" Return
    e2e_wait_exit "$pid" 10 || fail "the program did not end after the message"
    e2e_has_window Vorlane && fail "a main window came up without settings"
    case $case in
        pipe) [ -p "$cwd/timer.ini" ] || fail "the pipe was replaced" ;;
        zero) [ "$(readlink "$cwd/timer.ini")" = /dev/zero ] || fail "the link was replaced" ;;
    esac
done

echo "the language store is a pipe: the message of a store that cannot be written, then the window"
mkfifo "$e2e_work/store.reg"
start_in store "$e2e_work/store.reg" true
expect_box "写入注册表失败。" "$e2e_work/store.reg"
e2e_key "$box" Return
main=$(e2e_wait_window Vorlane 10) || fail "no main window after the store's message"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 10 || fail "the program did not end"
[ -p "$e2e_work/store.reg" ] || fail "the store's pipe was replaced"

echo "settings files that are no text files passed"
