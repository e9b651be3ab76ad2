#!/usr/bin/env bash
# Measures Vorlane beside the leanest countdown timer Debian users pick instead, KDE's tea timer
# (kteatime), and beside the toolkit floor (bench/floor.cpp: the cheapest Qt Widgets program
# that shows a countdown, one QLabel set each second), in one run, and prints a table of medians
# with the ratios Vorlane / floor and Vorlane / kteatime: start-up, memory, CPU and wake-ups per
# second, counting and idle, and the alert. KDE's ktimer is measured too where that needs no
# clicking: start-up, memory, idle CPU and idle wake-ups. The floor has no alert.
#
#   RUNS=8 MINUTES=6 bash bench/side_by_side.sh
#
#   RUNS          start-ups of each program (default 8), after one start-up each that is not
#                 counted; each also gives the memory 3 s after start
#   MINUTES       minutes of counting (default 6)
#   IDLE_MINUTES  minutes of idling, started but not counting (default MINUTES)
#   ALERTS        alerts of each program for the alert figures (default 3)
#   LOGS          a folder to keep what the programs and probes wrote
#   KTIMER=0      leaves ktimer out
#   BUILD_DIR     an existing build to use (only its program and the floor are brought up to
#                 date); without it the program is built with scripts/build.sh
# RUNS=3 MINUTES=1 ALERTS=1 gives a rough table in about four minutes; RUNS=0 MINUTES=0 leaves
# little but the alerts.
#
# Each program has a session of its own: an X server (Xvfb) with openbox, a D-Bus session bus,
# a PulseAudio server with one null sink, and a system tray (the tray of side_by_side_probe,
# which this script compiles): kteatime shows nothing but a tray icon, and without a tray it
# maps no window at all. Start-ups and alerts take turns between the programs, and the idle and
# counting minutes of all of them run at the same time, so that all see the same load from
# whatever else the machine does. Installs what is missing when run as root.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
RUNS=${RUNS:-8}
MINUTES=${MINUTES:-6}
IDLE_MINUTES=${IDLE_MINUTES:-$MINUTES}
ALERTS=${ALERTS:-3}
KTIMER=${KTIMER:-1}

# kteatime's alert is a notification sound played through libcanberra; a KDE desktop brings the
# sound theme and canberra's PulseAudio driver with it, and without them the peer plays nothing.
# GStreamer's tools decode the alert sounds to find where each is first loud.
packages=(kteatime oxygen-sounds libcanberra-pulse dbus-daemon pulseaudio pulseaudio-utils
    xvfb openbox xdotool x11-utils g++ libx11-dev libxdamage-dev gstreamer1.0-tools
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
[ "$KTIMER" = 1 ] && packages+=(ktimer)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing; run as root or install them: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
        >/dev/null || exit 1
fi

if [ -n "${BUILD_DIR:-}" ]; then
    build=$BUILD_DIR
    cmake --build "$build" --target timer floor >/dev/null || exit 1
else
    build=$root/build
    bash scripts/build.sh --all >/dev/null || exit 1
fi

source tests/e2e_lib.sh
# The sessions' folders lie inside the base folder, which e2e_cleanup removes with all it holds.
base=$e2e_work
# LOGS=FOLDER keeps what the programs and probes wrote there.
keep_logs() {
    [ -n "${LOGS:-}" ] || return 0
    local app
    for app in "${apps[@]}"; do
        mkdir -p "$LOGS/$app" && cp "$base/$app/"*.log "$base/$app/"*.out "$base/$app/"*.raw \
            "$base/$app/"*.sizes "$LOGS/$app/" 2>/dev/null
    done
}
trap 'keep_logs; e2e_work=$base; e2e_cleanup' EXIT
trap 'exit 130' INT TERM HUP
probe=$base/side_by_side_probe
g++ -std=c++20 -O2 bench/side_by_side_probe.cpp -lXdamage -lX11 -o "$probe" ||
    fail "the probe did not build"

apps=(vorlane floor kteatime)
[ "$KTIMER" = 1 ] && apps+=(ktimer)
declare -A title=([vorlane]=Vorlane [floor]=floor [kteatime]=kteatime [ktimer]=ktimer)
declare -A xserver=() pid=() samples=() viewable_as=()

# Sleeps in the background, so that a signal ends the script at once.
pause_for() {
    sleep "$1" &
    wait $!
}

now_us() {
    echo "${EPOCHREALTIME/[.,]/}"
}

# A session for program $1, in the folder $base/$1.
open_session() {
    local name=$1 dir=$base/$1 n
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    e2e_work=$dir
    n=${#e2e_pids[@]}
    e2e_start_x 1280x1024x24
    xserver[$name]=${e2e_pids[n]}
    e2e_start_sound
    dbus-daemon --session --nofork --address="unix:path=$dir/bus" --print-address=1 \
        >"$dir/bus.address" 2>"$dir/dbus.log" &
    e2e_pids+=($!)
    e2e_poll 10 test -s "$dir/bus.address" || fail "the D-Bus session of $name did not start"
    "$probe" tray >"$dir/tray.out" 2>&1 &
    e2e_pids+=($!)
    e2e_poll 10 grep -q ready "$dir/tray.out" || fail "the system tray of $name did not start"
    cat >"$dir/env" <<EOF
DISPLAY=$DISPLAY
QT_QPA_PLATFORM=xcb
PULSE_SERVER=$PULSE_SERVER
PULSE_RUNTIME_PATH=$PULSE_RUNTIME_PATH
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus.address")
HOME=$dir/home
XDG_RUNTIME_DIR=$dir/run
XDG_CONFIG_HOME=$dir/home/.config
XDG_CACHE_HOME=$dir/home/.cache
VORLANE_REGISTRY=$dir/registry.reg
EOF
    e2e_work=$base
}

use_session() {
    set -a
    # shellcheck source=/dev/null
    source "$base/$1/env"
    set +a
}

# Runs $2... in the session of program $1, from the program's folder, in place of the shell
# that calls it: call it in the background or in a subshell. So $! is the command's own pid.
in_session() {
    use_session "$1"
    cd "$base/$1/cwd" || exit 1
    shift
    exec "$@"
}

# The command that starts program $1 as the start-ups and the idle minutes do, into command.
# The floor shows the countdown Vorlane's settings hold, ready to count as Vorlane's is.
set_command() {
    case $1 in
        vorlane) command=(./timer) ;;
        floor) command=(./floor "$(hms "$counting_seconds")") ;;
        *) command=("$1") ;;
    esac
}

# Vorlane's settings: the countdown $1 (hh:mm:ss) with a sound alert, played once.
vorlane_settings() {
    local cwd=$base/vorlane/cwd
    printf '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=%s\nRepAlert=0\nAlertType=1\n' \
        "$cwd" "$1" >"$cwd/timer.ini"
}

hms() {
    printf '%02d:%02d:%02d' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60))
}

add() {
    samples[$1,$2]+="$3 "
}

median() {
    tr ' ' '\n' <<<"$1" | awk 'NF { a[++n] = $1 }
        END {
            if (!n) { print "-"; exit }
            # a numeric sort, small enough to write out
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
            }
            print n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }'
}

# Starts program $1 in its session and waits for its window; sets pid[$1].
launch() {
    local app=$1
    shift
    in_session "$app" "$@" >>"$base/$app/program.log" 2>&1 &
    pid[$app]=$!
    e2e_pids+=($!)
    e2e_poll 30 has_viewable_window "$app" || fail "$app showed no window"
}

has_viewable_window() {
    [ -n "$(use_session "$1" && xdotool search --onlyvisible --pid "${pid[$1]}" 2>/dev/null)" ]
}

end_program() {
    kill "${pid[$1]}" 2>/dev/null
    e2e_wait_exit "${pid[$1]}" 10 || { kill -9 "${pid[$1]}" 2>/dev/null && wait "${pid[$1]}"; }
}

# Records the times at which the windows of program $1 change into $2; sets damage_pid.
watch_damage() {
    in_session "$1" "$probe" damage "${pid[$1]}" >"$2" 2>>"$base/$1/probe.log" &
    damage_pid=$!
    e2e_pids+=("$damage_pid")
    e2e_poll 10 grep -qs '^watching' "$2" || fail "the windows of $1 could not be watched"
}

stop_watch() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# How often the windows of program $1 changed in 3 s.
repaints_in_3s() {
    local log=$base/$1/repaints.log
    watch_damage "$1" "$log"
    pause_for 3
    stop_watch "$damage_pid"
    grep -c '^[0-9]' "$log"
}

# Records the sink-input events of the sound server of program $1 into $2, each line led by the
# time it arrived; sets subscriber.
watch_streams() {
    local fifo=$base/$1/events.fifo
    rm -f "$fifo"
    mkfifo "$fifo"
    in_session "$1" stdbuf -oL pactl subscribe >"$fifo" 2>/dev/null &
    subscriber=$!
    e2e_pids+=("$subscriber")
    while IFS= read -r line; do
        printf '%s %s\n' "$(now_us)" "$line"
    done <"$fifo" >"$2" &
    e2e_pids+=($!)
}

# CPU time in ms of each process given, as one line.
cpu_ms() {
    "$probe" cpu "$@" | awk '{
        for (i = 1; i <= NF; i++) printf "%s%s", (i > 1 ? " " : ""), ($i == "-" ? "-" : int($i / 1000000))
        print ""
    }'
}

# Samples the CPU time of programs $3... and their X servers each minute for $2 minutes, as
# figures $1 (the program) and $1_x (its X server), and the programs' wake-ups per second of it,
# as $1_wake; the wake-ups of each thread go to $base/APP/wakeups.log, as "FIGURE THREAD N".
sample_minutes() {
    local figure=$1 minutes=$2 m i app procs=() pids=() before after wakes line
    shift 2
    for app in "$@"; do
        procs+=("${pid[$app]}" "${xserver[$app]}")
        pids+=("${pid[$app]}")
    done
    read -ra before <<<"$(cpu_ms "${procs[@]}")"
    for m in $(seq "$minutes"); do
        # The probe's looks at /proc take the minute's place, in the background so that a
        # signal ends the script at once.
        "$probe" wakeups 60000 "${pids[@]}" >"$base/wakeups.out" &
        wait $!
        read -ra after <<<"$(cpu_ms "${procs[@]}")"
        read -ra wakes <<<"$(head -n1 "$base/wakeups.out")"
        i=0
        for app in "$@"; do
            [ "${after[i]}" != - ] || fail "$app ended during the $figure minutes"
            add "$app" "$figure" $((after[i] - before[i]))
            add "$app" "${figure}_x" $((after[i + 1] - before[i + 1]))
            add "$app" "${figure}_wake" "$(awk -v n="${wakes[i / 2]}" 'BEGIN { printf "%.2f", n / 60 }')"
            i=$((i + 2))
        done
        for app in "$@"; do
            while read -r _ _ line; do
                echo "$figure $line" >>"$base/$app/wakeups.log"
            done < <(grep "^thread ${pid[$app]} " "$base/wakeups.out")
        done
        before=("${after[@]}")
        echo "  $figure minute $m of $minutes done" >&2
    done
}

for app in "${apps[@]}"; do
    open_session "$app"
    mkdir -p "$base/$app/cwd"
done
cp -r "$build/vorlane/." "$base/vorlane/cwd/"
cp "$build/bench/floor" "$base/floor/cwd/" || fail "the floor was not built: $build/bench/floor"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$base/vorlane/registry.reg"
counting_seconds=$((MINUTES * 60 + 90))
vorlane_settings "$(hms "$counting_seconds")"

# 1. Start-ups, the programs taking turns and each second round in the other order; round 0
# fills the caches and writes each program's first settings, and is not counted.
echo "start-ups: $RUNS of each" >&2
for run in $(seq 0 "$RUNS"); do
    order=("${apps[@]}")
    if ((run % 2)); then
        order=()
        for ((i = ${#apps[@]} - 1; i >= 0; i--)); do order+=("${apps[i]}"); done
    fi
    for app in "${order[@]}"; do
        out=$base/$app/start.out
        set_command "$app"
        in_session "$app" "$probe" start 3000 -- "${command[@]}" >"$out" \
            2>>"$base/$app/probe.log" &
        wait $! || fail "$app: $(tail -n1 "$base/$app/probe.log")"
        read -r _ ms _ size what <<<"$(grep '^viewable' "$out")"
        read -r _ pss anon pss_anon rss <<<"$(grep '^memory' "$out")"
        viewable_as[$app]="$size $what"
        ((run > 0)) || continue
        add "$app" start "$ms"
        add "$app" pss "$(awk -v k="$pss" 'BEGIN { printf "%.2f", k / 1024 }')"
        add "$app" anon "$(awk -v k="$anon" 'BEGIN { printf "%.2f", k / 1024 }')"
        add "$app" rss "$(awk -v k="$rss" 'BEGIN { printf "%.2f", k / 1024 }')"
        [ "$pss_anon" = "$anon" ] || echo "  note: $app Pss_Anon $pss_anon kB, Anonymous $anon kB" >&2
    done
done

# Other processes that map the same libraries lower a program's PSS; say how many there were.
qt6_users=$(grep -l 'libQt6Core' /proc/[0-9]*/maps 2>/dev/null | wc -l)
qt5_users=$(grep -l 'libQt5Core' /proc/[0-9]*/maps 2>/dev/null | wc -l)

# 2. Idle, then counting, all programs at the same time.
for app in "${apps[@]}"; do
    set_command "$app"
    launch "$app" "${command[@]}"
done
main=$(use_session vorlane && e2e_wait_window Vorlane 10) || fail "no Vorlane window"
floor_window=$(use_session floor && e2e_wait_window floor 10) || fail "no floor window"
pause_for 5
echo "idle: $IDLE_MINUTES minutes" >&2
sample_minutes idle "$IDLE_MINUTES" "${apps[@]}"

# Vorlane counts the countdown in its settings, and the floor the same countdown, both started
# with Return; kteatime starts a tea of a little longer than the minutes measured, so that they
# lie inside it and no alert falls in them.
( use_session vorlane && e2e_key "$main" Return )
( use_session floor && e2e_key "$floor_window" Return )
end_program kteatime
launch kteatime kteatime --time $((MINUTES * 60 + 30)) --name Bench
for app in vorlane floor kteatime; do
    n=$(repaints_in_3s "$app")
    ((n >= 2)) || fail "$app does not count: $n repaints in 3 s"
done
echo "counting: $MINUTES minutes" >&2
sample_minutes count "$MINUTES" vorlane floor kteatime
for app in vorlane floor kteatime; do
    n=$(repaints_in_3s "$app")
    ((n >= 2)) || fail "$app was no longer counting at the end of the minutes: $n repaints in 3 s"
done
for app in "${apps[@]}"; do end_program "$app"; done

# 3. Alerts: a countdown of 8 s with a sound alert, in turns. The figure is when the alert was
# heard: the first loud sample in a recording of the program's sink, put on the shell's clock as
# the end-to-end tests do, after the tick at which the countdown reached zero. That tick is found
# from the program's own beat: the ticks repainted in the 6 s before its sound stream opened,
# less the last 0.95 s and, for Vorlane, less what came after half a second before its alert was
# due, so that the alert tick's own repaint is not among them. kteatime opens its stream a few
# hundred ms after repainting its alert tick; Vorlane opens its own about a second ahead of the
# tick, which falls due at the countdown's length, counted from the key that started it. The
# beat is the median gap between those ticks; the alert tick lies one beat after the last of
# them (for Vorlane: the whole number of beats nearest to when it fell due). The stream's opening only bounds where the
# ticks are looked for: a stream may be opened well ahead of its sound, so it tells nothing of
# when the sound is heard.
alert_seconds=8

# The sound program $1 plays at its alert: kteatime's is its notification's, from the sound
# theme.
alert_sound() {
    case $1 in
        vorlane) echo "$base/vorlane/cwd/sound/Ding.mp3" ;;
        kteatime)
            local name
            name=$(sed -n '/^\[Event\/ready\]/,/^\[/s/^Sound=//p' \
                /usr/share/knotifications5/kteatime.notifyrc 2>/dev/null)
            [ -n "$name" ] && find /usr/share/sounds -name "$name" -print -quit
            ;;
    esac
}

# How far into the alert sound of program $1 it first is as loud as the recordings are
# looked at for, in ms: decoded to their format and looked at alike, so that the part of the
# delay that lies in the sound file itself can be told from the program's.
lead_in() {
    local file decoded=$base/$1/sound.raw at
    file=$(alert_sound "$1")
    [ -f "$file" ] || return 0
    gst-launch-1.0 -q filesrc location="$file" ! decodebin ! audioconvert ! audioresample ! \
        audio/x-raw,format=S16LE,rate=8000,channels=1 ! filesink location="$decoded" \
        >/dev/null 2>&1 || return 0
    at=$(e2e_onset_sample "$decoded")
    [ -n "$at" ] && add "$1" lead "$(awk -v n="$at" 'BEGIN { printf "%.1f", n / 8 }')"
}

measure_alert() {
    local app=$1 dir=$base/$1 started stream end last ticks due=0 earliest onset gap
    local events=$dir/alert-$2-streams.log damage=$dir/alert-$2-repaints.log
    local recording=$dir/alert-$2.raw
    watch_streams "$app" "$events"
    # From before the program starts, so that the recorder is connected well before the alert.
    PULSE_SERVER=$(sed -n 's/^PULSE_SERVER=//p' "$dir/env") e2e_record_timed "$recording"
    if [ "$app" = vorlane ]; then
        vorlane_settings "$(hms "$alert_seconds")"
        launch vorlane ./timer
        local window
        window=$(use_session vorlane && e2e_wait_window Vorlane 10) || fail "no Vorlane window"
        watch_damage vorlane "$damage"
        # Made active first, so that the time taken is the key's alone.
        ( use_session vorlane && xdotool windowactivate --sync "$window" >/dev/null 2>&1 )
        started=$(now_us)
        ( use_session vorlane && e2e_key "$window" Return )
        due=$((started + alert_seconds * 1000000))
        earliest=$((due - 2500000))
    else
        started=$(now_us)
        launch kteatime kteatime --time "$alert_seconds" --name Bench
        watch_damage kteatime "$damage"
        earliest=$((started + (alert_seconds - 2) * 1000000))
    fi
    stream_opened() {
        stream=$(awk -v after="$earliest" '$1 > after && /new. on sink-input/ { print $1; exit }' \
            "$events")
        [ -n "$stream" ]
    }
    e2e_poll 40 stream_opened || fail "$app opened no sound stream at its alert"
    heard() {
        [ -n "$(e2e_onset_sample "$recording")" ]
    }
    e2e_poll 20 heard || fail "$app was not heard at its alert"
    # The alert has ended when for 2 s neither the window has changed nor a stream has closed:
    # Vorlane stops blinking when its sound has played; kteatime changes its icon once and
    # closes its stream when its sound has played.
    settled() {
        last=$(cat "$damage" "$events" | awk -v after="$stream" '
            $1 > after && ($1 ~ /^[0-9]+$/ || /remove. on sink-input/) && $1 > t { t = $1 }
            END { printf "%.0f\n", t }')
        ((last == 0)) && last=$stream
        (($(now_us) - last > 2000000))
    }
    e2e_poll 60 settled || fail "the alert of $app did not end"
    end=$last
    kill "$e2e_recorder" 2>/dev/null
    wait "$e2e_recorder" 2>/dev/null
    read -r onset gap <<<"$(e2e_sample_played "$recording" "$(e2e_onset_sample "$recording")")"
    [ -n "$gap" ] || fail "the recording of $app was not looked at before its sound"
    ((onset > earliest)) || fail "$app was heard $(((earliest - onset) / 1000)) ms before its alert"
    while (($(now_us) < end + 5000000)); do pause_for 0.2; done
    local open
    open=$( (in_session "$app" pactl list short sink-inputs) | wc -l)
    stop_watch "$damage_pid"
    end_program "$app"
    kill "$subscriber" 2>/dev/null
    local to=$((stream - 950000))
    ((due > 0 && due - 500000 < to)) && to=$((due - 500000))
    read -r tick jitter ticks <<<"$(awk -v from=$((stream - 6000000)) -v to="$to" -v due="$due" '
        $1 ~ /^[0-9]+$/ && $1 >= from && $1 <= to {
            if (!n || $1 - b[n] > 150000) b[++n] = $1
        }
        END {
            if (!n) { print "- - 0"; exit }
            # The beat: the median gap between ticks, 1 s when only one tick was seen.
            m = 0
            for (i = 2; i <= n; i++) g[++m] = b[i] - b[i - 1]
            for (i = 2; i <= m; i++) for (j = i; j > 1 && g[j - 1] > g[j]; j--) {
                t = g[j]; g[j] = g[j - 1]; g[j - 1] = t
            }
            beat = m ? (m % 2 ? g[(m + 1) / 2] : (g[m / 2] + g[m / 2 + 1]) / 2) : 1000000
            worst = 0
            for (i = 1; i <= m; i++) { d = g[i] - beat; if (d < 0) d = -d; if (d > worst) worst = d }
            k = due > 0 ? int((due - b[n]) / beat + 0.5) : 1
            if (k < 1) k = 1
            printf "%.0f %.0f %d\n", b[n] + k * beat, worst, n
        }' "$damage")"
    [ "$tick" != - ] || fail "$app repainted no tick before its alert"
    ms_after_tick() {
        awk -v s="$1" -v t="$tick" 'BEGIN { printf "%.1f", (s - t) / 1000 }'
    }
    add "$app" heard "$(ms_after_tick "$onset")"
    add "$app" stream "$(ms_after_tick "$stream")"
    add "$app" gap "$(awk -v g="$gap" 'BEGIN { printf "%.1f", g / 1000 }')"
    add "$app" jitter "$(awk -v j="$jitter" 'BEGIN { printf "%.1f", j / 1000 }')"
    add "$app" left "$( ((open > 0)) && echo yes || echo no)"
    local by_key=""
    ((due > 0)) && by_key="; the tick came $(((tick - due) / 1000)) ms after the key + ${alert_seconds} s"
    echo "  $app alert: heard +$(((onset - tick) / 1000)) ms after the tick (recording looked at" \
        "$((gap / 1000)) ms before), stream opened $(((stream - tick) / 1000)) ms after it (beat" \
        "from $ticks ticks, off by up to $((jitter / 1000)) ms); alert ended" \
        "$(((end - stream) / 1000)) ms after the stream opened; $open sink-input(s) open 5 s" \
        "later$by_key" >&2
}
for app in vorlane kteatime; do lead_in "$app"; done
echo "alerts: $ALERTS of each" >&2
for run in $(seq "$ALERTS"); do
    if ((run % 2)); then order=(vorlane kteatime); else order=(kteatime vorlane); fi
    for app in "${order[@]}"; do measure_alert "$app" "$run"; done
done

# The table.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}
# How often "yes" came, as "yes 2/3", or the one answer.
tally() {
    local answers yes=0 a
    read -ra answers <<<"$1"
    ((${#answers[@]})) || { echo -; return; }
    for a in "${answers[@]}"; do [ "$a" = yes ] && yes=$((yes + 1)); done
    if ((yes == 0)); then
        echo no
    elif ((yes == ${#answers[@]})); then
        echo yes
    else
        echo "yes $yes/${#answers[@]}"
    fi
}
# A line of the table: label, figure, printf format, then either "-" (no ratios: the alert's
# parts, which the floor has none of) or the goals, each met when Vorlane's figure is at most
# LIMIT: "floor:LIMIT" and "kteatime:LIMIT" as a ratio to that program's figure, "value:LIMIT"
# as the figure itself. The goal column says whether all of them were met.
row() {
    local label=$1 figure=$2 format=$3 app v goal against limit r text="" verdict=""
    local -A value=()
    shift 3
    for app in "${apps[@]}"; do
        v=$(median "${samples[$app,$figure]:-}")
        # shellcheck disable=SC2059
        [ "$v" = - ] || v=$(printf "$format" "$v")
        value[$app]=$v
    done
    printf '%-42s' "$label"
    for app in "${apps[@]}"; do printf ' %10s' "${value[$app]}"; done
    if [ "${1:-}" = - ]; then
        printf ' %8s %11s' "" ""
        shift
    else
        printf ' %8s %11s' "$(ratio "${value[vorlane]}" "${value[floor]}")" \
            "$(ratio "${value[vorlane]}" "${value[kteatime]}")"
    fi
    for goal in "$@"; do
        against=${goal%%:*} limit=${goal#*:}
        if [ "$against" = value ]; then
            text+="${text:+, }Vorlane <= $limit"
            r=${value[vorlane]}
        else
            text+="${text:+, }<= $limit x $against"
            r=$(ratio "${value[vorlane]}" "${value[$against]}")
        fi
        if [ "$r" = - ]; then
            [ "$verdict" = missed ] || verdict="not measured"
        elif awk -v r="$r" -v l="$limit" 'BEGIN { exit !(r + 0 <= l + 0) }'; then
            [ -n "$verdict" ] || verdict=met
        else
            verdict=missed
        fi
    done
    printf '  %s\n' "$text${verdict:+: $verdict}"
}
echo
echo "Vorlane beside the toolkit floor (bench/floor.cpp, Qt" \
    "$(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null)) and kteatime" \
    "$(dpkg-query -W -f='${Version}' kteatime), each on its own Xvfb + openbox, D-Bus session," \
    "PulseAudio null sink and system tray; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Medians of $RUNS start-ups, $IDLE_MINUTES idle and $MINUTES counting minutes, $ALERTS" \
    "alerts per program (the floor has none); start-ups and alerts taken in turns, the minutes" \
    "side by side."
echo
printf '%-42s' figure
for app in "${apps[@]}"; do printf ' %10s' "${title[$app]}"; done
printf ' %8s %11s  %s\n' V/floor V/kteatime "goal (Vorlane's figure, or its ratio)"
row "start -> window viewable (ms)" start "%.1f" kteatime:0.5 floor:0.7
pss_label="PSS 3 s after start, alone (MiB)"
((qt6_users + qt5_users > 0)) && pss_label="PSS 3 s after start (MiB) (*)"
row "$pss_label" pss "%.2f" kteatime:0.5
row "private anonymous 3 s after start (MiB)" anon "%.2f" kteatime:1.0
row "RSS 3 s after start (MiB, for reference)" rss "%.2f"
row "CPU per minute of counting (ms)" count "%.0f" floor:0.75
row "X server CPU per minute of counting (ms)" count_x "%.0f" floor:0.75
row "idle CPU per minute (ms)" idle "%.0f" value:0
row "X server idle CPU per minute (ms)" idle_x "%.0f"
row "wake-ups per second of counting" count_wake "%.2f" value:1.2
row "wake-ups per second idle" idle_wake "%.2f" value:0
row "alert heard after its tick (ms)" heard "%+.1f" - value:+50
row "  of it, the sound file's own lead-in (ms)" lead "%.1f" -
row "  error of the tick: beat jitter (ms)" jitter "%.1f" -
row "  error of the onset: look gap (ms)" gap "%.1f" -
row "  stream event: sink-input new (ms)" stream "%+.1f" -
printf '%-42s' "stream left open 5 s after the alert"
for app in "${apps[@]}"; do
    left=$(tally "${samples[$app,left]:-}")
    [ "$app" = floor ] && left=-
    printf ' %10s' "$left"
done
printf ' %8s %11s  %s\n' "" "" "Vorlane no"
((qt6_users + qt5_users > 0)) &&
    echo "(*) not alone: $qt6_users other processes on the machine mapped Qt 6 and $qt5_users Qt 5," \
        "which lowers the PSS of the program sharing with them (RSS does not change)."
echo
echo "Each value:"
for figure in start pss anon count count_x idle idle_x count_wake idle_wake heard gap stream left; do
    for app in "${apps[@]}"; do
        [ -n "${samples[$app,$figure]:-}" ] && printf '  %-8s %-9s %s\n' "$figure" "${title[$app]}" \
            "${samples[$app,$figure]}"
    done
done
echo
echo "Wake-ups per second by thread (all minutes of each kind):"
for app in "${apps[@]}"; do
    for figure in count idle; do
        [ -s "$base/$app/wakeups.log" ] || continue
        minutes=$MINUTES
        [ "$figure" = idle ] && minutes=$IDLE_MINUTES
        awk -v f="$figure" -v s=$((minutes * 60)) -v who="${title[$app]}" '
            $1 == f { n[$2] += $3 }
            END {
                line = ""
                for (t in n) line = line sprintf(" %s %.2f", t, n[t] / s)
                if (line != "") printf "  %-8s %-5s%s\n", who, f, line
            }' "$base/$app/wakeups.log"
    done
done
echo
echo "What the figures are:"
for app in "${apps[@]}"; do
    echo "  viewable, ${title[$app]}: its first window (by _NET_WM_PID) to become map-state" \
        "Viewable, from just before the exec: ${viewable_as[$app]}"
done
echo "  kteatime and ktimer show a tray icon, embedded by the session's tray; Vorlane its main" \
    "window, framed by openbox; the floor one window of the same outer size (390x410), a QWidget" \
    "with one QLabel in a layout whose text a precise 1-s QTimer sets, on Qt's own choice of" \
    "platform (xcb) and style."
echo "  PSS: Pss of /proc/PID/smaps_rollup; private anonymous: its Anonymous (resident anonymous" \
    "pages: heap, stacks, private copies of file pages; none shared, as no program forks);" \
    "RSS: its Rss. 3 s after the exec, no other measured program running. PSS shares libraries" \
    "with every process on the machine that maps them, other programs' too: after the" \
    "start-ups, $qt6_users other processes mapped Qt 6's core library (Vorlane's) and" \
    "$qt5_users Qt 5's (kteatime's and ktimer's); the floor shares Vorlane's Qt 6."
echo "  CPU: CLOCK_PROCESS_CPUTIME of the program (all its threads, exited ones too) and of its" \
    "Xvfb, over each whole minute. Counting: Vorlane's countdown of $(hms "$counting_seconds")" \
    "started with Return, the floor's alike (./floor $(hms "$counting_seconds"), then Return)," \
    "kteatime --time $((MINUTES * 60 + 30)); all three checked to repaint before and after." \
    "Idle: started, nothing counting."
echo "  Wake-ups: voluntary context switches (a thread going to sleep, to be woken again) of" \
    "all the program's threads over each whole minute, from /proc/PID/task/*/status looked at" \
    "every 100 ms, so that threads that end or begin on the way count too; per second."
echo "  Alert heard: when the program's null sink played the first sample louder than 2000 of" \
    "32767, after the alert tick of an ${alert_seconds}-s countdown (Vorlane: Ding, played" \
    "once; kteatime: its notification sound, $(basename "$(alert_sound kteatime)" 2>/dev/null))." \
    "The sink's monitor is recorded (parec, 8 kHz mono, 10 ms latency) from before the" \
    "program starts; as the null sink hands its monitor whole blocks up to its latency ahead," \
    "the sample is put on the shell's clock not by counting samples from the recording's start" \
    "but by watching the recorder's place in its output (/proc/PID/fdinfo) every 5 ms: the" \
    "first look past the sample, plus the sample's place in what came since the look before" \
    "(tests/e2e_lib.sh, as the end-to-end tests time the alert). That can only make it later," \
    "by up to the gap between those looks, shown. Lead-in: where the same sound file, decoded" \
    "by GStreamer to the same format, is first that loud; that much of the figure lies in the" \
    "file itself (silence or a soft start before the sound), not in the program."
echo "  Alert tick: one beat after the last tick repainted (XDamage) 0.95 to 6 s before the" \
    "program's sound stream opened (for Vorlane, also at least 0.5 s before the key +" \
    "${alert_seconds} s, and the whole number of beats nearest to that); the beat is the" \
    "median gap of those ticks. Error: the jitter of the ticks shown, plus the repaint latency" \
    "of a tick, which makes the figure that much smaller."
echo "  Stream event, for reference only: the first 'new' sink-input (pactl subscribe on the" \
    "program's own server, stamped on arrival) after the alert could begin, from the alert" \
    "tick. A stream may be opened, and held, well before anything on it is heard."
echo "  Stream left open: any sink-input on the program's server 5 s after the alert ended (the" \
    "last change to its window or closed stream after its stream opened)."
