# shellcheck shell=bash
# Helpers for tests that drive the real program inside a real KWin session: kwin_wayland running
# windowed on an Xvfb (its nested X11 backend) with its own XWayland, Plasma's shell as the
# notification server, and PipeWire with a null sink. The program talks to KWin's XWayland
# (QT_QPA_PLATFORM=xcb) or to KWin itself (wayland); the user's keys and clicks go into the Xvfb,
# where KWin's output window takes them as a seat's keyboard and pointer would.
#
# Source it first thing in a test script, before anything else runs: the script is then run
# again inside mount, network and PID namespaces of its own (as root), so that the X display
# numbers and sockets XWayland picks are private to it (abstract X sockets belong to the network
# namespace, /tmp/.X11-unix gets a private tmpfs), and so that whatever the session starts, the
# services the bus activates included, ends with the test. Then call kwin_start_session.

if [ "${KWIN_SESSION_NAMESPACE:-}" != 1 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "FAIL: the KWin session needs root, for namespaces of its own" >&2
        exit 1
    fi
    export KWIN_SESSION_NAMESPACE=1
    exec unshare --mount --net --pid --fork --kill-child --mount-proc -- "$BASH" "$0" "$@"
fi

kwin_tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The X servers' sockets, and the folders systemd left under /run/systemd: logind's sessions and
# seats there belong to no session of ours, and a session manager or shell that trusts them goes
# looking for a logind that is not on our bus. The empty folders are what wireplumber's logind
# watch needs to start at all.
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || { echo "FAIL: no private X socket folder" >&2; exit 1; }
mount -t tmpfs -o mode=755 tmpfs /run/systemd || { echo "FAIL: /run/systemd cannot be hidden" >&2; exit 1; }
mkdir -p /run/systemd/seats /run/systemd/sessions /run/systemd/users
ip link set lo up 2>/dev/null || true

# shellcheck source=../e2e_lib.sh
source "$kwin_tests_dir/e2e_lib.sh"

# As e2e_lib's, with the picture taken from the Xvfb: XWayland's root window shows nothing of
# what KWin composes.
fail() {
    echo "FAIL: $*" >&2
    [ -s "$e2e_work/timer.log" ] && sed 's/^/  program: /' "$e2e_work/timer.log" >&2
    if [ -n "${XVFB_DISPLAY:-}" ]; then
        import -display "$XVFB_DISPLAY" -window root "$e2e_work/failure.png" 2>/dev/null &&
            cp "$e2e_work/failure.png" "${TMPDIR:-/tmp}/vorlane-kwin-failure.png" &&
            echo "screen saved to ${TMPDIR:-/tmp}/vorlane-kwin-failure.png" >&2
    fi
    exit 1
}

kwin_now() {
    echo "${EPOCHREALTIME/[.,]/}"
}

# Milliseconds since the time $1 (microseconds of the shell's clock).
kwin_ms_since() {
    echo $((($(kwin_now) - $1) / 1000))
}

kwin_has_notification_server() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q 'boolean true'
}

# Waits up to $1 s for the shell ($kwin_shell_pid) to take the notification server's name, and
# gives up at once when the shell has ended.
kwin_await_shell() {
    local deadline=$(($(kwin_now) + $1 * 1000000))
    while kill -0 "$kwin_shell_pid" 2>/dev/null; do
        kwin_has_notification_server && return 0
        (($(kwin_now) < deadline)) || return 1
        e2e_pause 0.05
    done
    return 1
}

# Starts the whole session, on a screen of $1 (1280x1024 by default), and says how long each
# part took to come up. Exports XVFB_DISPLAY (the Xvfb: screenshots, the user's keys and clicks),
# DISPLAY (KWin's XWayland), WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER and
# XDG_RUNTIME_DIR, and QT_QPA_PLATFORM=xcb for the program.
kwin_start_session() {
    local size=${1:-1280x1024} began step xvfb_ms sound_ms kwin_ms shell_ms
    local width=${size%x*} height=${size#*x}
    began=$(kwin_now)
    # A fresh home: KWin's and Plasma's settings are those of a first login.
    export HOME="$e2e_work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=KDE
    export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    unset DISPLAY WAYLAND_DISPLAY

    step=$(kwin_now)
    local fifo="$e2e_work/xvfb-display"
    Xvfb -displayfd 1 -screen 0 "${width}x${height}x24" -nolisten tcp -ac \
        >"$fifo" 2>"$e2e_work/xvfb.log" &
    e2e_pids+=($!)
    e2e_poll 10 test -s "$fifo" || fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
    export XVFB_DISPLAY=":$(head -n1 "$fifo")"
    xvfb_ms=$(kwin_ms_since "$step")

    step=$(kwin_now)
    e2e_start_pipewire
    sound_ms=$(kwin_ms_since "$step")
    kwin_start_notification_record

    # The installed kwin_wayland carries a file capability that this sandbox refuses to grant,
    # so that exec fails; a copy has none and runs as root all the same.
    step=$(kwin_now)
    mkdir -p "$e2e_work/bin"
    cp /usr/bin/kwin_wayland "$e2e_work/bin/kwin_wayland" || fail "kwin_wayland cannot be copied"
    # KWin starts the programs named on its command line once XWayland answers, with its
    # session's environment: the one here notes the XWayland display.
    printf '#!/bin/sh\nprintf "%%s\\n" "$DISPLAY" >"$1.part" && mv "$1.part" "$1"\n' \
        >"$e2e_work/bin/note_display"
    chmod +x "$e2e_work/bin/note_display"
    export WAYLAND_DISPLAY=wayland-vorlane
    DISPLAY=$XVFB_DISPLAY "$e2e_work/bin/kwin_wayland" --x11-display "$XVFB_DISPLAY" \
        --width "$width" --height "$height" --xwayland --socket "$WAYLAND_DISPLAY" \
        --no-lockscreen "$e2e_work/bin/note_display $e2e_work/xwayland-display" \
        >"$e2e_work/kwin.log" 2>&1 &
    kwin_pid=$!
    e2e_pids+=("$kwin_pid")
    e2e_poll 30 test -s "$e2e_work/xwayland-display" ||
        fail "KWin's XWayland did not start: $(tail -n 20 "$e2e_work/kwin.log")"
    export DISPLAY
    DISPLAY=$(cat "$e2e_work/xwayland-display")
    [ -n "$DISPLAY" ] || fail "KWin named no XWayland display"
    export QT_QPA_PLATFORM=xcb
    kwin_ms=$(kwin_ms_since "$step")

    # What the bus starts on demand, Plasma's activity manager among them, runs in the session
    # as Plasma's own start-up gives it: on KWin's Wayland and XWayland.
    dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE XDG_SESSION_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION HOME \
        XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME QT_QPA_PLATFORM=wayland ||
        fail "the bus's activation environment could not be set"

    step=$(kwin_now)
    QT_QPA_PLATFORM=wayland plasmashell --no-respawn >"$e2e_work/plasmashell.log" 2>&1 &
    kwin_shell_pid=$!
    e2e_pids+=("$kwin_shell_pid")
    kwin_await_shell 30 ||
        fail "Plasma's notification server did not start: $(tail -n 20 "$e2e_work/plasmashell.log")"
    shell_ms=$(kwin_ms_since "$step")
    echo "  the KWin session came up in $(kwin_ms_since "$began") ms: Xvfb ${xvfb_ms}," \
        "PipeWire ${sound_ms}, KWin with XWayland ${kwin_ms}, Plasma's shell ${shell_ms}"
}

# --- Pictures and the user's input, on the Xvfb that shows KWin's output -----------------------

# The whole desktop as the user sees it, into the picture $1.
kwin_screenshot() {
    import -display "$XVFB_DISPLAY" -window root "$1" 2>/dev/null
}

# Keys as the user types them, into whatever KWin gives the keyboard to: xdotool key's arguments.
kwin_key() {
    DISPLAY=$XVFB_DISPLAY xdotool key "$@"
}

# Text as the user types it, a key every $2 ms (12 by default).
kwin_type() {
    DISPLAY=$XVFB_DISPLAY xdotool type --delay "${2:-12}" -- "$1"
}

# A click of the first button at the screen's point $1,$2.
kwin_click() {
    DISPLAY=$XVFB_DISPLAY xdotool mousemove "$1" "$2" click 1
}

# The pointer moved to the screen's point $1,$2, and there a click of the first button, each
# on its own, for a click to be timed alone.
kwin_point() {
    DISPLAY=$XVFB_DISPLAY xdotool mousemove "$1" "$2"
}
kwin_click_here() {
    # xdotool's click waits a tenth of a second between the press and the release, on which a
    # button acts.
    DISPLAY=$XVFB_DISPLAY xdotool mousedown 1 mouseup 1
}

# --- KWin's own view of the windows -------------------------------------------------------------

# Runs the KWin script $1 (its text) inside KWin and prints what it print()s, each line as
# printed. KWin writes a script's prints to its error output, which is kwin.log here; the lines
# of this run are told apart by a mark of their own.
kwin_script_serial=0
# Calls KWin's scripting method $1 with the arguments after it, over the session's bus.
kwin_scripting() {
    local method=$1
    shift
    dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
        "org.kde.kwin.Scripting.$method" "$@" >/dev/null
}
# grep reads to the end: with -q it would leave at the first match and break tail's pipe, which
# pipefail takes for a failure.
kwin_log_holds() {
    tail -c +"$1" "$e2e_work/kwin.log" | grep -aF -- "$2" >/dev/null
}
kwin_script() {
    local name mark file from
    kwin_script_serial=$((kwin_script_serial + 1))
    name="vorlane_probe_$kwin_script_serial"
    mark="@$kwin_script_serial@"
    file="$e2e_work/$name.js"
    printf 'function say(text) { print("%s " + text); }\n%s\nsay("end");\n' "$mark" "$1" >"$file"
    from=$(($(stat -c %s "$e2e_work/kwin.log") + 1))
    kwin_scripting loadScript "string:$file" "string:$name" || return 1
    kwin_scripting start
    e2e_poll 10 kwin_log_holds "$from" "js: $mark end"
    local done=$?
    kwin_scripting unloadScript "string:$name"
    ((done == 0)) || return 1
    tail -c +"$from" "$e2e_work/kwin.log" | sed -n "s/^js: $mark //p" | grep -vx end
}

# One line per window KWin manages, topmost last: resource class, caption, window type (NET's
# numbers: 0 normal, 5 dialog, 8 utility, 13 notification, 17 critical notification), whether it
# is active, minimized and decorated, its frame (x y width height, the decoration included) and
# its buffer (for a Wayland window drawn without its frame: the client area), tab-separated.
kwin_windows() {
    kwin_script '
const rect = (r) => r.x + " " + r.y + " " + r.width + " " + r.height;
const list = workspace.clientList().slice().sort((a, b) => a.stackingOrder - b.stackingOrder);
for (const w of list) {
    say([w.resourceClass, w.caption, w.windowType, w.active, w.minimized, !w.noBorder,
         rect(w.frameGeometry), rect(w.bufferGeometry)].join("\t"));
}'
}

# The frame (x y width height) of the window KWin manages whose resource class is $1 and whose
# caption is $2; nothing when there is none.
kwin_frame_of() {
    kwin_windows | awk -F '\t' -v c="$1" -v t="$2" '$1 == c && $2 == t { print $7; exit }'
}

# Succeeds when KWin stacks a window of resource class $1 above every window of class $2.
kwin_stacked_above() {
    kwin_windows | awk -F '\t' -v a="$1" -v b="$2" '
        $1 == a { top_a = NR } $1 == b { top_b = NR; if (!low_b) low_b = NR }
        END { exit !(top_a && top_b && top_a > top_b) }'
}

# The resource class of the window that has the focus.
kwin_active_class() {
    kwin_windows | awk -F '\t' '$4 == "true" { print $1; exit }'
}

# Starts an xterm at the X geometry $1 (columns x rows + x + y) whose keys, each as it comes,
# go into the file $2; sets kwin_xterm to its X window once it is shown.
kwin_start_xterm() {
    : >"$2"
    xterm -geometry "$1" -e sh -c "stty raw; exec cat >'$2'" >>"$e2e_work/xterm.log" 2>&1 &
    kwin_xterm_pid=$!
    e2e_poll 10 kwin_xterm_shown || fail "xterm did not come up: $(cat "$e2e_work/xterm.log")"
}
kwin_xterm_shown() {
    kwin_xterm=$(xdotool search --onlyvisible --pid "$kwin_xterm_pid" 2>/dev/null | head -n 1)
    [ -n "$kwin_xterm" ]
}

# --- The notification server's side: every call to org.freedesktop.Notifications -------------

kwin_notifications_log="" # set by kwin_start_notification_record

# Records every call to the notification server, its replies and its signals, on the session's
# bus, into $e2e_work/notifications.log.
kwin_start_notification_record() {
    kwin_notifications_log="$e2e_work/notifications.log"
    dbus-monitor --session "interface='org.freedesktop.Notifications'" \
        "type='method_return',sender='org.freedesktop.Notifications'" \
        >"$kwin_notifications_log" 2>"$e2e_work/dbus-monitor.log" &
    e2e_pids+=($!)
    # The monitor's first lines are the bus's greeting to it.
    e2e_poll 10 test -s "$kwin_notifications_log" ||
        fail "the bus could not be monitored: $(cat "$e2e_work/dbus-monitor.log")"
}

# The record, one line per event, tab-separated, with the time in microseconds of the shell's
# clock (the bus's clock is the same wall clock):
#   Notify TIME ID APP SUMMARY BODY ACTIONS HINTS TIMEOUT
#     ACTIONS as key=label pairs joined by "|", HINTS as name=value pairs joined by "|"
#     (a byte or number as its number, a string as itself); ID is the one the server answered;
#     a line break inside a string is written as \n
#   ActionInvoked TIME ID KEY
#   NotificationClosed TIME ID REASON
#   CloseNotification TIME ID
kwin_notifications() {
    awk '
        function field(line, name) {
            if (match(line, " " name "=[^ ;]*"))
                return substr(line, RSTART + length(name) + 2, RLENGTH - length(name) - 2)
            return ""
        }
        # A value at the message'"'"'s top level, or inside its actions or hints.
        function value(v) {
            if (kind == "return") { retval = v; return }
            if (depth == 0) {
                n++
                if (kind != "Notify") args = args "\t" v
                else if (n == 1) app = v
                else if (n == 4) summary = v
                else if (n == 5) body = v
                else if (n == 8) timeout = v
                return
            }
            if (depth > 1) return
            if (n == 5) {
                if (++actstep % 2) actkey = v
                else actions = actions (actions == "" ? "" : "|") actkey "=" v
            } else if (n == 6) {
                if (hintkey == "") hintkey = v
                else { hints = hints (hints == "" ? "" : "|") hintkey "=" v; hintkey = "" }
            }
        }
        function finish() {
            if (kind == "Notify") {
                notify[sender "/" serial] = when "\t" app "\t" summary "\t" body "\t" \
                    actions "\t" hints "\t" timeout
                order[++count] = sender "/" serial
            } else if (kind == "return") {
                ids[dest "/" reply] = retval
            } else if (kind != "") {
                other[++count] = kind "\t" when args
            }
            kind = ""
        }
        /^(method call|signal|method return|error) / {
            finish()
            when = field($0, "time"); sub(/\./, "", when)
            sender = field($0, "sender"); serial = field($0, "serial")
            dest = field($0, "destination"); reply = field($0, "reply_serial")
            member = field($0, "member")
            n = 0; depth = 0; args = ""; app = summary = body = actions = hints = timeout = ""
            actstep = 0; hintkey = ""; retval = ""; instring = 0
            if ($1 == "method" && $2 == "return") kind = "return"
            else if (member ~ /^(Notify|ActionInvoked|NotificationClosed|CloseNotification)$/) kind = member
            else kind = ""
            next
        }
        kind == "" { next }
        instring {
            text = text "\\n" $0
            if ($0 ~ /"$/) { instring = 0; value(substr(text, 1, length(text) - 1)) }
            next
        }
        {
            line = $0
            sub(/^ +/, "", line)
            sub(/^variant +/, "", line)
            if (line ~ /^dict entry\($/ || line == ")") next
            # Arrays and structures open at the end of a line and close on one of their own.
            if (line ~ /(\[|\{)$/) { depth++; next }
            if (line == "]" || line == "}") {
                depth--
                if (depth == 0) n++
                else if (depth == 1) value("...")
                next
            }
            if (line ~ /^string "/) {
                text = substr(line, 9)
                if (text ~ /"$/) value(substr(text, 1, length(text) - 1))
                else instring = 1
                next
            }
            split(line, parts, " ")
            value(parts[2])
        }
        END {
            finish()
            for (i = 1; i <= count; i++) {
                if (i in other) { print other[i]; continue }
                split(notify[order[i]], f, "\t")
                printf "Notify\t%s\t%s", f[1], (order[i] in ids) ? ids[order[i]] : "?"
                for (k = 2; k <= 7; k++) printf "\t%s", f[k]
                printf "\n"
            }
        }
    ' "$kwin_notifications_log"
}

# Sets notify_time, notify_id, notify_app, notify_summary, notify_body, notify_actions,
# notify_hints and notify_urgency (empty when no urgency was given) from the latest Notify whose
# summary is $1; fails when there is none.
kwin_read_notify() {
    local line
    line=$(kwin_notifications | awk -F '\t' -v s="$1" '$1 == "Notify" && $5 == s' | tail -n 1)
    [ -n "$line" ] || return 1
    IFS=$'\t' read -r _ notify_time notify_id notify_app notify_summary notify_body \
        notify_actions notify_hints _ <<<"$line"
    notify_urgency=$(tr '|' '\n' <<<"$notify_hints" | sed -n 's/^urgency=//p' | head -n 1)
}

# Waits up to $2 s for a Notify whose summary is $1 and reads it as kwin_read_notify does.
kwin_await_notify() {
    e2e_poll "${2:-10}" kwin_read_notify "$1"
}

# The label of the action $1 of the notification read last, or nothing.
kwin_notify_action_label() {
    tr '|' '\n' <<<"$notify_actions" | awk -F= -v k="$1" '$1 == k { sub(/^[^=]*=/, ""); print; exit }'
}

# --- Test cases that share one session -----------------------------------------------------------

kwin_passed=()
kwin_failed=()

# Runs the case $1, the function $2 with the arguments after it, in a subshell of its own: a
# fail there ends that case and what it started, and the session goes on to the next case.
kwin_case() {
    local name=$1
    shift
    echo "$name"
    (
        e2e_pids=()
        trap 'for p in $(jobs -p) "${e2e_pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null' EXIT
        "$@"
    )
    if (($? == 0)); then
        kwin_passed+=("$name")
    else
        kwin_failed+=("$name")
        [ -f "${TMPDIR:-/tmp}/vorlane-kwin-failure.png" ] &&
            mv "${TMPDIR:-/tmp}/vorlane-kwin-failure.png" \
                "${TMPDIR:-/tmp}/vorlane-kwin-failure-${name// /_}.png" 2>/dev/null
    fi
}

# Says which cases passed and which failed, and fails the script if any did.
kwin_summary() {
    echo "KWin session cases: ${#kwin_passed[@]} of $((${#kwin_passed[@]} + ${#kwin_failed[@]})) passed"
    local name
    for name in "${kwin_failed[@]}"; do echo "  failed: $name"; done
    ((${#kwin_failed[@]} == 0))
}

# --- Sounds ------------------------------------------------------------------------------------

# Writes a WAV file $1 of a square wave of about 500 Hz, 44.1 kHz mono, $2 tenths of a second
# long, loud from its very first sample to its last, so that in a recording where it sets in and
# where it ends are where it began and ended playing.
kwin_make_square_sound() {
    local samples=$(($2 * 4400)) high low block
    high=$(printf '\\x80\\x3e%.0s' $(seq 44))
    low=$(printf '\\x80\\xc1%.0s' $(seq 44))
    block=$(printf "$high$low%.0s" $(seq 50))
    le32() {
        printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf
    }
    {
        printf 'RIFF'
        le32 $((36 + samples * 2))
        printf 'WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00'
        printf 'data'
        le32 $((samples * 2))
        local _
        for _ in $(seq $((samples / 4400))); do printf "$block"; done
    } >"$1"
    [ "$(stat -c %s "$1")" = $((44 + samples * 2)) ] || fail "the sound file was not made"
}

# --- Plasma's banner ----------------------------------------------------------------------------

# The frame (x y width height) of the banner Plasma's shell shows last for a notification.
kwin_banner() {
    kwin_windows | awk -F '\t' '$1 == "org.kde.plasmashell" && ($3 == 13 || $3 == 17) { r = $7 }
        END { if (r == "") exit 1; print r }'
}

# The centres (x y on the screen), left to right, of the $6 buttons of the banner at $2 $3 (its
# width $4, height $5) in the screenshot $1: Breeze draws them as pale boxes on the banner's
# grey. They are found on the rows that cross exactly that many pale stretches at least 16
# pixels wide; the labels' letters break the stretches on the rows they cross.
kwin_banner_buttons() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null | awk -v ox="$2" -v oy="$3" -v n="$6" '
        function end_run() { if (len >= 16) { starts[count] = start; ends[count] = start + len - 1; count++ } len = 0 }
        function end_row() {
            end_run()
            if (count == n) {
                if (first == "") { first = row; for (i = 0; i < n; i++) centre[i] = int((starts[i] + ends[i]) / 2) }
                last = row
            }
            count = 0
        }
        NR == 1 { next }
        {
            split($1, at, /[,:]/)
            if (at[2] != row) { if (row != "") end_row(); row = at[2] }
            rgb = $2
            gsub(/[()]/, "", rgb)
            split(rgb, c, ",")
            if (c[1] >= 245 && c[2] >= 245 && c[3] >= 245) { if (!len) start = at[1]; len++ } else end_run()
        }
        END {
            end_row()
            if (first == "") exit 1
            for (i = 0; i < n; i++) print ox + centre[i], oy + int((first + last) / 2)
        }'
}
