#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments in the first 60 ms after a user's answer
# that saves something, and checks that the file saved is then either entirely the old one or
# entirely the new one: never torn, mixed or empty. Once for the settings file, written by a
# confirmed close, and once for the language store, written by a language command. KILLS (100 by
# default) sets the number of kills for each file. A second argument, close or language, runs
# only that part.
set -uo pipefail
program_dir=$1
part=${2:-}
kills=${KILLS:-100}

if [ -z "$part" ]; then
    # The parts share nothing, and each spends most of its time waiting for its program to come
    # up: side by side, each on an X server of its own, they take about half as long.
    "$0" "$program_dir" close &
    close=$!
    "$0" "$program_dir" language &
    language=$!
    trap 'kill $close $language 2>/dev/null' EXIT
    status=0
    wait $close || status=1
    wait $language || status=1
    ((status == 0)) && echo "every kill left the old file or the new one"
    exit $status
fi

source "$(dirname "$0")/../e2e_lib.sh"
# A part stopped from outside still stops its X server and program.
trap 'exit 143' TERM INT
e2e_start_x

# One folder for all runs: starting the program is the cost of each kill, so nothing else is
# done again. The first start writes en2cn.ini, which later starts find there.
cwd="$e2e_work/prog"
mkdir -p "$cwd"
cp -r "$program_dir"/timer "$program_dir"/english.rcc "$program_dir"/sound "$program_dir"/img "$cwd/"
store="$e2e_work/registry.reg"
store_text() {
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:%s\n' "$1"
}
# The program runs in English; the command stores Chinese.
old_store=$(store_text 00000002)
new_store=$(store_text 00000001)
# The old settings file holds the values the close writes, but in a form the close writes
# otherwise, so that each of its keys tells whether it was written.
old_ini=$(printf '[Setup]\nsoundpath = %s/sound/Ding.mp3\nalertname = 喝水\nlasttimer = 00:01:00\nrepalert = 0\nalerttype = 1' "$cwd")
new_ini=$(printf '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1' "$cwd")

# The id of the first visible window of process $1 titled exactly $2, waiting up to $3 s; the
# windows of a program killed just before may still be listed for a moment.
window_of() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $3 * 1000000)) id
    while ((${EPOCHREALTIME/[.,]/} < deadline)); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.02
    done
    return 1
}

# Starts the program on the old files and waits for its main window; sets $pid and $main.
start() {
    printf '%s\n' "$old_ini" >"$cwd/timer.ini"
    printf '%s\n' "$old_store" >"$store"
    (cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer) >"$e2e_work/timer.log" 2>&1 &
    pid=$!
    main=$(window_of "$pid" Vorlane 20) || fail "no main window"
}

# The user's answers that save: Yes to the exit question, or Chinese from the language menu.
answer_close() {
    e2e_key "$main" alt+F4
    local question
    question=$(window_of "$pid" "Confirm exit" 20) || fail "no exit question"
    e2e_key "$question" Return
}

menu_open() {
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ]
}

answer_language() {
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdotool mousemove --window "$main" 216 264 click 1
    e2e_poll 20 menu_open || fail "the more button opened no menu"
    # Settings, Language, its submenu, whose first entry is Chinese.
    xdotool key --clearmodifiers Down Down Right Return
}

# One start, answer and kill after a random 0-60 ms; sets $result to old, new or other for the
# file $2. Not for use in $( ): only this shell can reap the program.
kill_once() {
    local answer=$1 file=$2 old=$3 new=$4 delay now
    start
    "$answer"
    printf -v delay '0.0%02d' $((RANDOM % 61))
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # Read with its last line break, which must be there too.
    now=$(cat "$file"; printf x)
    now=${now%x}
    if [ "$now" = "$old"$'\n' ]; then
        result=old
    elif [ "$now" = "$new"$'\n' ]; then
        result=new
    else
        cp "$file" "$e2e_work/other-${file##*/}"
        result=other
    fi
}

# Runs the kills for one file and fails unless every one left it old or new.
kill_test() {
    local name=$1 answer=$2 file=$3 old=$4 new=$5 tmp
    echo "$name: the save completes without a kill"
    start
    "$answer"
    e2e_poll 20 grep -qxF "${new##*$'\n'}" "$file" || fail "$name: the new file was never written"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$(cat "$file")" = "$new" ] || fail "$name: unexpected new file: $(cat "$file")"

    local -A count=([old]=0 [new]=0 [other]=0)
    local n temps=0 started=$SECONDS
    for ((n = 0; n < kills; n++)); do
        kill_once "$answer" "$file" "$old" "$new"
        ((count[$result]++))
        # A write cut short may leave its temporary file beside the file: counted, then cleared
        # so that the next run starts as the first did.
        for tmp in "$file".*; do
            [ -e "$tmp" ] && { ((temps++)); rm -f "$tmp"; }
        done
    done
    echo "$name: $kills kills in $((SECONDS - started)) s: old ${count[old]} / new ${count[new]}" \
        "/ other ${count[other]} (temporary files left: $temps)"
    if ((count[other] > 0)); then
        echo "one such file:" >&2
        sed 's/^/  | /' "$e2e_work/other-${file##*/}" >&2
        fail "$name: ${count[other]} of $kills kills left a file neither old nor new"
    fi
    ((count[new] > 0)) || fail "$name: no kill came after the save, so none tested it"
}

case $part in
close) kill_test "close" answer_close "$cwd/timer.ini" "$old_ini" "$new_ini" ;;
language) kill_test "language" answer_language "$store" "$old_store" "$new_store" ;;
*) fail "unknown part $part" ;;
esac
