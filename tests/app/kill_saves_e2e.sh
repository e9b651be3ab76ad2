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

# Every process started costs tens of milliseconds on a busy machine, more than the program's own
# start at times, so a kill starts just one: the program. Watching the windows and typing are
# each done by one process for the whole run.

# What the window manager makes active and which windows it manages, as each changes: it makes
# each new window of the program active, the exit question too, and waiting on this takes no
# looks at all. Started before any program, so that nothing is missed.
exec {spy}< <(exec xprop -root -spy _NET_ACTIVE_WINDOW _NET_CLIENT_LIST 2>/dev/null)
e2e_pids+=($!)
# Two xdotools reading their commands as they come: one that looks and one that types. Kept
# apart, as a look leaves the windows found on the looker's stack, and keys and clicks go to the
# first of them from then on, sent to it rather than typed.
declare -A xdo_in xdo_out xdo_pid
xdo_start() {
    local fd
    rm -f "$e2e_work/$1.in" "$e2e_work/$1.out"
    mkfifo "$e2e_work/$1.in" "$e2e_work/$1.out"
    xdotool - <"$e2e_work/$1.in" >"$e2e_work/$1.out" 2>"$e2e_work/$1.log" &
    xdo_pid[$1]=$!
    e2e_pids+=($!)
    exec {fd}>"$e2e_work/$1.in"
    xdo_in[$1]=$fd
    exec {fd}<"$e2e_work/$1.out"
    xdo_out[$1]=$fd
}
xdo_start look
xdo_start type
# Each answer ends with the screen's size: a mark that looks at no window, which might be gone.
printf 'getdisplaygeometry\n' >&"${xdo_in[look]}"
read -r -t 20 -u "${xdo_out[look]}" screen || fail "xdotool did not start: $(cat "$e2e_work/look.log")"

# Starts the looker again once it has ended.
xdo_restart_look() {
    wait "${xdo_pid[look]}"
    # Its number may be another process's by the end, which must then not be stopped.
    local pids=("${e2e_pids[@]}") kept
    e2e_pids=()
    for kept in "${pids[@]}"; do
        [ "$kept" = "${xdo_pid[look]}" ] || e2e_pids+=("$kept")
    done
    local to=${xdo_in[look]} from=${xdo_out[look]}
    exec {to}>&- {from}<&-
    xdo_start look
}

# A command given to an xdotool that has ended fails rather than ending this shell.
trap : PIPE

# Has the xdotool $1 run the commands given after it, one an argument, and sets $said to the
# lines they printed once all are done. xdotool ends at a look at a window that is gone, at
# times only when it reads the commands after that look, as X reports the error late; the looker
# is then started again, and the look fails.
xdo() {
    local name=$1 line
    shift
    said=()
    if ! printf '%s\n' "$@" getdisplaygeometry >&"${xdo_in[$name]}" 2>/dev/null; then
        [ "$name" = look ] || fail "xdotool $name has ended: $(cat "$e2e_work/$name.log")"
        xdo_restart_look
        return 1
    fi
    local status
    while read -r -t 20 -u "${xdo_out[$name]}" line; status=$?; ((status == 0)); do
        [ "$line" = "$screen" ] && return 0
        said+=("$line")
    done
    # Its output ended: it has ended.
    if [ "$name" = look ] && ((status == 1)); then
        xdo_restart_look
        return 1
    fi
    fail "xdotool did not answer: $(cat "$e2e_work/$name.log")"
}

# Reads the next change into $change, waiting until the clock reaches $1 (in microseconds).
next_change() {
    local left=$(($1 - ${EPOCHREALTIME/[.,]/}))
    ((left > 0)) || return 1
    printf -v left '%d.%06d' $((left / 1000000)) $((left % 1000000))
    read -r -t "$left" -u "$spy" change
}

# Waits up to $2 s until the window manager has let go of the window $1 of a program that has
# ended, so that activations it makes while letting go of that program's windows are read before
# the next program starts, and not taken for that program's. (It may keep listing a window whose
# mapping it saw only after the program had ended.)
wait_gone() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $2 * 1000000)) gone
    printf -v gone '%#x' "$1"
    while next_change "$deadline"; do
        [[ $change == "_NET_CLIENT_LIST"* && " ${change//,/ } " != *" $gone "* ]] && return 0
    done
    return 1
}

# Waits up to $3 s for a window of process $1 titled exactly $2 to be made active, and sets
# $window to its id. The keyboard's focus must be on it too: a new window may take the id of a
# gone one that the window manager was late to make active or has left named as active.
wait_active() {
    local deadline=$((${EPOCHREALTIME/[.,]/} + $3 * 1000000)) id
    while next_change "$deadline"; do
        [[ $change == "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x"* ]] || continue
        id=$((${change##*# }))
        ((id != 0)) || continue
        xdo look "getwindowpid $id" "getwindowname $id" "getwindowfocus -f" || continue
        if [ "${said[*]}" = "$1 $2 $id" ]; then
            window=$id
            return 0
        fi
    done
    return 1
}

# Starts the program on the old files and waits for its main window to be active, as a user
# waits to see it before typing; sets $pid and $main.
start() {
    printf '%s\n' "$old_ini" >"$cwd/timer.ini"
    printf '%s\n' "$old_store" >"$store"
    (cd "$cwd" && VORLANE_REGISTRY="$store" exec ./timer) >"$e2e_work/timer.log" 2>&1 &
    pid=$!
    wait_active "$pid" Vorlane 20 || fail "no main window"
    main=$window
    wait_framed
}

# The program makes its main window this size with the frame around it, so it shows the window
# at this size first and makes it smaller once the window manager has framed it. A click in that
# moment may be lost, and a user sees the window only at its last size: waits for that, which is
# learnt from the first main window's frame.
framed_width=390 framed_height=410 framed=""
wait_framed() {
    if [ -z "$framed" ]; then
        local extents left right top bottom
        extents=$(xprop -id "$main" _NET_FRAME_EXTENTS) || fail "the main window has no frame"
        IFS=', ' read -r left right top bottom <<<"${extents#*= }"
        framed="Geometry: $((framed_width - left - right))x$((framed_height - top - bottom))"
    fi
    local deadline=$((${EPOCHREALTIME/[.,]/} + 20000000))
    until xdo look "getwindowgeometry $main" && [ "${said[2]:-}" = "$framed" ]; do
        ((${EPOCHREALTIME/[.,]/} < deadline)) || fail "the main window kept its frame's size"
        e2e_pause 0.01
    done
}

# The user's answers that save: Yes to the exit question, or Chinese from the language menu. Each
# window typed to is the active one, so the keys go where a user's would.
# Now and then the first key or click after a window is framed reaches nothing on a loaded
# machine, as tests/e2e_lib.sh's e2e_close_asking says; it is given once more, as a user would,
# and only while what it should bring is not up.
answer_close() {
    xdo type "key --clearmodifiers alt+F4"
    if ! wait_active "$pid" "Confirm exit" 5; then
        xdo type "key --clearmodifiers alt+F4"
        wait_active "$pid" "Confirm exit" 15 || fail "no exit question"
    fi
    xdo type "key --clearmodifiers Return"
}

answer_language() {
    # Without xdotool's pause after a click, which would only keep the menu from being looked for.
    xdo type "mousemove --window $main 216 264 click --delay 0 1"
    # The menu is a popup, which the window manager does not make active: it is looked for.
    local start=${EPOCHREALTIME/[.,]/} clicked=1
    while xdo look "search --onlyvisible --pid $pid"; ((${#said[@]} < 2)); do
        local now=${EPOCHREALTIME/[.,]/}
        ((now < start + 20000000)) || fail "the more button opened no menu"
        if ((clicked == 1 && now > start + 5000000)); then
            xdo type "mousemove --window $main 216 264 click --delay 0 1"
            clicked=2
        fi
        e2e_pause 0.01
    done
    # Settings, Language, its submenu, whose first entry is Chinese.
    xdo type "key --clearmodifiers Down Down Right Return"
}

# Whether the file $1 holds exactly the text $2: read whole, as a NUL would end the read early.
holds() {
    local text
    ! IFS= read -r -d '' text <"$1" && [ "$text" = "$2" ]
}

# One start, answer and kill after a random 0-60 ms; sets $result to old, new or other for the
# file $2. Not for use in $( ): only this shell can reap the program.
kill_once() {
    local answer=$1 file=$2 old=$3 new=$4 delay
    start
    "$answer"
    printf -v delay '0.0%02d' $((RANDOM % 61))
    e2e_pause "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    wait_gone "$main" 20 || fail "the window manager kept the main window of a program killed"
    # With its last line break, which must be there too.
    if holds "$file" "$old"$'\n'; then
        result=old
    elif holds "$file" "$new"$'\n'; then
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
    wait_gone "$main" 20 || fail "the window manager kept the main window of a program killed"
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
