# Helpers for tests that drive the real program on a real X server. Source it, then call
# e2e_start_x; everything started here is stopped when the test's shell exits.

# Window titles and the clipboard reach the tools in the locale's encoding, and the titles and
# texts looked for here are Chinese; a run without a locale would find none of them.
export LC_ALL=C.UTF-8
# No test has a JACK server. Tried as an output where no other answers, GStreamer's JACK sink
# opens the machine's JACK metadata under a lock that a program ended mid-way leaves taken, and
# every later JACK client, another test's program too, then waits for it for ever.
export GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE

e2e_work=$(mktemp -d)
chmod 755 "$e2e_work"
e2e_pids=()

e2e_cleanup() {
    local pid
    # The program under test first, then the X server it talks to.
    for pid in $(jobs -p) "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

# Waits $1 seconds on a pipe nobody writes to. Unlike sleep it starts no process: the tests look
# at the screen many times a second, and on a busy machine each process started costs more CPU
# than the look it waits for.
exec {e2e_idle}<> <(:)
e2e_pause() {
    read -r -t "$1" -u "$e2e_idle" _ || true
}

fail() {
    echo "FAIL: $*" >&2
    [ -s "$e2e_work/timer.log" ] && sed 's/^/  program: /' "$e2e_work/timer.log" >&2
    # The picture stays on the machine that ran the test; what was on the screen is told here.
    if [ -n "${DISPLAY:-}" ]; then
        local id
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "  on the screen: $(xdotool getwindowname "$id" 2>/dev/null)" >&2
        done
    fi
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$e2e_work/failure.png" 2>/dev/null &&
            cp "$e2e_work/failure.png" "${TMPDIR:-/tmp}/vorlane-e2e-failure.png" &&
            echo "screen saved to ${TMPDIR:-/tmp}/vorlane-e2e-failure.png" >&2
    fi
    exit 1
}

# An X server of our own with a window manager, open to every local user of this test. The
# optional second argument is a command that lays out the screen's monitors once the server
# answers; the window manager starts on them after it. The server is then kept from resetting
# when its last client leaves, which would forget them before the manager connects.
e2e_start_x() {
    local fifo="$e2e_work/display"
    Xvfb -displayfd 1 -screen 0 "${1:-1280x1024x24}" ${2:+-noreset} -nolisten tcp -ac \
        >"$fifo" 2>"$e2e_work/xvfb.log" &
    e2e_pids+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$fifo" ] && break
        e2e_pause 0.05
    done
    [ -s "$fifo" ] || fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$fifo")"
    export QT_QPA_PLATFORM=xcb
    for i in $(seq 200); do
        xdpyinfo >/dev/null 2>&1 && break
        e2e_pause 0.05
    done
    if [ -n "${2:-}" ]; then
        "$2" || fail "the screen's monitors could not be laid out"
    fi
    # The window manager, tried again if it lost a race with the server's start.
    local try
    for try in 1 2 3; do
        openbox --sm-disable >"$e2e_work/openbox.log" 2>&1 &
        e2e_pids+=($!)
        for i in $(seq 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "${e2e_pids[-1]}" 2>/dev/null || break
            e2e_pause 0.05
        done
    done
    fail "openbox did not start: $(cat "$e2e_work/openbox.log")"
}

# Runs the command $2... every tenth of a second until it succeeds, for at most $1 seconds, and
# fails if it never did. The limit is kept by the clock rather than by counting tries, as a try
# may itself take long on a loaded machine.
e2e_poll() {
    local limit=$1
    shift
    local deadline=$((${EPOCHREALTIME/[.,]/} + limit * 1000000))
    while :; do
        "$@" && return 0
        ((${EPOCHREALTIME/[.,]/} < deadline)) || return 1
        e2e_pause 0.1
    done
}

# Prints the id of the first visible window whose title is exactly $1, waiting up to $2 s.
e2e_wait_window() {
    local title=$1 limit=${2:-10} i id
    for i in $(seq $((limit * 20))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)
        if [ -n "$id" ]; then
            echo "${id%%$'\n'*}"
            return 0
        fi
        e2e_pause 0.05
    done
    return 1
}

e2e_has_window() {
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]
}

e2e_lacks_window() {
    ! e2e_has_window "$1"
}

# The text of the message box $1, through its own Copy key.
e2e_message_text() {
    printf '' | xclip -selection clipboard
    e2e_key "$1" ctrl+c
    e2e_poll 10 e2e_clipboard_filled || return 1
    printf '%s\n' "$(xclip -o -selection clipboard 2>/dev/null)"
}

e2e_clipboard_filled() {
    [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ]
}

# Sets $box to the message box that the program ($pid) shows, if any: the one dialog window it
# shows, as the main window is a normal window, the popup a utility one and a tooltip a tooltip.
# A window's type is set before it is shown and kept, so each window is asked once.
declare -A e2e_window_type
e2e_found_box() {
    local id
    box=""
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ -n "${e2e_window_type[$id]:-}" ] ||
            e2e_window_type[$id]=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)
        [[ ${e2e_window_type[$id]} == *_TYPE_DIALOG* ]] && box=$id
    done
    [ -n "$box" ]
}

e2e_no_box() {
    ! e2e_found_box
}

# Waits for a message box with the text $1 and leaves it open; sets $box.
e2e_await_box() {
    local text
    e2e_poll 15 e2e_found_box || fail "no message box told: $1"
    text=$(e2e_message_text "$box") || fail "could not read the message box"
    grep -qxF -- "$1" <<<"$text" || fail "the message box did not tell: $1, but: $text"
}

# Types like a user: the window is made active first and the keys go to it.
e2e_key() {
    # --sync waits until the window is active, and for ever if it never becomes so (a box that
    # closed meanwhile, a window manager that declined): the keys then go where the focus is.
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$2"
}

# Closes window $1 by alt+F4, as a user does, and prints the id of the window titled $2 that the
# close brings up (the exit question), waiting up to $3 s (10) for it. The window manager acts on
# alt+F4 for the window it has focused; a window it is still taking in, on a loaded machine, may
# not have it yet, and the key then closes nothing. Such a key is pressed once more, as a user
# would, but only while no window titled $2 is up: a second close must not reach the question.
e2e_close_asking() {
    local window=$1 title=$2 limit=${3:-10} id
    e2e_key "$window" alt+F4
    id=$(e2e_wait_window "$title" $((limit / 2))) && { echo "$id"; return 0; }
    e2e_has_window "$title" || e2e_key "$window" alt+F4
    e2e_wait_window "$title" $((limit - limit / 2))
}

# Waits up to $2 s for process $1 and sets e2e_status to its exit status. Not for use in $( ):
# only this shell can reap its own children.
e2e_wait_exit() {
    local pid=$1 limit=${2:-10} i
    for i in $(seq $((limit * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            e2e_status=$?
            return 0
        fi
        e2e_pause 0.05
    done
    return 1
}

# A session bus of our own, which starts the desktop's accessibility bus when a screen reader or
# a test asks for it, and a program that speaks to it: Qt does so only when told that something
# listens.
e2e_start_accessibility_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$e2e_work/bus" >/dev/null 2>&1 &
    e2e_pids+=($!)
    e2e_poll 10 test -s "$e2e_work/bus" || fail "no session bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_work/bus")
    export DBUS_SESSION_BUS_ADDRESS
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# A sound server of our own with one null sink, so that what the program plays can be recorded
# from the sink's monitor.
e2e_start_sound() {
    export PULSE_RUNTIME_PATH="$e2e_work/pulse"
    export PULSE_SERVER="unix:$e2e_work/pulse/native"
    mkdir -p "$PULSE_RUNTIME_PATH"
    HOME="$e2e_work" pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no -n \
        -L "module-native-protocol-unix socket=$e2e_work/pulse/native auth-anonymous=1" \
        -L "module-null-sink sink_name=vorlane_null" \
        -L "module-always-sink" >"$e2e_work/pulse.log" 2>&1 &
    e2e_pids+=($!)
    local i
    for i in $(seq 200); do
        pactl info >/dev/null 2>&1 && { pactl set-default-sink vorlane_null; return 0; }
        e2e_pause 0.05
    done
    fail "the sound server did not start: $(cat "$e2e_work/pulse.log")"
}

# The sound server named $1, pulseaudio or pipewire, as the tests that run on either take it.
e2e_start_sound_server() {
    case $1 in
        pulseaudio) e2e_start_sound ;;
        pipewire) e2e_start_pipewire ;;
        *) fail "no sound server named $1" ;;
    esac
}

# PipeWire in place of PulseAudio, as Debian's desktops run it: pipewire, its session manager
# (wireplumber) and its PulseAudio server (pipewire-pulse) on a runtime folder of our own, with a
# null sink of the same name. Without systemd there is no user bus, which wireplumber needs, so
# the session gets one of its own.
e2e_start_pipewire() {
    unset PULSE_RUNTIME_PATH
    export XDG_RUNTIME_DIR="$e2e_work/pipewire"
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$e2e_work/dbus.log" 2>&1 &
    e2e_pids+=($!)
    e2e_poll 10 test -S "$XDG_RUNTIME_DIR/bus" || fail "the session bus did not start"
    local name
    for name in pipewire wireplumber pipewire-pulse; do
        HOME="$e2e_work" "$name" >"$e2e_work/$name.log" 2>&1 &
        e2e_pids+=($!)
        [ "$name" = pipewire ] && { e2e_poll 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" ||
            fail "pipewire did not start: $(cat "$e2e_work/pipewire.log")"; }
    done
    e2e_poll 10 pactl info >/dev/null 2>&1 ||
        fail "pipewire-pulse did not start: $(cat "$e2e_work/pipewire-pulse.log")"
    pactl load-module module-null-sink sink_name=vorlane_null >/dev/null ||
        fail "no null sink on pipewire"
    e2e_poll 10 pactl set-default-sink vorlane_null || fail "the null sink cannot be the default"
}

# Records the null sink's monitor into $1 (raw, signed 16-bit mono at 8 kHz); sets e2e_recorder.
# Returns once the recording has begun, as the recorder may take seconds to connect and times in
# the recording should count from about now. A latency of a second keeps the file close enough
# behind the sound for tests that read it while it grows, where by default it lags by seconds.
# The sink takes the latency on and reports the end of a sound that much after it was played,
# which leaves a loaded machine time to see the labels blink.
e2e_record() {
    parec --device=vorlane_null.monitor --raw --format=s16le --rate=8000 --channels=1 \
        --latency-msec=1000 >"$1" &
    e2e_recorder=$!
    e2e_pids+=($e2e_recorder)
    e2e_poll 20 test -s "$1" || fail "the recorder did not start"
}

# Records like e2e_record, but with the sink's monitor asked for little latency, and notes the
# recording's length every few milliseconds in $1.sizes, so that e2e_sample_played can tell
# when a sample was played on the shell's clock.
e2e_record_timed() {
    parec --device=vorlane_null.monitor --raw --format=s16le --rate=8000 --channels=1 \
        --latency-msec=10 >"$1" &
    e2e_recorder=$!
    e2e_pids+=($e2e_recorder)
    # Only builtins in the loop: on a busy machine starting a process takes longer than a look
    # may. The length is the recorder's place in its output.
    (
        while read -r _ size 2>/dev/null <"/proc/$e2e_recorder/fdinfo/1"; do
            echo "${EPOCHREALTIME/[.,]/} $size"
            e2e_pause 0.005
        done
    ) >"$1.sizes" &
    e2e_pids+=($!)
    e2e_poll 20 test -s "$1" || fail "the recorder did not start"
}

# When sample $2 of the recording $1 (made by e2e_record_timed) was played by the sink, in
# microseconds of the shell's clock, followed by how long before that the recording was last
# looked at short of the sample, which bounds the error. A null sink hands its monitor each block
# as it begins to play it, the block's first sample at once and the rest at the sample rate, so
# the time is that of the first look past the sample, plus the sample's place in what came since
# the look before. (The block may be played up to the sink's latency ahead, so counting samples
# from the recording's start would not do.)
e2e_sample_played() {
    awk -v at=$((($2 + 1) * 2)) '
        $2 < at { before = $1; size = $2 }
        $2 >= at { printf "%.0f %d\n", $1 + (at - 2 - size) / 2 / 8000 * 1000000, $1 - before; exit }
    ' "$1.sizes"
}

# The sample of the recording $1 at which a sound first sets in: the first louder than 2000.
e2e_onset_sample() {
    od -An -td2 -w2 -v "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 2000) { print NR - 1; exit } }'
}

# The loudest sample of a recording made by e2e_record, from $2 s to $3 s.
e2e_peak() {
    local skip=$(($2 * 8000)) count=$((($3 - $2) * 8000))
    od -An -td2 -w2 -v -j $((skip * 2)) -N $((count * 2)) "$1" |
        awk 'BEGIN { p = 0 } { v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p }'
}

# The times, in seconds into a recording made by e2e_record, at which a sound sets in: the first
# tenth of a second louder than 2000, and each later one with a fifth of a second below 200 since
# the last loud tenth. The levels are far apart so that a fading tail, which lies between them,
# neither ends a sound nor starts one.
e2e_bursts() {
    od -An -td2 -w2 -v "$1" | awk '
        function block() {
            if (peak > 2000) {
                if (!heard || quiet >= 2) printf "%.1f\n", blocks / 10
                heard = 1
                quiet = 0
            } else if (peak < 200) {
                quiet++
            }
            blocks++
            peak = 0
        }
        { v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v }
        NR % 800 == 0 { block() }'
}

# Succeeds once two captures in a row of window $1 show the same picture of more than one
# colour: a window that is mapped but not painted yet is all of one colour. The colours are
# counted only once the picture holds still, as that takes a far costlier tool.
e2e_painted() {
    local now
    now=$(xwd -silent -id "$1" 2>/dev/null | md5sum) || return 1
    if [ "$now" != "${e2e_last_paint:-}" ]; then
        e2e_last_paint=$now
        return 1
    fi
    import -silent -window "$1" "$e2e_work/painting.png" 2>/dev/null || return 1
    [ "$(identify -format '%k' "$e2e_work/painting.png")" -gt 1 ] 2>/dev/null
}

# Starts the program from a copy of its folder $1 in a folder of our own named $2, with the
# settings file $3 (its text; %s stands for that folder) and the language store $4, and waits
# for its main window to be painted. Sets $cwd, $pid and $main.
e2e_start_program() {
    cwd="$e2e_work/$2"
    mkdir -p "$cwd"
    cp -r "$1"/timer "$1"/libvorlane_gst.so "$1"/english.rcc "$1"/sound "$1"/img "$cwd/"
    # shellcheck disable=SC2059
    printf "$3" "$cwd" >"$cwd/timer.ini"
    (cd "$cwd" && exec env VORLANE_REGISTRY="$4" ./timer) >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
    main=$(e2e_wait_window Vorlane 10) || fail "no main window"
    e2e_last_paint=""
    e2e_poll 20 e2e_painted "$main" || fail "the main window was not painted"
}

# A digest of the main window's ($main) pixels; fails when the window could not be captured.
# xwd takes a third of the CPU that ImageMagick takes, which matters when watching labels blink.
e2e_picture() {
    xwd -silent -id "$main" 2>/dev/null | md5sum
}

# Succeeds once the main window has shown a picture, then another, then the first again, as
# blinking labels do. Counting down never returns to an earlier picture, and $idle_picture is
# left out so that the end of the alert cannot pass for a blink. Keeps $last_picture and
# $pictures between calls.
e2e_blinked() {
    local now
    now=$(e2e_picture) || return 1
    if [ "$now" = "$idle_picture" ] || [ "$now" = "$last_picture" ]; then
        return 1
    fi
    last_picture=$now
    pictures+=("$now")
    local n=${#pictures[@]}
    ((n >= 3)) && [ "${pictures[n - 3]}" = "$now" ]
}

# How many pixels of the main window differ from the picture $1.
e2e_differs_from() {
    import -window "$main" "$e2e_work/now.png" 2>/dev/null
    compare -metric AE "$1" "$e2e_work/now.png" null: 2>&1 | cut -d' ' -f1
}

# The main window looks as in $e2e_work/idle.png, or not.
e2e_looks_idle() {
    [ "$(e2e_differs_from "$e2e_work/idle.png")" = 0 ]
}
e2e_looks_busy() {
    [ "$(e2e_differs_from "$e2e_work/idle.png")" -gt 0 ] 2>/dev/null
}

# Sets $popup to the program's ($pid) visible window of the popup's size.
e2e_found_popup() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [[ $(xdotool getwindowgeometry "$id") == *"Geometry: 240x120"* ]] && popup=$id
    done
    [ -n "$popup" ]
}

# Writes the alert sound $1 for tests that time its onset: loud from its very first sample (a
# square wave of about 500 Hz, 44.1 kHz mono, 0.4 s), so that where it sets in in a recording
# is where it began.
e2e_make_onset_sound() {
    local samples=17600 high low _
    {
        printf 'RIFF'
        printf '%08x' $((36 + samples * 2)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' |
            xargs -0 printf
        printf 'WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00'
        printf 'data'
        printf '%08x' $((samples * 2)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' |
            xargs -0 printf
        high=$(printf '\\x80\\x3e%.0s' $(seq 44))
        low=$(printf '\\x80\\xc1%.0s' $(seq 44))
        for _ in $(seq $((samples / 88))); do printf "$high$low"; done
    } >"$1"
    [ "$(stat -c %s "$1")" = $((44 + samples * 2)) ] || fail "the sound file was not made"
}
