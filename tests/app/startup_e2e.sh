#!/usr/bin/env bash
# Starts the real program the way a user does, in an empty folder, and checks each way its
# start-up can go: first start, each stored language, a missing English file, a damaged store
# and a store that may be read but not written.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x

# A copy of the program's folder, so that files can be taken away from it.
install_program() {
    local dir=$1
    mkdir -p "$dir"
    cp "$program_dir/timer" "$program_dir/english.rcc" "$dir/"
    chmod -R a+rX "$dir"
}

# Starts the program from a folder that holds only the sound folder, as the program's own folder
# does before the first start; sets $pid and $cwd. With NOSOUND=1 the sound folder is left out.
start_timer() {
    local program=$1 registry=$2
    shift 2
    cwd=$(mktemp -d "$e2e_work/cwd-XXXXXX") && chmod 777 "$cwd"
    [ "${NOSOUND:-0}" = 1 ] || { cp -r "$program_dir/sound" "$cwd/" && chmod -R a+rX "$cwd/sound"; }
    (cd "$cwd" && exec env VORLANE_REGISTRY="$registry" "$@" "$program/timer") \
        >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
}

store() {
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n%s\n' "$2" >"$1"
}

# Closes the main window through its exit question, whose caption tells the language.
close_through_question() {
    local main=$1 caption=$2
    local question
    question=$(e2e_close_asking "$main" "$caption" 10) || fail "no exit question captioned $caption"
    e2e_key "$question" Return
}

# The end is waited for long enough for the sanitizers' leak check on a busy machine; a program
# that does not end at all is what this looks for.
expect_exit() {
    e2e_wait_exit "$pid" 30 || fail "timer did not end"
    [ "$e2e_status" = 0 ] || fail "timer ended with $e2e_status"
}

install_program "$e2e_work/prog"

echo "first start: the store is created with 2 and the window comes up in English"
registry="$e2e_work/first/config/vorlane/registry.reg"
start_timer "$e2e_work/prog" "$registry"
main=$(e2e_wait_window Vorlane 10) || fail "no main window on first start"
grep -qx '"Language"=dword:00000002' "$registry" || fail "store not created with 2: $(cat "$registry")"
expected_ini=$(printf '[Setup]\nSoundPath=%s/sound/Fresh Morning.mp3\nAlertName=Countdown\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1' "$cwd")
[ "$(cat "$cwd/timer.ini")" = "$expected_ini" ] || fail "unexpected timer.ini: $(cat "$cwd/timer.ini")"
[ "$(grep -c = "$cwd/en2cn.ini")" = 12 ] || fail "en2cn.ini lacks entries: $(cat "$cwd/en2cn.ini")"
grep -qx 'Ring_02=类似木鱼的声音' "$cwd/en2cn.ini" || fail "en2cn.ini lost its Chinese"
close_through_question "$main" "Confirm exit"
expect_exit
echo "second start reads 2 without writing"
# A time long past, so that a rewrite shows even within the same second.
touch -d '2001-01-01 00:00:00' "$registry"
before=$(stat -c %Y.%s "$registry")
start_timer "$e2e_work/prog" "$registry"
main=$(e2e_wait_window Vorlane 10) || fail "no main window on second start"
[ "$(stat -c %Y.%s "$registry")" = "$before" ] || fail "second start rewrote the store"
# The icons are pictures made at build time: showing them loads no SVG code and no image plugin.
loaded=$(grep -oE 'libQt6Svg[^ ]*|/(imageformats|iconengines)/[^ ]*' "/proc/$pid/maps" | sort -u)
[ -z "$loaded" ] || fail "the window loaded $loaded"
close_through_question "$main" "Confirm exit"
expect_exit

echo "language 1: Chinese, without the English file"
install_program "$e2e_work/chinese"
rm "$e2e_work/chinese/english.rcc"
store "$e2e_work/chinese.reg" '"Language"=dword:00000001'
start_timer "$e2e_work/chinese" "$e2e_work/chinese.reg"
main=$(e2e_wait_window Vorlane 10) || fail "no main window in Chinese"
question=$(e2e_close_asking "$main" "退出询问") || fail "no Chinese exit question"
e2e_key "$question" Escape
# Had No closed the window, it would have gone with the question, not after it.
e2e_poll 10 e2e_lacks_window "退出询问" || fail "the exit question stayed after answering No"
e2e_has_window Vorlane || fail "answering No closed the window"
e2e_key "$main" Escape
expect_exit

echo "language 2 without english.rcc: one error box, then the end"
store "$e2e_work/english.reg" '"Language"=dword:00000002'
start_timer "$e2e_work/chinese" "$e2e_work/english.reg"
box=$(e2e_wait_window "错误" 10) || fail "no error box for the missing English file"
text=$(e2e_message_text "$box") || fail "could not read the error box"
grep -q '^english.rcc not found!$' <<<"$text" || fail "unexpected text: $text"
e2e_has_window Vorlane && fail "main window shown beside the error"
e2e_key "$box" Return
expect_exit
e2e_has_window Vorlane && fail "main window shown after the error"

echo "a string value: reading the registry failed"
store "$e2e_work/string.reg" '"Language"="2"'
start_timer "$e2e_work/prog" "$e2e_work/string.reg"
box=$(e2e_wait_window "错误" 10) || fail "no error box for a string value"
text=$(e2e_message_text "$box") || fail "could not read the error box"
grep -q '^读取注册表失败。$' <<<"$text" || fail "unexpected text: $text"
grep -qxF "$e2e_work/string.reg" <<<"$text" || fail "the message does not name the store: $text"
e2e_key "$box" Return
expect_exit
e2e_has_window Vorlane && fail "main window shown after the read error"
grep -q '"Language"="2"' "$e2e_work/string.reg" || fail "the unreadable value was repaired"

echo "a store this user may read but not write: message 87 on every start, then English"
if [ "$(id -u)" -ne 0 ]; then
    echo "  skipped: needs root to run as another user"
else
    store "$e2e_work/readonly.reg" '"Language"=dword:00000001'
    chmod 444 "$e2e_work/readonly.reg"
    for run in 1 2; do
        start_timer "$e2e_work/prog" "$e2e_work/readonly.reg" \
            setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$e2e_work"
        box=$(e2e_wait_window "错误" 10) || fail "no write error on run $run"
        text=$(e2e_message_text "$box") || fail "could not read the error box"
        grep -q '^写入注册表失败。$' <<<"$text" || fail "unexpected text: $text"
        e2e_key "$box" Return
        main=$(e2e_wait_window Vorlane 10) || fail "no English window after the write error"
        close_through_question "$main" "Confirm exit"
        expect_exit
    done
    grep -q 'dword:00000001' "$e2e_work/readonly.reg" || fail "the read-only store changed"
fi

echo "no sound folder: message 27, then the end with status 57665 & 255"
NOSOUND=1 start_timer "$e2e_work/prog" "$e2e_work/chinese.reg"
box=$(e2e_wait_window "错误" 10) || fail "no error box for the missing sound folder"
text=$(e2e_message_text "$box") || fail "could not read the error box"
grep -q '^找不到"sound"文件夹，请重新安装本程序。$' <<<"$text" || fail "unexpected text: $text"
e2e_key "$box" Return
e2e_wait_exit "$pid" 10 || fail "timer did not end"
[ "$e2e_status" = 65 ] || fail "timer ended with $e2e_status, not 65"
e2e_has_window Vorlane && fail "main window shown without sounds"

echo "all start-up paths passed"
