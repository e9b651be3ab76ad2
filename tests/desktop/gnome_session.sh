# A real GNOME Shell session for tests that drive the real program on the desktop users have:
# gnome-shell nested on an Xvfb of our own, the program on the shell's XWayland, the shell's own
# notification server on a session bus of our own, and PipeWire with a null sink. Source it at
# the very top of a test script, before anything else runs, then call gnome_start_session.
#
# The test is run again inside mount, network and process namespaces of its own (as root): the
# X display numbers that Xvfb and XWayland pick, and their lock files, are then private (the
# abstract X sockets belong to the network namespace, the sockets' folder and the lock files to a
# private /tmp), nothing of the host's systemd is seen, and everything the test started ends with
# it, however it ends.
if [ -z "${GNOME_SESSION_INSIDE:-}" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "FAIL: the GNOME session tests run as root, in namespaces of their own" >&2
        exit 1
    fi
    export GNOME_SESSION_INSIDE=1
    exec unshare --mount --net --pid --fork --kill-child --mount-proc bash "$0" "$@"
fi

# The host's /tmp, kept open before a private one covers it, so that a failure can still leave
# its screenshot where the other tests leave theirs.
exec {gnome_host_tmp}</tmp
# A checkout, a build or a program folder under /tmp (a clone made there) stays in reach under
# the private one: the top folder of each is held open and bound back in through its own
# descriptor, taken as it is (mount would turn it into its path, which the new /tmp covers).
declare -A gnome_keep_tops=()
for gnome_path in "${BASH_SOURCE[0]}" "$0" "$@"; do
    gnome_path=$(realpath -e -- "$gnome_path" 2>/dev/null) || continue
    [[ $gnome_path == /tmp/?* ]] || continue
    gnome_path=${gnome_path#/tmp/}
    gnome_path=${gnome_path%%/*}
    [ -n "${gnome_keep_tops[$gnome_path]:-}" ] && continue
    exec {gnome_fd}<"/tmp/$gnome_path"
    gnome_keep_tops[$gnome_path]=$gnome_fd
done
mount -t tmpfs -o mode=1777 tmpfs /tmp || { echo "FAIL: no private /tmp" >&2; exit 1; }
mkdir -m 1777 /tmp/.X11-unix
for gnome_top in "${!gnome_keep_tops[@]}"; do
    mkdir "/tmp/$gnome_top" &&
        mount --bind --no-canonicalize "/proc/$$/fd/${gnome_keep_tops[$gnome_top]}" \
            "/tmp/$gnome_top" ||
        { echo "FAIL: /tmp/$gnome_top cannot be kept in reach" >&2; exit 1; }
done
# Folders left under /run/systemd by a systemd that no longer runs make the shell believe that
# logind runs (it looks for /run/systemd/seats) and ask it for the session.
[ -d /run/systemd ] && mount -t tmpfs tmpfs /run/systemd

source "$(dirname "${BASH_SOURCE[0]}")/../e2e_lib.sh"

gnome_failure_copy="/proc/$$/fd/$gnome_host_tmp/vorlane-gnome-failure.png"
# As e2e_lib's, with the whole desktop as the user sees it and the shell's log.
fail() {
    echo "FAIL: $*" >&2
    [ -s "$e2e_work/timer.log" ] && sed 's/^/  program: /' "$e2e_work/timer.log" >&2
    [ -s "$e2e_work/shell.log" ] && grep -iE 'error|warning|critical' "$e2e_work/shell.log" |
        grep -vE "$gnome_known_noise" | tail -n 20 | sed 's/^/  shell: /' >&2
    if [ -n "${gnome_host_display:-}" ] && gnome_screenshot "$e2e_work/failure.png"; then
        cp "$e2e_work/failure.png" "$gnome_failure_copy" &&
            echo "screen saved to ${TMPDIR:-/tmp}/vorlane-gnome-failure.png" >&2
    fi
    exit 1
}
# What a shell without a login manager, a system's services or a session manager always says.
gnome_known_noise='SessionManager|GDM|DisplayManager|PolicyKit|PolKit|GeoClue|CalendarServer|ibus'
gnome_known_noise+='|colord|accountsservice|meta-barrier|AuthenticationAgent|Telepathy|fd limit'
gnome_known_noise+='|adwaita|Settings, expect|AT-SPI|glamor|asyncCallback'

# The user the shell runs as: nobody, whom every Debian system has.
gnome_user=65534:65534

# Milliseconds on the shell's clock.
gnome_now_ms() {
    echo $((${EPOCHREALTIME/[.,]/} / 1000))
}

# Starts the session; $1 is the screen's size (1280x1024 unless given). Exports the host Xvfb's
# display as gnome_host_display (what the user sees and types and clicks into), the XWayland
# display as DISPLAY with its XAUTHORITY (for the program and the X tools), WAYLAND_DISPLAY,
# DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER and XDG_RUNTIME_DIR, and prints how long each step took.
gnome_start_session() {
    local size=${1:-1280x1024} began=$(gnome_now_ms) step
    local times=()
    export HOME="$e2e_work/home" XDG_RUNTIME_DIR="$e2e_work/run"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    # The installed program's desktop entry is found, by the shell too, where it was installed.
    export XDG_DATA_DIRS="$e2e_work/data:${gnome_prefix:+$gnome_prefix/share:}/usr/local/share"
    XDG_DATA_DIRS+=:/usr/share
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
        "$e2e_work/data/gnome-shell/modes" "$e2e_work/services"
    unset WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER PULSE_RUNTIME_PATH

    # Settings that every process of the session reads from one file: no animations, which
    # would only delay what the tests look at, and banners shown.
    export GSETTINGS_BACKEND=keyfile
    cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<EOF
[org/gnome/desktop/interface]
enable-animations=false
[org/gnome/desktop/notifications]
show-banners=true
EOF
    # The shell tells a user once that without GDM there is no screen lock, in a banner of its
    # own over where the program's banners would be; this user has been told.
    mkdir -p "$XDG_DATA_HOME/gnome-shell"
    touch "$XDG_DATA_HOME/gnome-shell/lock-warning-shown"
    # The user's session, but one that starts on the desktop rather than in the overview, and
    # without the welcome tour over it.
    echo '{ "parentMode": "user", "hasOverview": false, "showWelcomeDialog": false }' \
        >"$e2e_work/data/gnome-shell/modes/vorlane-e2e.json"

    step=$(gnome_now_ms)
    Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -ac >"$e2e_work/display" \
        2>"$e2e_work/xvfb.log" &
    e2e_pids+=($!)
    e2e_poll 10 test -s "$e2e_work/display" ||
        fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
    gnome_host_display=":$(head -n1 "$e2e_work/display")"
    export gnome_host_display
    times+=("Xvfb $(($(gnome_now_ms) - step))")

    # Buses of our own. The session bus starts only the shell's notification service: the
    # host's other services would start for nothing, and other notification servers (dunst,
    # Plasma's) whose files are installed too might take the name first. The shell fails to
    # start without a system bus, which here has nothing on it.
    step=$(gnome_now_ms)
    cp /usr/share/dbus-1/services/org.gnome.Shell.Notifications.service "$e2e_work/services/"
    local bus
    # Outside the runtime folder, which is root's alone: the shell's user connects too.
    mkdir -p "$e2e_work/buses"
    for bus in session system; do
        cat >"$e2e_work/$bus.conf" <<EOF
<busconfig>
  <type>$bus</type>
  <listen>unix:path=$e2e_work/buses/$bus</listen>
  <auth>EXTERNAL</auth>
  $([ $bus = session ] && echo "<servicedir>$e2e_work/services</servicedir>")
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
EOF
        dbus-daemon --nofork --config-file="$e2e_work/$bus.conf" >"$e2e_work/dbus-$bus.log" 2>&1 &
        e2e_pids+=($!)
    done
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$e2e_work/buses/session"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$e2e_work/buses/system"
    e2e_poll 10 test -S "$e2e_work/buses/session" -a -S "$e2e_work/buses/system" ||
        fail "the buses did not start: $(cat "$e2e_work"/dbus-*.log)"
    # Every call to the notification server from here on, to read what it was asked to show.
    busctl --address="$DBUS_SESSION_BUS_ADDRESS" monitor --json=short \
        --match="interface='org.freedesktop.Notifications'" >"$e2e_work/notifications.json" \
        2>"$e2e_work/monitor.log" &
    e2e_pids+=($!)
    times+=("buses $(($(gnome_now_ms) - step))")

    step=$(gnome_now_ms)
    gnome_start_sound
    times+=("sound $(($(gnome_now_ms) - step))")

    step=$(gnome_now_ms)
    # The shell runs as an ordinary user, as a desktop does; as root it would greet with a
    # warning banner that holds back every other banner until the user has been active. The
    # home is the user's, and root, which runs everything else here, uses it too; the runtime
    # folders are one each, as Qt takes only one of its own user's.
    gnome_shell_runtime="$e2e_work/shell-run"
    mkdir -p -m 700 "$gnome_shell_runtime"
    chown -R "$gnome_user" "$HOME" "$gnome_shell_runtime"
    DISPLAY=$gnome_host_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
        XDG_RUNTIME_DIR=$gnome_shell_runtime \
        MUTTER_DEBUG_DUMMY_MODE_SPECS=$size \
        setpriv --reuid="${gnome_user%:*}" --regid="${gnome_user#*:}" --clear-groups \
        gnome-shell --nested --wayland --mode=vorlane-e2e >"$e2e_work/shell.log" 2>&1 &
    gnome_shell_pid=$!
    e2e_pids+=($gnome_shell_pid)
    e2e_poll 30 gnome_shell_ready ||
        fail "the shell did not start: $(tail -n 20 "$e2e_work/shell.log")"
    times+=("shell $(($(gnome_now_ms) - step))")
    export QT_QPA_PLATFORM=xcb
    local IFS=,
    echo "the GNOME session came up in $(($(gnome_now_ms) - began)) ms (${times[*]/%/ ms})" |
        sed 's/,/, /g'
}

# Installs the program built in $1 under a folder of our own, as a package would (prefix /usr),
# with its launcher on the PATH, so that its desktop entry starts it as the desktop does; call it
# before gnome_start_session, which shows the entry to the shell. Sets gnome_prefix.
gnome_install_program() {
    DESTDIR="$e2e_work/root" cmake --install "$1" --prefix /usr >"$e2e_work/install.log" 2>&1 ||
        fail "install failed: $(tail -n 5 "$e2e_work/install.log")"
    gnome_prefix="$e2e_work/root/usr"
    export PATH="$gnome_prefix/bin:$PATH"
}

# The shell answers once its XWayland display takes clients and a notification server owns the
# name on the bus. The shell's log tells which display it took; mutter starts XWayland at once
# in a session without systemd, and the X clients need its authority file.
gnome_shell_ready() {
    kill -0 "$gnome_shell_pid" 2>/dev/null ||
        fail "the shell ended: $(tail -n 30 "$e2e_work/shell.log")"
    if [ -z "${gnome_x_display:-}" ]; then
        gnome_x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' \
            "$e2e_work/shell.log")
        [ -n "$gnome_x_display" ] || return 1
    fi
    local auth
    for auth in "$gnome_shell_runtime"/.mutter-Xwaylandauth.*; do
        [ -f "$auth" ] || return 1
        export XAUTHORITY=$auth
    done
    DISPLAY=$gnome_x_display xdpyinfo >/dev/null 2>&1 || return 1
    gnome_bus_has_owner org.freedesktop.Notifications || return 1
    export DISPLAY=$gnome_x_display WAYLAND_DISPLAY="$gnome_shell_runtime/wayland-0"
    export gnome_x_display
}

gnome_bus_has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetNameOwner "string:$1" >/dev/null 2>&1
}

# PipeWire, its session manager and its PulseAudio server on the session's bus and runtime
# folder, with a null sink named vorlane_null as the default, as e2e_start_pipewire has them.
gnome_start_sound() {
    # The PulseAudio socket outside the runtime folder, where the shell's user reaches it.
    export PULSE_RUNTIME_PATH="$e2e_work/pulse"
    export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
    mkdir -p "$PULSE_RUNTIME_PATH"
    # WirePlumber's Bluetooth monitor watches logind's seats, which are hidden here; WirePlumber
    # ends when it cannot, and there is no Bluetooth to monitor anyway.
    mkdir -p "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
    echo 'bluez_monitor.enabled = false' \
        >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/80-no-bluetooth.lua"
    local name
    for name in pipewire wireplumber pipewire-pulse; do
        "$name" >"$e2e_work/$name.log" 2>&1 &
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

# The whole desktop as the user sees it, from the host's X server, into $1.
gnome_screenshot() {
    DISPLAY=$gnome_host_display import -silent -window root "$1" 2>/dev/null
}

# Types the keys $@ (xdotool key names) as the user does: into the host's X server, through the
# shell, to whichever window has the focus there.
gnome_user_keys() {
    DISPLAY=$gnome_host_display xdotool key --delay 20 "$@"
}

# Types the text $1 as the user does, a key every $2 ms (20 unless given).
gnome_user_type() {
    DISPLAY=$gnome_host_display xdotool type --delay "${2:-20}" -- "$1"
}

# Clicks the left button at the desktop's point ($1, $2), as the user does; the nested shell
# fills the host's screen from its top-left corner, so the points are the same. The button is
# up again a few milliseconds before this returns (xdotool's own click waits 100 ms after it,
# and its mousemove --sync waits for ever when the pointer is there already).
gnome_user_click() {
    DISPLAY=$gnome_host_display xdotool mousemove "$1" "$2" mousedown 1 mouseup 1
}

# The window that the shell has made the active one, as a decimal id on the XWayland display
# (0 when none of its windows is).
gnome_active_window() {
    local id
    id=$(xprop -root -notype _NET_ACTIVE_WINDOW 2>/dev/null |
        sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
    echo $((${id:-0}))
}

# An xterm on the session's XWayland whose every key goes, unechoed and unbuffered, to the end
# of the file $1 (which may be emptied meanwhile): what reaches the file is what the terminal
# was typed. It is clicked, as the user would, to have the focus. Sets $xterm.
gnome_start_xterm() {
    : >"$1"
    xterm -geometry 80x24+100+100 -title Typing -e sh -c "stty raw -echo; exec cat >>'$1'" \
        >"$e2e_work/xterm.log" 2>&1 &
    e2e_pids+=($!)
    xterm=$(e2e_wait_window Typing 15) || fail "no xterm: $(cat "$e2e_work/xterm.log")"
    gnome_focus_by_click "$xterm"
}

# Sets X, Y, WIDTH and HEIGHT to where window $1's own area is on the desktop. (xdotool counts
# the offset of a window in mutter's frame twice.)
gnome_window_geometry() {
    eval "$(xwininfo -id "$1" | awk -F': *' '
        /Absolute upper-left X/ { print "X=" $2 } /Absolute upper-left Y/ { print "Y=" $2 }
        /^ *Width/ { print "WIDTH=" $2 } /^ *Height/ { print "HEIGHT=" $2 }')"
    [ -n "${HEIGHT:-}" ]
}

# Clicks the title bar of window $1, as the user does to work in it (a click into the window
# could press one of its controls), and waits until the shell has made it the active window.
gnome_focus_by_click() {
    local X Y WIDTH HEIGHT top
    gnome_window_geometry "$1" || fail "no window $1"
    top=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null | awk -F', ' '{ print $3 }')
    gnome_user_click $((X + WIDTH / 2)) $((Y - ${top:-0} / 2))
    e2e_poll 10 gnome_is_active "$1" || fail "window $1 did not get the focus from a click"
}

gnome_is_active() {
    [ "$(gnome_active_window)" = "$(($1))" ]
}

# Every Notify sent to the notification server so far, a line each, fields split by tabs:
# app_name, summary, body, the actions as key=label joined by |, the urgency hint (empty when
# none), the call's time on the shell's clock in ms, and every hint as one JSON object. The
# shell's notification service hands each call on to the shell; only the calls to the service,
# which owns the name, are the clients', and the others are left out.
gnome_notifies() {
    jq -r --arg owner "$(gnome_notifications_owner)" '
        select(.type == "method_call" and .member == "Notify"
               and (.destination == $owner or .destination == "org.freedesktop.Notifications"))
        | .payload.data as $d
        | [$d[0], $d[3], $d[4],
           ([$d[5] | _nwise(2) | "\(.[0])=\(.[1])"] | join("|")),
           ($d[6].urgency.data // "" | tostring),
           (."timestamp-realtime" / 1000 | floor | tostring),
           ($d[6] | map_values(.data) | tojson)]
        | @tsv' "$e2e_work/notifications.json" 2>/dev/null
}

# Succeeds once a Notify whose summary is $1 was sent; sets $notify to the last such line.
gnome_notified() {
    notify=$(gnome_notifies | awk -F'\t' -v s="$1" '$2 == s' | tail -n 1)
    [ -n "$notify" ]
}

# Field $2 (app, summary, body, actions, urgency, time, hints) of the Notify line $1.
gnome_notify_field() {
    local -A column=([app]=1 [summary]=2 [body]=3 [actions]=4 [urgency]=5 [time]=6 [hints]=7)
    cut -f "${column[$2]}" <<<"$1"
}

# The keys of the actions that the notification service reported invoked to its clients so far,
# a line each (the shell's report of each to the service is left out).
gnome_actions_invoked() {
    jq -r --arg owner "$(gnome_notifications_owner)" '
        select(.type == "signal" and .member == "ActionInvoked" and .sender == $owner)
        | .payload.data[1]' "$e2e_work/notifications.json" 2>/dev/null
}

gnome_notifications_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications 2>/dev/null |
        sed -n 's/.*string "\(.*\)"/\1/p'
}

# The action buttons of the shell's banner on the screenshot $1, a line each from left to
# right: left right top bottom. GNOME Shell 43 draws a banner's row of buttons in one grey of
# its own (#525252), a column of the banner's darker grey between two buttons; the row is
# looked for in the top third of the screen, where banners come down, and specks of that grey
# in anti-aliased text elsewhere are worn away first.
gnome_banner_buttons() {
    local mask="$e2e_work/banner-mask.png" box w h x y
    convert "$1" -crop "x$(($(identify -format %h "$1") / 3))+0+0" +repage \
        -fill black +opaque '#525252' -fill white -opaque '#525252' "$mask" || return 1
    box=$(convert "$mask" -morphology Erode Square:2 -format %@ info:) || return 1
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=$((BASH_REMATCH[1] + 4)) h=$((BASH_REMATCH[2] + 4))
    x=$((BASH_REMATCH[3] - 2)) y=$((BASH_REMATCH[4] - 2))
    ((w > 40 && h > 10)) || return 1
    # Each column's share of the button grey; a column with none of it parts two buttons.
    convert "$mask" -crop "${w}x${h}+${x}+${y}" +repage -scale "${w}x1!" -depth 8 txt:- |
        awk -F'[,:() ]+' -v x="$x" -v y="$y" -v h="$h" '
            NR > 1 {
                grey = $4 > 25
                if (grey && !inside) { left = $1; inside = 1 }
                if (!grey && inside) { print x + left, x + $1 - 1, y, y + h - 1; inside = 0 }
            }
            END { if (inside) print x + left, x + $1, y, y + h - 1 }'
}

# Clicks the middle of the $1th (from 1) action button of the banner now on the screen, as the
# user does; prints the time of the click on the shell's clock, in ms, once it was made.
gnome_click_banner_button() {
    local shot="$e2e_work/banner.png" left right top bottom
    gnome_screenshot "$shot" || return 1
    read -r left right top bottom <<<"$(gnome_banner_buttons "$shot" | sed -n "${1}p")"
    [ -n "$bottom" ] || return 1
    gnome_user_click $(((left + right) / 2)) $(((top + bottom) / 2)) || return 1
    gnome_now_ms
}
